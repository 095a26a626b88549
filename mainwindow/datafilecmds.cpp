// Start-up, the two routines between the table and the edit fields, saving
// and ending.

#include "catalogue/datafile.h"
#include "catalogue/records.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

#include <QStringList>

// The warnings of the start-up are only queued here: they appear over the
// window once it is on screen, in the order they were met.
void formLoad(FrmBiblio &w)
{
    Module1 &m = w.m;
    const LoadReport report = loadCatalogueFile(m);
    if (report.status == textio::ReadStatus::Unreadable || report.tooLarge) {
        w.saveQuestion = QStringLiteral(
            "buchkart.dat konnte beim Start nicht gelesen werden.\n"
            "Soll die Datei jetzt durch den angezeigten Katalog ersetzt werden?");
    }
    if (report.status == textio::ReadStatus::Unreadable) {
        warnungNachStart(&w, QStringLiteral("Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                                            "Das Programm beginnt mit einem leeren Katalog; "
                                            "die Datei bleibt unverändert."));
    }
    if (report.tooLarge)
        warnungDateiZuGross(&w);
    if (report.lastRecordIncomplete) {
        warnungNachStart(&w, QStringLiteral("Der letzte Eintrag in buchkart.dat ist unvollständig.\n"
                                            "Die fehlenden Felder wurden leer ergänzt."));
    }
    if (report.recordsLeftOut) {
        w.saveQuestion = frageNichtAlleGeladen();
        warnungMehrAls2000(&w);
    }
    zaehlen(w);
    m.lfd = 0;
    w.lblAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
}

void anzeigen(FrmBiblio &w)
{
    const Module1 &m = w.m;
    w.mAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    for (int f = 1; f <= fieldCount; ++f)
        w.edit(f)->setText(m.bestand[m.lfd][f]);
}

void geaendert(FrmBiblio &w)
{
    Module1 &m = w.m;
    for (int f = 1; f <= fieldCount; ++f)
        m.bestand[m.lfd][f] = storableLine(w.edit(f)->text());
}

void cmdSpeichernClick(FrmBiblio &w)
{
    geaendert(w);
    if (!w.saveQuestion.isEmpty() && !frage(&w, w.saveQuestion, QMessageBox::No))
        return;
    QList<int> lossy;
    if (!saveCatalogueFile(w.m, dataFileName, &lossy)) {
        warnung(&w, QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n"
                                   "Die bisherige Datei ist unverändert."));
        return;
    }
    w.saveQuestion.clear();
    warnungErsetzt(&w, dataFileName, lossy);
}

void cmdEndeClick(FrmBiblio &w)
{
    emit w.endRequested();
}
