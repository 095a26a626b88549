// Start-up, the two routines between the table and the edit fields, saving
// and ending.

#include "catalogue/datafile.h"
#include "catalogue/records.h"
#include "mainwindow/announce.h"
#include "mainwindow/ansagen.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/recovery.h"
#include "mainwindow/unsaved.h"
#include "textio/savelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

static QString absolute(const QString &name)
{
    return QFileInfo(name).absoluteFilePath();
}

// Takes the lock of the folder's catalogue, or finds who holds it.
static void takeLock(StartReading &reading)
{
    // By its name in the working folder, whatever bytes the folder's own
    // name is made of.
    reading.lock = std::make_unique<QLockFile>(lockFileName);
    // Held for hours by a running program, the lock is never stale by age.
    reading.lock->setStaleLockTime(0);
    if (reading.lock->tryLock(0) || reading.lock->error() != QLockFile::LockFailedError)
        return;
    struct stat st;
    if (::lstat(QFile::encodeName(lockFileName).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        reading.lockIsFolder = true;
        return;
    }
    qint64 pid = 0;
    QString host, application;
    if (reading.lock->getLockInfo(&pid, &host, &application) && (host.isEmpty() || host == QSysInfo::machineHostName())) {
        // A program on this computer that runs: a second window.
        reading.openElsewhere = true;
        return;
    }
    // A lock file that names no program (empty, unreadable, no lock file's
    // text) was left by none that still runs. One from another computer
    // cannot be checked from here; the user is told whose it was.
    if (!host.isEmpty())
        reading.lockHost = host;
    // Qt opens the file to remove it, which a file nobody may read or
    // write does not allow; no running program holds such a file.
    if (!reading.lock->removeStaleLockFile() && ::access(QFile::encodeName(lockFileName).constData(), R_OK | W_OK) != 0)
        ::unlink(QFile::encodeName(lockFileName).constData());
    if (!reading.lock->tryLock(0) && reading.lock->error() == QLockFile::LockFailedError)
        reading.openElsewhere = true;
}

// A second window on the same catalogue is told so at start and may go on;
// a lock left by a program that ended without letting go of it is taken
// over. A folder that takes no lock file cannot be saved into either, and
// is not worth a box of its own.
StartReading readAtStart(Module1 &m)
{
    StartReading reading;
    takeLock(reading);
    reading.report = loadCatalogueFile(m);
    if (reading.report.status == textio::ReadStatus::Missing) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(dataFileName).constData(), target, sizeof target);
        if (n > 0)
            reading.danglingLink = QFile::decodeName(QByteArray(target, qsizetype(n)));
    }
    return reading;
}

std::future<StartReading> startReading(Module1 &m)
{
    const auto read = [&m] { return readAtStart(m); };
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error &) {
        // No thread to be had: read when the result is asked for.
        return std::async(std::launch::deferred, read);
    }
}

// While no record is current, the empty fields say how a book is added:
// text typed there belongs to no record until "Neu-Eintrag" makes it one.
static void showRowHint(FrmBiblio &w)
{
    const bool none = w.m.lfd == 0;
    w.adrAutor->setPlaceholderText(none ? QStringLiteral("Kein Buch gewählt") : QString());
    w.adrTitel->setPlaceholderText(none ? QStringLiteral("Neu-Eintrag legt ein Buch an") : QString());
}

// The warnings of the start-up are only queued here: they appear over the
// window once it is on screen, in the order they were met.
static void showLoaded(FrmBiblio &w, StartReading reading)
{
    Module1 &m = w.m;
    w.dataFileLock = std::move(reading.lock);
    if (reading.openElsewhere)
        warnungSchonGeoeffnet(&w, absolute(dataFileName));
    if (!reading.lockHost.isEmpty())
        warnungAufAnderemComputer(&w, absolute(dataFileName), reading.lockHost);
    if (reading.lockIsFolder)
        warnungSperreIstOrdner(&w, absolute(lockFileName));
    if (!reading.danglingLink.isEmpty())
        warnungVerweisInsLeere(&w, absolute(dataFileName), reading.danglingLink);
    const LoadReport &report = reading.report;
    w.dataFileState = report.state;
    if (report.status == textio::ReadStatus::Unreadable || report.tooLarge)
        w.saveQuestion = frageTextUnlesbarErsetzen();
    if (report.status == textio::ReadStatus::Unreadable)
        warnungDatenUnlesbar(&w, absolute(dataFileName), report.errnum);
    if (report.tooLarge)
        warnungDateiZuGross(&w);
    if (report.lastRecordIncomplete) {
        w.saveQuestion = frageKeineGanzenEintraege(report.lines);
        warnungKeineGanzenEintraege(&w, report.lines);
    }
    if (report.recordsLeftOut) {
        w.saveQuestion = frageNichtAlleGeladen();
        warnungZuVieleEintraege(&w);
    }
    zaehlen(w);
    m.lfd = 0;
    w.lblAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    showRowHint(w);
    markSaved(w);
    offerRecoveryAtStart(w, reading.openElsewhere);
}

