// Start-up, the two routines between the table and the edit fields, saving
// and ending.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "catalogue/records.h"
#include "mainwindow/accessibility.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "mainwindow/backgroundsave.h"
#include "gui/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/recovery.h"
#include "mainwindow/undo.h"
#include "mainwindow/unsaved.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

using catalogue::CatalogueFile;
using catalogue::LoadReport;
using catalogue::Catalogue;
using catalogue::OpenedCatalogue;
using catalogue::Row;
using catalogue::SaveApproval;
using catalogue::SaveJob;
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
static void showLoaded(Parts &w, OpenedCatalogue reading)
{
    Catalogue &m = w.m;
    const bool openElsewhere = reading.openElsewhere;
    if (openElsewhere)
        gui::warnungSchonGeoeffnet(w.startup, absolute(dataFileName));
    if (!reading.lockHost.isEmpty())
        gui::warnungAufAnderemComputer(w.startup, absolute(dataFileName), reading.lockHost);
    if (reading.lockIsFolder)
        gui::warnungSperreIstOrdner(w.startup, absolute(lockFileName));
    if (!reading.danglingLink.isEmpty())
        gui::warnungVerweisInsLeere(w.startup, absolute(dataFileName), reading.danglingLink);
    const LoadReport &report = reading.report;
    if (report.status == textio::ReadStatus::Unreadable)
        gui::warnungDatenUnlesbar(w.startup, absolute(dataFileName), report.errnum);
    if (report.tooLarge)
        gui::warnungDateiZuGross(w.startup);
    if (report.doubledLineEnds)
        gui::warnungDoppelteZeilenenden(w.startup, absolute(dataFileName));
    if (report.lastRecordIncomplete)
        gui::warnungKeineGanzenEintraege(w.startup, report.lines);
    if (report.recordsLeftOut)
        gui::warnungZuVieleEintraege(w.startup);
    if (report.notReadToEnd)
        gui::warnungNichtZuEndeGelesen(w.startup);
    w.dataFile.take(std::move(reading), m);
    zaehlen(w);
    w.ui.lblAnzahl->setText(QString::number(m.anzahl()));
    w.browsing.lfd = 0;
    w.ui.adrLfd->setText(QString::number(w.browsing.lfd));
    showRowHint(w.ui, w.browsing.lfd == 0);
    describePosition(w);
    markSaved(w);
    offerRecoveryAtStart(w);
}

void formLoad(Parts &w)
{
    showLoaded(w, CatalogueFile::open());
}

void formLoad(Parts &w, std::future<OpenedCatalogue> &reading)
{
    showLoaded(w, reading.get());
}

void anzeigen(Parts &w)
{
    const Catalogue &m = w.m;
    w.ui.mAnzahl->setText(QString::number(m.anzahl()));
    const qint16 lfd = w.browsing.lfd;
    w.ui.adrLfd->setText(QString::number(lfd));
    {
        const FieldsRefill refill(w);
        for (int f = 1; f <= fieldCount; ++f)
            w.ui.edit(f)->setText(m.field(lfd, f));
    }
    showRowHint(w.ui, lfd == 0);
    describePosition(w);
}

void geaendert(Parts &w)
{
    Catalogue &m = w.m;
    const qint16 lfd = w.browsing.lfd;
    const Row before = m.row(lfd);
    bool changed = false;
    for (int f = 1; f <= fieldCount; ++f) {
        QString text = storableLine(w.ui.edit(f)->text());
        if (text != before[f]) {
            m.setField(lfd, f, std::move(text));
            changed = true;
        }
    }
    // Only an edit that reaches a record marks the catalogue changed: row 0
    // and the rows above anzahl are never saved. Only row lfd can change
    // here, so only it is looked at, however large the catalogue.
    if (changed && lfd >= 1 && lfd <= m.anzahl())
        w.undo->edited(lfd, before);
}

