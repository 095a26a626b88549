// Start-up, the two routines between the table and the edit fields, saving
// and ending.

#include "catalogue/datafile.h"
#include "catalogue/records.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/unsaved.h"

#include <QStringList>

void formLoad(FrmBiblio &w)
{
    Module1 &m = w.m;
    const LoadReport report = loadCatalogueFile(m);
    if (report.status == textio::ReadStatus::Unreadable) {
        w.saveQuestion = QStringLiteral(
            "buchkart.dat konnte beim Start nicht gelesen werden.\n"
            "Soll die Datei jetzt durch den angezeigten Katalog ersetzt werden?");
        warnung(&w, QStringLiteral("Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                                   "Das Programm beginnt mit einem leeren Katalog; "
                                   "die Datei bleibt unverändert."));
    }
    if (report.lastRecordIncomplete) {
        warnung(&w, QStringLiteral("Der letzte Eintrag in buchkart.dat ist unvollständig.\n"
                                   "Die fehlenden Felder wurden leer ergänzt."));
    }
    if (report.recordsLeftOut > 0) {
        w.saveQuestion = QStringLiteral("Beim Start wurden %1 Einträge aus buchkart.dat nicht geladen.\n"
                                        "Beim Speichern gehen sie verloren. Trotzdem speichern?")
                             .arg(report.recordsLeftOut);
        warnung(&w, QStringLiteral("buchkart.dat enthält mehr als 2000 Einträge.\n"
                                   "Geladen wurden die ersten 2000; %1 weitere Einträge "
                                   "wurden nicht geladen.")
                        .arg(report.recordsLeftOut));
    }
    zaehlen(w);
    m.lfd = 0;
    w.lblAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    markSaved(w);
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
    // Only an edit that reaches a record marks the catalogue changed.
    const CatalogueWatch watch(w);
    for (int f = 1; f <= fieldCount; ++f)
        m.bestand[m.lfd][f] = singleLine(w.edit(f)->text());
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
    markSaved(w);
    warnungErsetzt(&w, dataFileName, lossy);
}

void cmdEndeClick(FrmBiblio &w)
{
    emit w.endRequested();
}