void formLoad(FrmBiblio &w)
{
    showLoaded(w, readAtStart(w.m));
}

void formLoad(FrmBiblio &w, std::future<StartReading> &reading)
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
    showRowHint(w);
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
        warnungZeileNullKeinPlatz(&w);
        return;
    }
    if (frageZeileNullAufnehmen(&w, m.anzahl + 1)) {
        addRecordShown(w);
    } else {
        m.bestand[0] = Row();
        anzeigen(w);
    }
}

enum class SaveOutcome { Saved, Refused, Failed, Busy };

// The look at the file and the write, under the lock that keeps every
// other save out in between. A file changed by another program is not
// replaced without asking; the question is asked with the lock let go, so
// that nobody else's save waits for the answer, and the file is looked at
// again once the lock is back. A file that has gone since loses nothing by
// being written.
static SaveOutcome saveLocked(FrmBiblio &w, textio::WriteResult *saved, QList<int> *lossy)
{
    std::optional<textio::FileState> accepted; // a file the user said to replace
    for (;;) {
        textio::SaveLock lock(dataFileName);
        if (lock.busy())
            return SaveOutcome::Busy;
        const textio::FileState now = textio::fileState(dataFileName, &w.dataFileState);
        if (now.exists && now != w.dataFileState && now != accepted) {
            lock.release();
            if (!frageFremdGeaendert(&w, absolute(dataFileName), !w.dataFileState.exists))
                return SaveOutcome::Refused;
            accepted = now;
            continue;
        }
        // A file this program left half written is no catalogue to keep.
        *saved = saveCatalogueFile(w.m, dataFileName, lossy, !w.dataFileDamaged);
        return *saved ? SaveOutcome::Saved : SaveOutcome::Failed;
    }
}

void cmdSpeichernClick(FrmBiblio &w)
{
    geaendert(w);
    settleRowZero(w);
    if (!w.saveQuestion.isEmpty() && !frageVorDemSpeichern(&w, w.saveQuestion))
        return;
    QList<int> lossy;
    textio::WriteResult saved;
    switch (saveLocked(w, &saved, &lossy)) {
    case SaveOutcome::Refused:
        return;
    case SaveOutcome::Busy:
        warnungSpeichernBesetzt(&w, absolute(dataFileName));
        return;
    case SaveOutcome::Failed:
        // A rewrite in place that failed has changed the file all the same:
        // that is this program's doing, not another's, and the next save
        // does not ask about it. The "*" stays: the catalogue is not safe.
        if (saved.inPlace && saved.step == textio::WriteStep::Sync)
            w.dataFileState = saved.written;
        if (saved.inPlace && saved.damaged) {
            w.dataFileState = textio::fileState(dataFileName);
            if (w.dataFileDamaged)
                saved.backupKept = w.damagedBackupKept; // the backup of the save that did the damage
            w.dataFileDamaged = true;
            w.damagedBackupKept = saved.backupKept;
        }
        warnungNichtGespeichert(&w, saved);
        return;
    case SaveOutcome::Saved:
        break;
    }
    w.dataFileDamaged = false;
    // The file holds the new text from the moment it took the old one's
    // place, even where the folder could not be synced afterwards.
    w.dataFileState = saved.written;
    w.saveQuestion.clear();
    markSaved(w);
    w.recovery->removeCopy();
    warnungNachDemSchreiben(&w, dataFileName, saved);
    warnungErsetzt(&w, dataFileName, lossy);
    announce(&w, ansageGespeichert(w.m.anzahl, dataFileName));
}

void cmdEndeClick(FrmBiblio &w)
{
    w.recovery->removeCopy();
    emit w.endRequested();
}
