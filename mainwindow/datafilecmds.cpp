// Start-up, the two routines between the table and the edit fields, saving
// and ending.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "catalogue/records.h"
#include "mainwindow/announce.h"
#include "mainwindow/ansagen.h"
#include "gui/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/recovery.h"
#include "mainwindow/unsaved.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using catalogue::CatalogueFile;
using catalogue::LoadReport;
using catalogue::Module1;
using catalogue::OpenedCatalogue;
using catalogue::Row;
using catalogue::SaveApproval;
using catalogue::SaveOutcome;
using catalogue::StartQuestion;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::lockFileName;
using catalogue::maxRecords;
using catalogue::rowZeroHasText;
using catalogue::storableLine;

namespace mainwindow {

static QString absolute(const QString &name)
{
    return QFileInfo(name).absoluteFilePath();
}

// The warnings of the start-up are only queued here: they appear over the
// window once it is on screen, in the order they were met.
static void showLoaded(FrmBiblio &w, OpenedCatalogue reading)
{
    Module1 &m = w.m;
    const bool openElsewhere = reading.openElsewhere;
    if (openElsewhere)
        gui::warnungSchonGeoeffnet(&w, absolute(dataFileName));
    if (!reading.lockHost.isEmpty())
        gui::warnungAufAnderemComputer(&w, absolute(dataFileName), reading.lockHost);
    if (reading.lockIsFolder)
        gui::warnungSperreIstOrdner(&w, absolute(lockFileName));
    if (!reading.danglingLink.isEmpty())
        gui::warnungVerweisInsLeere(&w, absolute(dataFileName), reading.danglingLink);
    const LoadReport &report = reading.report;
    if (report.status == textio::ReadStatus::Unreadable)
        gui::warnungDatenUnlesbar(&w, absolute(dataFileName), report.errnum);
    if (report.tooLarge)
        gui::warnungDateiZuGross(&w);
    if (report.lastRecordIncomplete)
        gui::warnungKeineGanzenEintraege(&w, report.lines);
    if (report.recordsLeftOut)
        gui::warnungZuVieleEintraege(&w);
    w.dataFile.take(std::move(reading), m);
    zaehlen(w);
    w.lblAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    showRowHint(w, m.lfd == 0);
    markSaved(w);
    offerRecoveryAtStart(w);
}

void formLoad(FrmBiblio &w)
{
    showLoaded(w, CatalogueFile::open());
}

void formLoad(FrmBiblio &w, std::future<OpenedCatalogue> &reading)
{
    showLoaded(w, reading.get());
}

void anzeigen(FrmBiblio &w)
{
    const Module1 &m = w.m;
    w.mAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    {
        const FieldsRefill refill(w);
        for (int f = 1; f <= fieldCount; ++f)
            w.edit(f)->setText(m.bestand[m.lfd][f]);
    }
    showRowHint(w, m.lfd == 0);
}

void geaendert(FrmBiblio &w)
{
    Module1 &m = w.m;
    // Only an edit that reaches a record marks the catalogue changed.
    const CatalogueWatch watch(w);
    for (int f = 1; f <= fieldCount; ++f)
        m.bestand[m.lfd][f] = storableLine(w.edit(f)->text());
}

// Text in the fields at row 0 belongs to no record, and a save would keep
// nothing of it: it is added as a new record, or thrown away, as the user
// says.
static void settleRowZero(FrmBiblio &w)
{
    Module1 &m = w.m;
    if (m.lfd != 0 || !rowZeroHasText(m))
        return;
    if (m.anzahl >= maxRecords) {
        // Nothing is thrown away: the text stays in the fields and row 0.
        gui::warnungZeileNullKeinPlatz(&w);
        return;
    }
    if (gui::frageZeileNullAufnehmen(&w, m.anzahl + 1)) {
        addRecordShown(w);
    } else {
        m.bestand[0] = Row();
        anzeigen(w);
    }
}

// The question the start left, in the user's words.
static QString startQuestionText(const CatalogueFile &file)
{
    switch (file.startQuestion()) {
    case StartQuestion::Unreadable:
        return gui::frageTextUnlesbarErsetzen();
    case StartQuestion::NotWholeRecords:
        return gui::frageKeineGanzenEintraege(file.startLines());
    case StartQuestion::NotAllLoaded:
        return gui::frageNichtAlleGeladen();
    case StartQuestion::None:
        break;
    }
    return QString();
}

void cmdSpeichernClick(FrmBiblio &w)
{
    geaendert(w);
    settleRowZero(w);
    SaveApproval approval;
    for (;;) {
        SaveOutcome outcome = w.dataFile.save(w.m, approval);
        switch (outcome.status) {
        case SaveOutcome::NeedsConfirmation:
            if (!gui::frageVorDemSpeichern(&w, startQuestionText(w.dataFile)))
                return;
            approval.startQuestion = true;
            continue;
        case SaveOutcome::ChangedElsewhere:
            if (!gui::frageFremdGeaendert(&w, absolute(dataFileName), outcome.appeared))
                return;
            approval.changed = outcome.found;
            continue;
        case SaveOutcome::Busy:
            gui::warnungSpeichernBesetzt(&w, absolute(dataFileName));
            return;
        case SaveOutcome::Failed:
            // The "*" stays: the catalogue is not safe.
            gui::warnungNichtGespeichert(&w, outcome.result);
            return;
        case SaveOutcome::Saved:
            break;
        }
        markSaved(w);
        w.recovery->saved();
        gui::warnungNachDemSchreiben(&w, dataFileName, outcome.result);
        gui::warnungErsetzt(&w, dataFileName, outcome.lossyRecords);
        announce(&w, ansageGespeichert(w.m.anzahl, dataFileName));
        return;
    }
}

void cmdEndeClick(FrmBiblio &w)
{
    w.recovery->removeCopy();
    emit w.endRequested();
}

} // namespace mainwindow
