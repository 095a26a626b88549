#include "catalogue/cataloguefile.h"

#include "catalogue/records.h"

#include "textio/posixfile.h"
#include "textio/savelock.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace catalogue {

namespace testing {
QDateTime (*saveClock)() = nullptr;
} // namespace testing

namespace {

// The line the lock file gets after Qt's own: the folder it belongs to, by
// device and inode, so that a folder copied with its lock file (`cp -a`
// while the program runs) does not take the copied lock for a running
// program's. A moved folder keeps its inode, and so its lock.
QByteArray folderLine()
{
    struct stat st;
    if (::stat(".", &st) != 0)
        return QByteArray();
    return "ordner " + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + '\n';
}

// A lock file copied from another folder: its folder line names another
// folder on this computer. One without the line (written by a program that
// writes none, or by one that has only just taken it) is left to Qt's own
// judgement; one from another computer cannot be judged by a device number.
bool namesAnotherFolder(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application) || (!host.isEmpty() && host != QSysInfo::machineHostName()))
        return false;
    const QByteArray name = QFile::encodeName(lockFileName);
    textio::Fd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    QByteArray text;
    if (!fd.ok() || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || !textio::readAll(fd.fd, &text, st.st_size, 4096))
        return false;
    const QByteArray here = folderLine();
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith("ordner "))
            return !here.isEmpty() && line + '\n' != here;
    return false;
}

