#pragma once
// The catalogue file of the working folder as the program holds it for a
// run: the lock that tells a second program it is open here, what the file
// held when it was read and when it was last saved, what the start left to
// ask before the first save, and the recovery copy of unsaved work beside
// it. The window only shows what it says and asks the user.

#include "catalogue/datafile.h"
#include "catalogue/datedcopies.h"
#include "catalogue/catalogue.h"
#include "catalogue/recovery.h"
#include "textio/readfile.h"
#include "textio/safewrite.h"

#include <QElapsedTimer>
#include <QList>
#include <QLockFile>
#include <QString>

#include <future>
#include <memory>
#include <optional>

namespace catalogue {

// What a save must ask before it replaces the file, because the file holds
// more than the catalogue in memory.
enum class StartQuestion {
    None,
    Unreadable,      // the file could not be read at start, or was too large
    NotWholeRecords, // its lines made no whole records (see startLines())
    NotAllLoaded,    // it held more records than could be loaded
    NotReadToEnd,    // it went on after the 2000th record beyond what a load looks at
};

// What the start found in the folder: read on a thread of its own into a
// table of its own, so that nothing shared is touched until the window
// takes it (CatalogueFile::take).
struct OpenedCatalogue {
    std::unique_ptr<Catalogue> table = std::make_unique<Catalogue>(); // rows 1 to anzahl
    LoadReport report;
    std::unique_ptr<QLockFile> lock;
    textio::FileState lockFile; // the lock file taken, when it was
    bool openElsewhere = false; // a running program holds the lock
    // A lock left by the program on another computer, which cannot be
    // asked whether it still runs: its name. The lock has been taken over.
    QString lockHost;
    bool lockIsFolder = false; // a folder stands at the lock's name
    // buchkart.dat is a link to nothing: where it points.
    QString danglingLink;
};

// The answers the user gave to a save's questions, handed to the next try.
struct SaveApproval {
    bool startQuestion = false;              // replace what the start could not load
    std::optional<textio::FileState> changed; // replace the file as it was found then
};

// What a recovery write hands from the window's thread to the one that
// writes: the table's rows 0 to anzahl, the current row and the fields as
// they are now.
struct RecoveryJob {
    std::shared_ptr<const Catalogue> table;
    int lfd = 0;
    Row fields;
    textio::FileState base;     // the data file the work began from
    textio::FileState replaces; // this run's own copy, the only one replaced
};

// What a save hands from the window's thread to the one that waits for the
// lock and writes: the catalogue's bytes, made at the click, and what the
// file must still hold.
struct SaveJob {
    QByteArray bytes;
    QList<int> lossyRecords;
    textio::FileState expected;              // the file as read or last saved here
    std::optional<textio::FileState> approved; // or as the user said to replace it
    bool keepBackup = true;
    QDateTime when; // the click, which names the dated copy
    quint64 revision = 0; // the catalogue's when its bytes were made
};

struct SaveOutcome {
    enum Status {
        Saved,
        NeedsConfirmation, // the start left a question (`question`)
        ChangedElsewhere,  // another program changed the file, or made it (`appeared`)
        Busy,              // another save held the save lock all the time
        Failed,            // the write failed (`result`)
    };
    Status status = Saved;
    StartQuestion question = StartQuestion::None;
    bool appeared = false;       // there was no file when it was read or last saved
    textio::FileState found;     // the file another program left, to approve
    textio::WriteResult result;  // the write, Saved and Failed
    QList<int> lossyRecords;     // records written with "?" for characters
    textio::FileState after;     // Failed and damaged in place: what the file holds now
    DatedCopyResult datedCopy;   // the file replaced, in the folder of dated copies
    quint64 revision = 0;        // the catalogue's revision that was written
};

// When the recovery copy is written: this long after the last change, and
// never later than the longest wait after the first change not yet written,
// so that steady typing is kept too.
class RecoverySchedule {
public:
    static constexpr int idleMs = 1000;
    static constexpr int longestWaitMs = 2000;

    // A change, with a write still due (`due`) or not: how long from now
    // until the copy is written.
    int changed(bool due);

private:
    QElapsedTimer m_since; // the first change not yet written
};

class CatalogueFile {
public:
    // Takes the folder's lock (or finds who holds it) and reads buchkart.dat,
    // all into the value returned: safe on any thread.
    static OpenedCatalogue open();
    // The same on a thread of its own, so that it goes on while the window
    // is built: the lock file is synced to disk, and the window's fonts take
    // longer still. Without a thread to be had, it reads when asked.
    static std::future<OpenedCatalogue> openInBackground();

    // Makes what the start found the run's: the lock, the file's state, the
    // question left; rows 1 to anzahl go into `m`, which is then what the
    // file holds.
    void take(OpenedCatalogue &&opened, Catalogue &m);

