#pragma once
// Replacing a file by name atomically, keeping the file it replaced as a
// backup where asked.

#include "textio/readfile.h"

#include <QByteArray>
#include <QString>

namespace textio {

// The step of a write that failed.
enum class WriteStep {
    Done,       // nothing failed
    Resolve,    // following the links to the file: dangling, looping
    Permission, // the file may not be written, or is no plain file
    Create,     // no temporary file could be made, nor the file opened
    Attributes, // giving the new file the old one's owner, group, ACL and
                // other attributes (a failure here makes the write go in place)
    Write,      // writing the bytes
    Sync,       // getting them onto the disk
    Backup,     // keeping the replaced file as the backup
    Rename,     // putting the new file in the old one's place
    FolderSync, // getting the new name onto the disk
};

struct WriteResult {
    WriteStep step = WriteStep::Done;
    int errnum = 0;   // an errno, or notARegularFile
    QString path;     // absolute name of the file the failed step worked on
    bool inPlace = false; // the file itself was rewritten, not replaced
    // In place only: the failed step had already changed the file, which
    // now holds neither the old bytes nor the new ones whole.
    bool damaged = false;
    // A backup was asked for and is there: the file as it was before.
    bool backupKept = false;
    // The write went on although no backup could be kept (the write itself
    // may still have succeeded): why, and the file that failed (the backup,
    // or the old file where it could not be read).
    int backupErrnum = 0;
    QString backupPath;
    // Then something lies at the backup's name all the same: a file of an
    // earlier write, older than the file as it was before this one.
    bool backupStale = false;
    // The new file is in place, but the folder could not be synced: the new
    // name may not yet be safe on the disk. (A file system that cannot sync
    // a folder at all, EINVAL or ENOTSUP, is no failure.)
    int folderSyncErrnum = 0;
    QString folderPath;
    FileState written;    // the file as this write left it, when it succeeded
    explicit operator bool() const { return step == WriteStep::Done; }
};

// Replaces the named file with `bytes`. A link, or a chain of links, is
// followed to the file it names, and that file is replaced; the links stay.
// The new content goes to a temporary file of this write's own in the same
// folder ("<name>.XXXXXX.tmp"), is synced, takes the old file's mode, owner,
// group, ACL and other extended attributes, and is renamed over it; then the
// folder is synced. So a failed or cut-short write leaves the old file
// whole, and two writes at once each replace the file whole. A temporary
// file left by a killed write is cleared away by a later write, which
// removes only those no running write holds. The name is used as given: a
// relative one is opened from the working folder, whatever bytes its name
// is made of.
//
// A file the user may not write is not replaced. Where the folder takes no
// new file but the file may be written, the file is rewritten in place.
// So is a file with more than one name (hard links), or one whose owner,
// group or attributes the new file could not be given: every name, the
// owner and every attribute stay. A rewrite in place first makes sure the
// new bytes fit (a reservation, or else the free space), so a full disk
// leaves the old file as it was.
//
// With `backupName`, the file replaced is kept under that name (a hard link
// where the file system allows and the file is replaced, else a synced
// copy), put there whole before the new file takes its place. Where the
// folder takes no new file, a plain file of one name at the backup's name
// is rewritten in place with the old bytes first (never through a link). A
// backup that cannot be kept does not stop the write; the result says why.
//
// No file this write makes is more open to the group and to all others
// than the file replaced, nor than the file `privateAs` names (its links
// followed), where one is named: a new file gets the mode new files get,
// narrowed to those bits of it, and its group where this user may give it
// (where not, its group gets no permission); a file replaced keeps its own
// mode and group only as far as that is not more open. Temporary files and
// the backup are that private from their making on; the owner's own
// permissions are never taken away.
//
// With AtLink::Replace, a link at the name is not followed: the new file
// takes the link's place, and where the folder takes no new file the write
// fails; nothing is ever written through it.
enum class AtLink { Follow, Replace };
WriteResult writeFileAtomic(const QString &name, const QByteArray &bytes,
                            const QString &backupName = QString(), const QString &privateAs = QString(),
                            AtLink atLink = AtLink::Follow);

namespace testing {
// Called by writeFileAtomic just before it syncs its temporary file, when
// set: lets a test hold one write there while another runs.
extern void (*beforeSync)(const QString &tempPath);
// When true, temporary files are made with a name from the start, as on a
// file system without unnamed files.
extern bool namedTemporaries;
// When set, asked before each step of a write: an errno makes the step fail
// with it, as the system would have; 0 lets it run. A rewrite in place asks
// for Write after half of the bytes are written.
extern int (*failStep)(WriteStep step);
// When true, a rewrite in place finds no way to reserve room, as on a file
// system without fallocate.
extern bool noReservation;
} // namespace testing

} // namespace textio