// The lock just taken: the folder line goes in, and the file's identity is
// kept, to know later that the name still holds this lock.
textio::FileState markTaken()
{
    textio::FileState taken;
    const QByteArray name = QFile::encodeName(lockFileName);
    textio::Fd fd(::open(name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd.ok() || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return taken;
    // As every file beside the catalogue: no more open to others than it,
    // in its group where this user may give it that.
    struct stat catalogue;
    if (::stat(QFile::encodeName(dataFileName).constData(), &catalogue) == 0 && S_ISREG(catalogue.st_mode)) {
        mode_t mode = (st.st_mode & 07777) & ~(077 & ~(catalogue.st_mode & 077));
        mode = textio::giveGroup(fd.fd, catalogue.st_gid, mode);
        if (mode != (st.st_mode & 07777))
            ::fchmod(fd.fd, mode);
    }
    const QByteArray line = folderLine();
    // A lock without the line is judged as one of a program that writes
    // none: nothing is lost where it could not be added.
    const bool recorded = ::write(fd.fd, line.constData(), size_t(line.size())) == ssize_t(line.size());
    Q_UNUSED(recorded)
    textio::fillState(&taken, st);
    return taken;
}

// Qt takes a lock whose program on this computer has ended; a lock copied
// from another folder is taken too, without a word.
bool tryTakeLock(QLockFile &lock)
{
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError || !namesAnotherFolder(lock))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

// Takes the lock of the folder's catalogue, or finds who holds it.
void takeLock(OpenedCatalogue &opened)
{
    // By its name in the working folder, whatever bytes the folder's own
    // name is made of.
    opened.lock = std::make_unique<QLockFile>(lockFileName);
    // Held for hours by a running program, the lock is never stale by age.
    opened.lock->setStaleLockTime(0);
    if (tryTakeLock(*opened.lock)) {
        opened.lockFile = markTaken();
        return;
    }
    if (opened.lock->error() != QLockFile::LockFailedError)
        return;
    const QByteArray lockName = QFile::encodeName(lockFileName);
    struct stat st;
    if (::lstat(lockName.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        opened.lockIsFolder = true;
        return;
    }
    qint64 pid = 0;
    QString host, application;
    if (opened.lock->getLockInfo(&pid, &host, &application) && (host.isEmpty() || host == QSysInfo::machineHostName())) {
        // A program on this computer that runs: a second window.
        opened.openElsewhere = true;
        return;
    }
    // A lock file that names no program (empty, unreadable, no lock file's
    // text) was left by none that still runs. One from another computer
    // cannot be checked from here; the user is told whose it was.
    if (!host.isEmpty())
        opened.lockHost = host;
    // Qt opens the file to remove it, which a file nobody may read or
    // write does not allow; no running program holds such a file.
    if (!opened.lock->removeStaleLockFile() && ::access(lockName.constData(), R_OK | W_OK) != 0)
        ::unlink(lockName.constData());
    if (opened.lock->tryLock(0))
        opened.lockFile = markTaken();
    else if (opened.lock->error() == QLockFile::LockFailedError)
        opened.openElsewhere = true;
}

} // namespace

// A second window on the same catalogue is told so at start and may go on;
// a lock left by a program that ended without letting go of it is taken
// over. A folder that takes no lock file cannot be saved into either, and
// is not worth a box of its own.
OpenedCatalogue CatalogueFile::open()
{
    OpenedCatalogue opened;
    takeLock(opened);
    opened.report = loadCatalogueFile(*opened.table);
    if (opened.report.status == textio::ReadStatus::Missing) {
        QByteArray target;
        if (textio::readLink(QFile::encodeName(dataFileName), &target) && !target.isEmpty())
            opened.danglingLink = QFile::decodeName(target);
    }
    return opened;
}

std::future<OpenedCatalogue> CatalogueFile::openInBackground()
{
    try {
        return std::async(std::launch::async, &CatalogueFile::open);
    } catch (const std::system_error &) {
        // No thread to be had: read when the result is asked for.
        return std::async(std::launch::deferred, &CatalogueFile::open);
    }
}

void CatalogueFile::take(OpenedCatalogue &&opened, Catalogue &m)
{
    m_lock = std::move(opened.lock);
    m_lockFile = opened.lockFile;
    const LoadReport &report = opened.report;
    m_state = report.state;
    m_damaged = false;
    m_damagedBackupKept = false;
    m_startLines = report.lines;
    // The last of these the start met is the one asked.
    m_question = StartQuestion::None;
    if (report.status == textio::ReadStatus::Unreadable || report.tooLarge)
        m_question = StartQuestion::Unreadable;
    if (report.lastRecordIncomplete)
        m_question = StartQuestion::NotWholeRecords;
    if (report.recordsLeftOut)
        m_question = StartQuestion::NotAllLoaded;
    if (report.notReadToEnd)
        m_question = StartQuestion::NotReadToEnd;
    const Catalogue &table = *opened.table;
    for (int r = 1; r <= table.anzahl(); ++r)
        m.setRow(r, table.row(r));
    m.setAnzahl(table.anzahl());
    m_savedRevision = m.revision();
}

int RecoverySchedule::changed(bool due)
{
    if (!due)
        m_since.start();
    return int(qBound(qint64(0), longestWaitMs - m_since.elapsed(), qint64(idleMs)));
}

bool CatalogueFile::unsaved(const Catalogue &m, int lfd, const Row &fields) const
{
    if (m_savedRevision != m.revision())
        return true;
    const Row &row = m.row(qBound(0, lfd, maxRecords));
    for (int f = 1; f <= fieldCount; ++f)
        if (storableLine(fields[f]) != row[f])
            return true;
    // Text kept at row 0 (a full catalogue has no room for it) is in no
    // file: unsaved while it is shown there, though the fields match it.
    return lfd == 0 && rowZeroHasText(m);
}

void CatalogueFile::sameAsFile(const Catalogue &m)
{
    m_savedRevision = m.revision();
}

// The look at the file and the write, under the lock that keeps every
// other save out in between. A file changed by another program is not
// replaced without asking; the question is asked with the lock let go, so
// that nobody else's save waits for the answer, and the file is looked at
// again once the lock is back. A file that has gone since loses nothing by
// being written.
SaveOutcome CatalogueFile::save(const Catalogue &m, const SaveApproval &approval)
{
    SaveOutcome out;
    const std::optional<SaveJob> job = prepareSave(m, approval, &out);
    if (!job)
        return out;
    out = runSave(*job);
    finishSave(out);
    return out;
}

std::optional<SaveJob> CatalogueFile::prepareSave(const Catalogue &m, const SaveApproval &approval,
                                                  SaveOutcome *asked) const
{
    if (m_question != StartQuestion::None && !approval.startQuestion) {
        asked->status = SaveOutcome::NeedsConfirmation;
        asked->question = m_question;
        return std::nullopt;
    }
    SaveJob job;
    job.bytes = catalogueBytes(m, &job.lossyRecords);
    job.expected = m_state;
    job.approved = approval.changed;
    // A file this program left half written is no catalogue to keep.
    job.keepBackup = !m_damaged;
    job.when = testing::saveClock ? testing::saveClock() : QDateTime::currentDateTime();
    job.revision = m.revision();
    return job;
}

SaveOutcome CatalogueFile::runSave(const SaveJob &job)
{
    SaveOutcome out;
    out.lossyRecords = job.lossyRecords;
    out.revision = job.revision;
    {
        textio::SaveLock lock(dataFileName);
        if (lock.busy()) {
            out.status = SaveOutcome::Busy;
            return out;
        }
        const textio::FileState now = textio::fileState(dataFileName, &job.expected);
        if (now.exists && now != job.expected && now != job.approved) {
            out.status = SaveOutcome::ChangedElsewhere;
            out.appeared = !job.expected.exists;
            out.found = now;
            return out;
        }
        // Not kept of a file this program left half written, as its backup.
        DatedCopy copy = job.keepBackup ? DatedCopy::begin(dataFileName, job.when) : DatedCopy();
        out.result = writeCatalogueBytes(job.bytes, dataFileName, job.keepBackup);
        if (out.result)
            out.datedCopy = copy.keep();
    }
    if (out.result) {
        out.status = SaveOutcome::Saved;
        return out;
    }
    out.status = SaveOutcome::Failed;
    if (out.result.inPlace && out.result.damaged)
        out.after = textio::fileState(dataFileName);
    return out;
}

void CatalogueFile::finishSave(SaveOutcome &out)
{
    textio::WriteResult &saved = out.result;
    if (out.status == SaveOutcome::Failed) {
        // A rewrite in place that failed has changed the file all the same:
        // that is this program's doing, not another's, and the next save
        // does not ask about it.
        if (saved.inPlace && saved.step == textio::WriteStep::Sync)
            m_state = saved.written;
        if (saved.inPlace && saved.damaged) {
            m_state = out.after;
            if (m_damaged)
                saved.backupKept = m_damagedBackupKept; // the backup of the save that did the damage
            m_damaged = true;
            m_damagedBackupKept = saved.backupKept;
        }
        return;
    }
    if (out.status != SaveOutcome::Saved)
        return;
    m_damaged = false;
    // The file holds the new text from the moment it took the old one's
    // place, even where the folder could not be synced afterwards.
    m_state = saved.written;
    m_question = StartQuestion::None;
    m_savedRevision = out.revision;
}

QString CatalogueFile::recoveryPath()
{
    return QFileInfo(recoveryFileName).absoluteFilePath();
}

RecoveryFile CatalogueFile::readRecovery()
{
    RecoveryFile copy = readRecoveryFile(recoveryFileName);
    m_recoveryRead = copy.name.kind == RecoveryName::File ? copy.file : textio::FileState();
    return copy;
}

textio::WriteResult CatalogueFile::writeRecovery(const Catalogue &m, int lfd, const Row &fields)
{
    const textio::WriteResult written = runRecovery(prepareRecovery(m, lfd, fields));
    finishRecovery(written);
    return written;
}

RecoveryJob CatalogueFile::prepareRecovery(const Catalogue &m, int lfd, const Row &fields) const
{
    auto table = std::make_shared<Catalogue>();
    const int count = qBound(0, int(m.anzahl()), maxRecords);
    for (int r = 0; r <= count; ++r)
        table->setRow(r, m.row(r));
    table->setAnzahl(count);
    return RecoveryJob{std::move(table), lfd, fields, m_state, m_recoveryOwn};
}

textio::WriteResult CatalogueFile::runRecovery(const RecoveryJob &job)
{
    return writeRecoveryFile(recoveryBytes(*job.table, job.lfd, job.fields, job.base), recoveryFileName, job.replaces,
                             dataFileName);
}

void CatalogueFile::finishRecovery(const textio::WriteResult &written)
{
    if (written)
        m_recoveryOwn = written.written;
}

bool CatalogueFile::removeRecovery(int *errnum)
{
    if (!removeRecoveryFile(m_recoveryOwn, recoveryFileName, errnum))
        return false;
    m_recoveryOwn = textio::FileState();
    return true;
}

bool CatalogueFile::discardReadRecovery(int *errnum)
{
    if (!removeRecoveryFile(m_recoveryRead, recoveryFileName, errnum))
        return false;
    m_recoveryRead = textio::FileState();
    return true;
}

RecoveryName CatalogueFile::recoveryName()
{
    return catalogue::recoveryName(recoveryFileName);
}

bool CatalogueFile::mayWriteRecovery(const RecoveryName &at) const
{
    return at.kind == RecoveryName::Nothing
        || (at.kind == RecoveryName::File && m_recoveryOwn.exists && sameRecordedFile(at.state, m_recoveryOwn));
}

bool CatalogueFile::holdsLock() const
{
    if (!locked() || !m_lockFile.exists)
        return false;
    struct stat st;
    return ::lstat(QFile::encodeName(lockFileName).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && quint64(st.st_dev) == m_lockFile.device && quint64(st.st_ino) == m_lockFile.inode;
}

bool CatalogueFile::retakeLock()
{
    // A lock held but no longer at its name: who holds the folder now
    // cannot be told.
    if (locked())
        return holdsLock();
    auto lock = std::make_unique<QLockFile>(lockFileName);
    lock->setStaleLockTime(0);
    if (!tryTakeLock(*lock))
        return false;
    m_lock = std::move(lock);
    m_lockFile = markTaken();
    return holdsLock();
}

void CatalogueFile::restore(Catalogue &m, const RecoveryState &copy)
{
    restoreRecovery(m, copy);
    // What the copy holds is not in buchkart.dat, whatever it is.
    m_savedRevision.reset();
    // The copy read is this run's own from now on.
    m_recoveryOwn = m_recoveryRead;
    // The work began from the file as it was then: a save asks first when
    // another program has changed it since. Unchanged, the file is taken as
    // read now, with the fingerprint of its bytes that this run works out.
    const textio::FileState now = textio::fileState(dataFileName);
    m_state = sameRecordedFile(now, copy.base) && now.readable == copy.base.readable ? now : copy.base;
}

} // namespace catalogue
