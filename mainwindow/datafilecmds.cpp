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
        w.saveQuestion = frageTextUnlesbarErsetzen();
        warnungDatenUnlesbar(&w);
    }
    if (report.lastRecordIncomplete) {
        warnungLetzterEintragUnvollstaendig(&w);
    }
    if (report.recordsLeftOut > 0) {
        w.saveQuestion = frageTextNichtGeladen(report.recordsLeftOut);
        warnungZuVieleEintraege(&w, report.recordsLeftOut);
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
    if (!w.saveQuestion.isEmpty() && !frageVorDemSpeichern(&w, w.saveQuestion))
        return;
    QList<int> lossy;
    if (!saveCatalogueFile(w.m, dataFileName, &lossy)) {
        warnungNichtGespeichert(&w);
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