// Text in the fields at row 0 belongs to no record, and a save would keep
// nothing of it: it is added as a new record, or thrown away, as the user
// says; false when the user would rather not save now.
static bool settleRowZero(Parts &w)
{
    Catalogue &m = w.m;
    if (w.browsing.lfd != 0 || !rowZeroHasText(m))
        return true;
    if (m.anzahl() >= maxRecords) {
        // Nothing is thrown away: the text stays in the fields and row 0.
        gui::warnungZeileNullKeinPlatz(&w.window);
        return true;
    }
    switch (gui::frageZeileNullAufnehmen(&w.window, m.anzahl() + 1)) {
    case gui::ZeileNull::Aufnehmen:
        addRecordShown(w);
        return true;
    case gui::ZeileNull::Verwerfen:
        m.setRow(0, Row());
        anzeigen(w);
        return true;
    case gui::ZeileNull::Abbrechen:
        break;
    }
    return false;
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
    case StartQuestion::NotReadToEnd:
        return gui::frageNichtZuEndeGelesen();
    case StartQuestion::None:
        break;
    }
    return QString();
}

// A dated copy that could not be kept is said once, not at every save,
// until one is kept again; and not where the box about buchkart.bak has
// just named the same file it could not read.
static void warnDatedCopy(Parts &w, const SaveOutcome &outcome)
{
    const catalogue::DatedCopyResult &copy = outcome.datedCopy;
    if (copy.status == catalogue::DatedCopyResult::Kept)
        w.datedCopyWarned.clear();
    const QString reason = QStringLiteral("%1 %2 %3").arg(int(copy.status)).arg(copy.errnum).arg(copy.path);
    if (copy.status == catalogue::DatedCopyResult::Failed && copy.path == outcome.result.backupPath)
        return;
    if (copy.status == catalogue::DatedCopyResult::NoFile || copy.status == catalogue::DatedCopyResult::NoFolder
        || copy.status == catalogue::DatedCopyResult::Kept || reason == w.datedCopyWarned)
        return;
    w.datedCopyWarned = reason;
    gui::warnungKeineDatierteSicherung(&w.window, copy);
}

// The save itself, with the user's answers to its questions. The look at
// the file, the wait for another save and the write run on the saver's
// thread; the window answers meanwhile. True when the file was written.
static bool saveAsked(Parts &w)
{
    SaveApproval approval;
    for (;;) {
        // What is saved is the catalogue as it is now; what changes while
        // the save runs stays unsaved.
        const quint64 revision = w.m.revision();
        const int books = w.m.anzahl();
        SaveOutcome outcome;
        const std::optional<SaveJob> job = w.dataFile.prepareSave(w.m, approval, &outcome);
        if (!job) {
            if (!gui::frageVorDemSpeichern(&w.window, startQuestionText(w.dataFile)))
                return false;
            approval.startQuestion = true;
            continue;
        }
        outcome = w.saver->run(*job);
        w.dataFile.finishSave(outcome);
        switch (outcome.status) {
        case SaveOutcome::NeedsConfirmation:
            break;
        case SaveOutcome::ChangedElsewhere:
            if (!gui::frageFremdGeaendert(&w.window, absolute(dataFileName), outcome.appeared))
                return false;
            approval.changed = outcome.found;
            continue;
        case SaveOutcome::Busy:
            gui::warnungSpeichernBesetzt(&w.window, absolute(dataFileName));
            return false;
        case SaveOutcome::Failed:
            // The "*" stays: the catalogue is not safe.
            gui::warnungNichtGespeichert(&w.window, outcome.result);
            return false;
        case SaveOutcome::Saved:
            break;
        }
        if (w.m.revision() == revision)
            markSaved(w);
        else
            markSavedEarlierState(w);
        w.recovery->saved();
        gui::warnungNachDemSchreiben(&w.window, dataFileName, outcome.result);
        warnDatedCopy(w, outcome);
        gui::warnungErsetzt(&w.window, dataFileName, outcome.lossyRecords);
        w.announcer.announce(ansageGespeichert(books, dataFileName));
        return true;
    }
}

void cmdSpeichernClick(Parts &w)
{
    if (w.saver->running()) {
        // One save at a time; what changed meanwhile keeps its "*".
        w.announcer.announce(ansageSpeichernLaeuft());
        return;
    }
    geaendert(w);
    if (!settleRowZero(w))
        return;
    const bool saved = saveAsked(w);
    // "Ende" or the frame's close button while the save ran: the program
    // ends now that it has saved; after a failure the window stays, and
    // its box has said why.
    const bool end = std::exchange(w.endAfterSave, false);
    if (end && saved)
        cmdEndeClick(w);
}

void cmdEndeClick(Parts &w)
{
    if (w.saver->running()) {
        w.endAfterSave = true;
        return;
    }
    if (endAfterPrints(w))
        return;
    w.recovery->removeCopy();
    emit w.window.endRequested();
}

} // namespace mainwindow