    // The one rule for unsaved work: the catalogue differs from what the
    // file holds (it changed since it was read or saved), or `fields`, the
    // edit fields shown over row `lfd`, differ from that row as geaendert
    // would store them. The catalogue is the record count and rows 1 to
    // anzahl; row 0 and the rows above anzahl are never saved, so what is
    // written into them changes nothing, except that text kept at row 0
    // while it is shown there is unsaved work. The recovery copy is kept
    // while there is, and removed once there is none.
    bool unsaved(const Catalogue &m, int lfd, const Row &fields) const;
    // The catalogue, as it is now, is again what the file holds: a step
    // taken back or made again led back there.
    void sameAsFile(const Catalogue &m);
    // When the recovery copy is written after a change.
    RecoverySchedule &recoverySchedule() { return m_schedule; }

    // Replaces buchkart.dat with rows 1 to anzahl, under the save lock. A
    // question left by the start, or a file another program changed since
    // it was read or last saved here, makes it return without writing; the
    // next call with the user's answer in `approval` goes on. The file is
    // looked at again each time, with the lock held.
    SaveOutcome save(const Catalogue &m, const SaveApproval &approval = {});

    // The same save in three steps, so that the wait for another save and
    // the write need not hold the window: prepareSave() on the window's
    // thread makes the bytes of rows 1 to anzahl (nothing, and the
    // question in `asked`, where the start left one unanswered);
    // runSave() looks, waits and writes on any thread, touching nothing of
    // this object; finishSave() takes the outcome back on the window's
    // thread.
    std::optional<SaveJob> prepareSave(const Catalogue &m, const SaveApproval &approval, SaveOutcome *asked) const;
    static SaveOutcome runSave(const SaveJob &job);
    void finishSave(SaveOutcome &outcome);

    bool locked() const { return m_lock && m_lock->isLocked(); }
    // The lock is held here, and the lock file at its name is still the
    // one taken: nobody removed it and another program made a new one.
    bool holdsLock() const;
    // Takes the lock where it is to be had now (the program that held it
    // has ended, or it names another folder); never one from another
    // computer. True when it is held here afterwards.
    bool retakeLock();
    // What buchkart.dat held when it was read or last saved here.
    const textio::FileState &state() const { return m_state; }
    StartQuestion startQuestion() const { return m_question; }
    // The lines read at start, for StartQuestion::NotWholeRecords.
    qsizetype startLines() const { return m_startLines; }
    // A save here left the file half written: the backup holds the last
    // whole catalogue and is not replaced by the damaged file.
    bool damaged() const { return m_damaged; }

    // The recovery copy beside the file; it names the state the work began
    // from. Restoring a copy takes that state over where the file has
    // changed since, so that a save asks first. Only this run's own copy is
    // ever replaced or removed: the one it wrote last, or the one it read
    // and restored. Nothing at the name is followed.
    static QString recoveryPath();
    RecoveryFile readRecovery();
    // Refused (WriteStep::Permission) where anything but this run's own copy
    // stands at the name.
    textio::WriteResult writeRecovery(const Catalogue &m, int lfd, const Row &fields);
    // The same write in three steps, so that its sync need not hold the
    // window: prepareRecovery() takes what the copy is to hold on the
    // window's thread (the texts are shared, not copied), runRecovery()
    // makes the bytes and writes them on any thread, touching nothing of
    // this object, and finishRecovery() takes the outcome back.
    RecoveryJob prepareRecovery(const Catalogue &m, int lfd, const Row &fields) const;
    static textio::WriteResult runRecovery(const RecoveryJob &job);
    void finishRecovery(const textio::WriteResult &written);
    bool removeRecovery(int *errnum = nullptr);
    // Removes the copy readRecovery() read, where it is still at the name.
    bool discardReadRecovery(int *errnum = nullptr);
    // What stands at the copy's name now, and whether a copy may be written
    // there: nothing, or this run's own copy.
    static RecoveryName recoveryName();
    bool mayWriteRecovery(const RecoveryName &at) const;
    void restore(Catalogue &m, const RecoveryState &copy);

private:
    std::unique_ptr<QLockFile> m_lock; // held for the whole run
    textio::FileState m_lockFile;      // the lock file it made
    textio::FileState m_recoveryRead;  // the copy read at start
    textio::FileState m_recoveryOwn;   // this run's own copy
    textio::FileState m_state;
    // The catalogue's revision the file holds; none after a recovery copy
    // was taken over, whose work is in no file.
    std::optional<quint64> m_savedRevision;
    RecoverySchedule m_schedule;
    StartQuestion m_question = StartQuestion::None;
    qsizetype m_startLines = 0;
    bool m_damaged = false;
    bool m_damagedBackupKept = false;
};

namespace testing {
// When set, the time a save takes for its dated copy instead of the clock's.
extern QDateTime (*saveClock)();
} // namespace testing

} // namespace catalogue
