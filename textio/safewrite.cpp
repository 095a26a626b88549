#include "textio/safewrite.h"

#include "textio/posixfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace textio {

namespace testing {
void (*beforeSync)(const QString &tempPath) = nullptr;
bool namedTemporaries = false;
int (*failStep)(WriteStep step) = nullptr;
bool noReservation = false;
} // namespace testing

namespace {

// The errno a test makes `step` fail with, or 0.
int injected(WriteStep step)
{
    return testing::failStep ? testing::failStep(step) : 0;
}

// Writes all of `bytes` to `fd`, however the system splits the writes.
// A write that takes nothing counts as a full disk. `done` counts the bytes
// that went out, also when a later write fails.
bool writeAll(int fd, QByteArrayView bytes, qsizetype *done = nullptr)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
        if (done)
            *done += n;
    }
    return true;
}

bool syncFd(int fd)
{
    if (const int e = injected(WriteStep::Sync)) {
        errno = e;
        return false;
    }
    int rc;
    do
        rc = ::fdatasync(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// "." and "a/.." taken out of a path, by its bytes: a name need not be
// valid in any encoding to be followed.
QByteArray cleanPath(const QByteArray &path)
{
    const bool absolute = path.startsWith('/');
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty() && parts.last() != "..") {
                parts.removeLast();
                continue;
            }
            if (absolute)
                continue;
        }
        parts.append(part);
    }
    QByteArray out = parts.join('/');
    if (absolute)
        return '/' + out;
    return out.isEmpty() ? QByteArray(".") : out;
}

} // namespace

// A name without a slash lies in the working folder.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A path as a box names it: with its folder, as well as its bytes can be
// shown.
QString shown(const QByteArray &path)
{
    if (path.startsWith('/'))
        return QFile::decodeName(path);
    return QDir::cleanPath(QDir::currentPath() + u'/' + QFile::decodeName(path));
}

// The six characters that make a temporary name this write's own.
QByteArray randomPart()
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(6, 'x');
    for (char &c : out)
        c = chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))];
    return out;
}

// "<base>.XXXXXX.tmp", the names of this program's temporary files.
bool isTemporaryOf(const QByteArray &entry, const QByteArray &base)
{
    if (entry.size() != base.size() + 11 || !entry.startsWith(base + '.') || !entry.endsWith(".tmp"))
        return false;
    for (qsizetype i = base.size() + 1; i < base.size() + 7; ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the temporary files of `base` in `folder` that a killed write
// left. Every running write holds a lock on its temporary file (from before
// the file has a name), so a file whose lock can be taken belongs to no one.
void clearAbandoned(const QByteArray &folder, const QByteArray &base)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        if (!isTemporaryOf(entry, base))
            continue;
        const QByteArray path = folder + '/' + entry;
        Fd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held, named;
        if (!fd.ok() || ::fstat(fd.fd, &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was locked, not a new one under the same name.
        if (::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

mode_t processUmask()
{
    // Linux tells it in the process's status; elsewhere, or without /proc,
    // it is looked at the only other way there is.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t giveGroup(int fd, gid_t group, mode_t mode)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_gid == group)
        return mode;
    if (::fchown(fd, uid_t(-1), group) == 0)
        return mode;
    return mode & ~mode_t(070);
}

namespace {

// How open to others a file may be: the permission bits of the group and
// of all others that it may have at most, and the group it is to belong to.
// The owner's own bits are not narrowed: a file the program may not write
// again would stop the next write.
struct Privacy {
    mode_t others = 077;
    bool hasGroup = false;
    gid_t group = 0;

    mode_t narrowed(mode_t mode) const { return mode & ~(077 & ~others); }
    void narrowTo(const struct stat &st)
    {
        others &= st.st_mode & 077;
        if (!hasGroup) {
            hasGroup = true;
            group = st.st_gid;
        }
    }
};

// As private as the file at `path`, its links followed; no limit where
// there is no plain file.
Privacy privacyOf(const QByteArray &path)
{
    Privacy p;
    struct stat st;
    if (!path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        p.narrowTo(st);
    return p;
}

// Gives the file open as `fd` the group `p` asks for, where this user may;
// where not, its group gets none of the permissions, which would open the
// file to another group than the one asked for. Returns `mode` so changed.
mode_t settleGroup(int fd, const Privacy &p, mode_t mode)
{
    return p.hasGroup ? giveGroup(fd, p.group, mode) : mode;
}

// Narrows the mode and group of a file that stays (one rewritten in place)
// to `p`, where this user may change them; a file of someone else's keeps
// what it has.
void narrowKept(int fd, const Privacy &p)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())
        return;
    const mode_t mode = settleGroup(fd, p, p.narrowed(st.st_mode & 07777));
    if (mode != (st.st_mode & 07777))
        ::fchmod(fd, mode);
}

// A new, empty temporary file "<base>.XXXXXX.tmp" in `folder`, locked
// before any other write can see its name, and no more open than `p` from
// its making on. False with errno set.
bool makeTemporary(const QByteArray &folder, const QByteArray &base, Fd *fd, QByteArray *path,
                   const Privacy &p)
{
    const mode_t mode = p.narrowed(0666 & ~processUmask());
#ifdef O_TMPFILE
    if (testing::namedTemporaries)
        errno = EOPNOTSUPP;
    else
        fd->reset(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd->ok()) {
        if (::flock(fd->fd, LOCK_EX) != 0)
            return false;
        // Before it has a name that others may open it by.
        const mode_t settled = settleGroup(fd->fd, p, mode);
        if (settled != mode && ::fchmod(fd->fd, settled) != 0)
            return false;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd->fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            *path = folder + '/' + base + '.' + randomPart() + ".tmp";
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path->constData(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            if (errno == ENOENT
                && ::linkat(fd->fd, "", AT_FDCWD, path->constData(), AT_EMPTY_PATH) == 0)
                return true;
            if (errno != EEXIST)
                break;
        }
        // No way to name the unnamed file here (no /proc, say): a named
        // one is made instead.
        fd->reset();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // Only a file system without unnamed files goes on with named ones.
        return false;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = folder + '/' + base + ".XXXXXX.tmp";
        fd->reset(::mkostemps(name.data(), 4, O_CLOEXEC));
        if (!fd->ok())
            return false;
        *path = name;
        if (::flock(fd->fd, LOCK_EX) != 0)
            return false;
        // Between its making and its lock another write may have taken the
        // file for a left-over one; then make another.
        struct stat held, named;
        if (::fstat(fd->fd, &held) == 0 && held.st_nlink > 0 && ::lstat(name.constData(), &named) == 0
            && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
            // Made for this user alone; opened up only as far as `p` allows.
            ::fchmod(fd->fd, settleGroup(fd->fd, p, mode));
            return true;
        }
    }
    errno = EEXIST;
    return false;
}

struct Target {
    QByteArray path;  // the file at the end of the links
    bool exists = false;
    struct stat st {};
};

// Follows `name` through its links, as the system would, to the file that
// is to be replaced.
bool resolveTarget(const QByteArray &name, Target *t, WriteResult *r)
{
    QByteArray current = name;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0) {
            const int e = errno;
            // No file yet: this write creates it. A link to nothing is not
            // followed into a new file: the link may just be broken.
            if (e == ENOENT && hops == 0) {
                t->path = current;
                return true;
            }
            r->step = WriteStep::Resolve;
            r->errnum = e;
            r->path = shown(current);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            t->path = current;
            t->exists = true;
            t->st = st;
            return true;
        }
        if (hops >= 40) {
            r->step = WriteStep::Resolve;
            r->errnum = ELOOP;
            r->path = shown(name);
            return false;
        }
        QByteArray link;
        if (!readLink(current, &link)) {
            r->step = WriteStep::Resolve;
            r->errnum = errno;
            r->path = shown(current);
            return false;
        }
        current = cleanPath(link.startsWith('/') ? link : folderOf(current) + '/' + link);
    }
}

WriteResult fail(WriteStep step, int errnum, const QByteArray &path)
{
    WriteResult r;
    r.step = step;
    r.errnum = errnum;
    r.path = shown(path);
    return r;
}

// Some network and FUSE file systems cannot sync a folder at all and say
// so with EINVAL or ENOTSUP; that is no failure to report.
bool syncFolder(const QByteArray &folder)
{
    int e = injected(WriteStep::FolderSync);
    if (!e) {
        Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.ok() || ::fsync(dir.fd) != 0)
            e = errno;
    }
    if (e == 0 || e == EINVAL || e == ENOTSUP || e == EOPNOTSUPP)
        return true;
    errno = e;
    return false;
}

// The names of the extended attributes at `path` (the ACL among them), or
// false with errno set.
bool attributeNames(const QByteArray &path, QList<QByteArray> *names)
{
    names->clear();
    QByteArray list;
    for (;;) {
        const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP || errno == EOPNOTSUPP; // none on this file system
        list.resize(qsizetype(size));
        const ssize_t n = ::listxattr(path.constData(), list.data(), size_t(list.size()));
        if (n >= 0) {
            list.truncate(qsizetype(n));
            break;
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return false;
    }
    for (const QByteArray &name : list.split('\0'))
        if (!name.isEmpty())
            names->append(name);
    return true;
}

// Gives the file open as `to` every extended attribute of the file at
// `from`, and takes from it those the old file lacks (an ACL inherited from
// the folder, say). False with errno set when one cannot be copied.
bool copyAttributes(const QByteArray &from, int to)
{
    if (const int e = injected(WriteStep::Attributes)) {
        errno = e;
        return false;
    }
    QList<QByteArray> names;
    if (!attributeNames(from, &names))
        return false;
    for (const QByteArray &name : names) {
        QByteArray value;
        ssize_t n = -1;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const ssize_t size = ::getxattr(from.constData(), name.constData(), nullptr, 0);
            if (size < 0)
                return false;
            value.resize(qsizetype(size));
            n = ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
            if (n >= 0 || errno != ERANGE)
                break;
        }
        if (n < 0)
            return false;
        value.truncate(qsizetype(n));
        // One the new file already has (a security label given to every
        // new file, say) need not be set, which this user may not do.
        QByteArray there(value.size(), Qt::Uninitialized);
        if (::fgetxattr(to, name.constData(), there.data(), size_t(there.size())) == n && there == value)
            continue;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(n), 0) != 0)
            return false;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(to);
    QList<QByteArray> extra;
    if (attributeNames(self, &extra)) {
        for (const QByteArray &name : extra)
            if (!names.contains(name) && ::fremovexattr(to, name.constData()) != 0 && errno != ENODATA)
                return false;
    }
    return true;
}

// The backup kept by a link or a copy is made under a temporary name and
// renamed into place, so a crash leaves the old backup or the new one,
// whole. The caller holds a shared lock on the old file, which keeps other
// writes from clearing a new name of it away, and has cleared left-over
// names of its own before taking it. On failure `failedOn` names the file
// the failed step worked on: the old file where it could not be read, else
// the backup.

// Renames the backup made as `temp` into place; a temporary file that
// cannot be is removed.
bool putBackupInPlace(const QByteArray &temp, const QByteArray &backup, int *errnum)
{
    if (::rename(temp.constData(), backup.constData()) != 0) {
        *errnum = errno;
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// A synced copy of the old file as a temporary file beside the backup, no
// more open than the old file.
bool copyToTemporary(const Target &target, int heldFd, const QByteArray &backup, QByteArray *temp, int *errnum,
                     QByteArray *failedOn)
{
    QByteArray old;
    Fd duplicate;
    if (::lseek(heldFd, 0, SEEK_SET) != 0 || !readAll(heldFd, &old, target.st.st_size)) {
        *errnum = errno;
        *failedOn = target.path;
        return false;
    }
    Privacy p;
    p.narrowTo(target.st);
    if (!makeTemporary(folderOf(backup), baseOf(backup), &duplicate, temp, p)) {
        *errnum = errno;
        return false;
    }
    ::fchmod(duplicate.fd, settleGroup(duplicate.fd, p, target.st.st_mode & 07777));
    if (!writeAll(duplicate.fd, old) || !syncFd(duplicate.fd)) {
        *errnum = errno;
        ::unlink(temp->constData());
        return false;
    }
    return true;
}

// The backup as a second name of the old file, which the rename of the new
// file then leaves to it alone; a copy where the file system has no hard
// links, or where the backup lies on another one.
bool backupByLink(const Target &target, int heldFd, const QByteArray &backup, int *errnum, QByteArray *failedOn)
{
    *failedOn = backup;
    if (const int e = injected(WriteStep::Backup)) {
        *errnum = e;
        return false;
    }
    // A save killed between the backup's rename and its own leaves both
    // names on one file. That file is the backup already; and a rename
    // between two names of one file would do nothing and leave the
    // temporary name behind.
    // (The file now at the name, which another write may have replaced
    // since this one began.)
    struct stat kept, now;
    if (::fstat(heldFd, &now) == 0 && ::lstat(backup.constData(), &kept) == 0 && kept.st_dev == now.st_dev
        && kept.st_ino == now.st_ino)
        return true;
    const QByteArray folder = folderOf(backup), base = baseOf(backup);
    QByteArray temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + '/' + base + '.' + randomPart() + ".tmp";
        if (::link(target.path.constData(), temp.constData()) == 0)
            return putBackupInPlace(temp, backup, errnum);
        if (errno != EEXIST)
            break;
    }
    // Another file system, or one without hard links: a copy.
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
        *errnum = errno;
        return false;
    }
    return copyToTemporary(target, heldFd, backup, &temp, errnum, failedOn)
        && putBackupInPlace(temp, backup, errnum);
}

// The backup as a copy of the old file, for a file about to be rewritten in
// place: a second name of it would take the new bytes along.
bool backupByCopy(const Target &target, int heldFd, const QByteArray &backup, int *errnum, QByteArray *failedOn)
{
    *failedOn = backup;
    if (const int e = injected(WriteStep::Backup)) {
        *errnum = e;
        return false;
    }
    QByteArray temp;
    return copyToTemporary(target, heldFd, backup, &temp, errnum, failedOn)
        && putBackupInPlace(temp, backup, errnum);
}

bool roomFor(int fd, const struct stat &st, qint64 size);

// Where the folder takes no new name, the backup is kept by rewriting the
// file at its name with the old file's bytes: only a plain file of one name
// that may be written, and never through a link. Its mode and group are
// narrowed to the old file's where they are more open.
bool backupInPlace(const Target &target, int heldFd, const QByteArray &backup, int *errnum,
                   QByteArray *failedOn)
{
    *failedOn = backup;
    if (const int e = injected(WriteStep::Backup)) {
        *errnum = e;
        return false;
    }
    Fd fd(::open(backup.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd.ok()) {
        *errnum = errno == ELOOP || errno == ENXIO ? notARegularFile : errno;
        return false;
    }
    if (::fstat(fd.fd, &st) != 0) {
        *errnum = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *errnum = S_ISDIR(st.st_mode) ? EISDIR : notARegularFile;
        return false;
    }
    // Another name of it would change along; and a backup that is the
    // file itself (left by a save cut short) would take the new bytes.
    if (st.st_nlink != 1 || (st.st_dev == target.st.st_dev && st.st_ino == target.st.st_ino)) {
        *errnum = EMLINK;
        return false;
    }
    QByteArray old;
    if (::lseek(heldFd, 0, SEEK_SET) != 0 || !readAll(heldFd, &old, target.st.st_size)) {
        *errnum = errno;
        *failedOn = target.path;
        return false;
    }
    if (!roomFor(fd.fd, st, old.size()) || !writeAll(fd.fd, old) || ::ftruncate(fd.fd, off_t(old.size())) != 0
        || !syncFd(fd.fd)) {
        *errnum = errno;
        return false;
    }
    Privacy p;
    p.narrowTo(target.st);
    narrowKept(fd.fd, p);
    return true;
}

// Is there room for `size` bytes in the file open as `fd`, which holds
// `st` now? Asked of the file system first (a reservation, so that the
// write cannot run out of room), else its free space is looked at.
// False with errno set when the bytes do not fit.
bool roomFor(int fd, const struct stat &st, qint64 size)
{
    if (size <= st.st_size)
        return true;
    // Beyond the end, without making the file longer: a write that then
    // fails at its first byte has not changed the file.
    const int reserved = testing::noReservation ? EOPNOTSUPP
        : ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0 ? 0 : errno;
    if (reserved == 0)
        return true;
    if (reserved == ENOSPC || reserved == EDQUOT || reserved == EFBIG) {
        errno = reserved;
        return false;
    }
    struct statvfs fs;
    if (::fstatvfs(fd, &fs) != 0 || fs.f_frsize == 0)
        return true; // nothing known: the write is tried
    // Root may use the blocks kept back for it.
    const quint64 unit = fs.f_frsize;
    const quint64 free = quint64(::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * unit;
    const quint64 held = quint64(st.st_blocks) * 512;
    const quint64 needed = (quint64(size) + unit - 1) / unit * unit;
    if (needed > held && needed - held > free) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// The file itself is rewritten: where the folder takes no new file, or
// where a new file could not keep every name, the owner or an attribute of
// the old one. A full disk is found before anything is written, so it
// leaves the old file as it was; a write that fails later has damaged the
// file, and the result says so.
WriteResult writeInPlace(const Target &target, const QByteArray &bytes, WriteResult r, const Privacy &p)
{
    r.inPlace = true;
    const auto failed = [&r, &target](WriteStep step, int e, bool damaged = false) {
        r.step = step;
        r.errnum = e;
        r.path = shown(target.path);
        r.damaged = damaged;
        return r;
    };
    Fd fd(::open(target.path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok())
        return failed(WriteStep::Create, errno);
    struct stat st;
    if (::fstat(fd.fd, &st) != 0)
        return failed(WriteStep::Create, errno);
    if (!S_ISREG(st.st_mode))
        return failed(WriteStep::Permission, notARegularFile);
    // Before the new bytes are in it.
    narrowKept(fd.fd, p);
    if (!roomFor(fd.fd, st, bytes.size()))
        return failed(WriteStep::Write, errno);
    // A test's fault strikes half-way, where a real one does the damage.
    qsizetype done = 0;
    const qsizetype half = bytes.size() / 2;
    bool ok = writeAll(fd.fd, QByteArrayView(bytes).first(half), &done);
    if (ok) {
        if (const int e = injected(WriteStep::Write)) {
            errno = e;
            ok = false;
        }
    }
    ok = ok && writeAll(fd.fd, QByteArrayView(bytes).sliced(half), &done);
    if (!ok)
        return failed(WriteStep::Write, errno, done > 0);
    if (::ftruncate(fd.fd, off_t(bytes.size())) != 0)
        return failed(WriteStep::Write, errno, bytes.size() < st.st_size || done > 0);
    if (testing::beforeSync)
        testing::beforeSync(shown(target.path));
    // What the file holds now, also when the sync fails: it is the new text
    // as far as any reader sees, only perhaps not yet on the disk.
    if (::fstat(fd.fd, &st) == 0)
        fillState(&r.written, st);
    r.written.readable = true;
    r.written.hash = contentHash(bytes);
    if (!syncFd(fd.fd))
        return failed(WriteStep::Sync, errno);
    return r;
}

// One write, as it goes: the file it replaces, how private what it makes is
// to be, where the old file is to be kept, and what it has done so far.
struct Write {
    explicit Write(const QByteArray &b) : bytes(b) {}
    const QByteArray &bytes;
    Target target;
    Privacy privacy;
    QByteArray backup; // empty where none is asked for or there is no old file
    Fd held;           // the old file, locked while its backup is made
    WriteResult r;
};

// The ways a write replaces the file.
enum class Strategy {
    Rename,         // a new file takes the old one's place
    InPlace,        // the old file is rewritten: it keeps its names, owner and attributes
    InClosedFolder, // the same, where the folder takes no new file at all
};

// The ways the old file is kept as the backup.
enum class Backup {
    None,    // none asked for, or no old file
    Link,    // a second name of it (a copy where there can be none)
    Copy,    // a copy
    InPlace, // the file at the backup's name rewritten with the old bytes
};

// Which backup goes with each way: a file replaced by a rename may leave
// the backup a second name of itself; a file rewritten may not, or the
// backup would take the new bytes along; and a folder that takes no new file
// takes no new backup either.
Backup backupFor(const Write &w, Strategy s)
{
    if (w.backup.isEmpty())
        return Backup::None;
    switch (s) {
    case Strategy::Rename:
        return Backup::Link;
    case Strategy::InPlace:
        return Backup::Copy;
    case Strategy::InClosedFolder:
        break;
    }
    return Backup::InPlace;
}

// Keeps the old file, open and locked as `w.held`, as the backup `how`
// says; false with the reason and the file it concerns.
bool keepAs(Backup how, const Write &w, int *errnum, QByteArray *failedOn)
{
    switch (how) {
    case Backup::Link:
        return backupByLink(w.target, w.held.fd, w.backup, errnum, failedOn);
    case Backup::Copy:
        return backupByCopy(w.target, w.held.fd, w.backup, errnum, failedOn);
    case Backup::InPlace:
        return backupInPlace(w.target, w.held.fd, w.backup, errnum, failedOn);
    case Backup::None:
        break;
    }
    return true;
}

// Keeps the old file as the backup `how` says, and tells in the result how
// that went: a backup that cannot be kept is said, and the write goes on.
void keepOldFile(Write &w, Backup how)
{
    if (how == Backup::None)
        return;
    struct stat there;
    const bool backupThere = ::lstat(w.backup.constData(), &there) == 0;
    // A folder that takes no new name cannot take a first backup either;
    // that is no loss to tell of.
    if (how == Backup::InPlace && !backupThere && errno == ENOENT)
        return;
    // Before the lock below, which would keep a left-over new name of this
    // same file from being cleared.
    if (how != Backup::InPlace)
        clearAbandoned(folderOf(w.backup), baseOf(w.backup));
    w.held.reset(::open(w.target.path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    int e = 0;
    QByteArray failedOn = w.target.path; // the old file, which the backup is read from
    if (!w.held.ok() || ::flock(w.held.fd, LOCK_SH) != 0 || !keepAs(how, w, &e, &failedOn)) {
        w.r.backupErrnum = e ? e : errno;
        w.r.backupPath = shown(failedOn);
        // What lies at the backup's name is of an earlier write, unless it
        // is the file itself, which takes the new bytes.
        w.r.backupStale = ::lstat(w.backup.constData(), &there) == 0 && S_ISREG(there.st_mode)
            && !(there.st_dev == w.target.st.st_dev && there.st_ino == w.target.st.st_ino);
    } else {
        w.r.backupKept = true;
        w.r.backupErrnum = 0;
        w.r.backupPath.clear();
        w.r.backupStale = false;
    }
}

// The old file is rewritten, with a copy of it kept as the backup; where
// the backup's folder takes no copy, the backup there is rewritten first,
// as the file is.
WriteResult rewriteInPlace(Write &w)
{
    keepOldFile(w, backupFor(w, Strategy::InPlace));
    if (!w.r.backupKept && (w.r.backupErrnum == EACCES || w.r.backupErrnum == EPERM)
        && w.r.backupPath == shown(w.backup))
        keepOldFile(w, backupFor(w, Strategy::InClosedFolder));
    return writeInPlace(w.target, w.bytes, w.r, w.privacy);
}

// The folder takes no new file, nor a new backup beside it: the backup
// there is rewritten first, then the file, both in place.
WriteResult rewriteInClosedFolder(Write &w)
{
    keepOldFile(w, backupFor(w, Strategy::InClosedFolder));
    return writeInPlace(w.target, w.bytes, w.r, w.privacy);
}

// A failure after the temporary file was made: it goes, and the result
// keeps what became of the backup.
WriteResult failTemporary(const Write &w, const QByteArray &temp, WriteStep step, int errnum)
{
    ::unlink(temp.constData());
    WriteResult f = fail(step, errnum, w.target.path);
    f.backupKept = w.r.backupKept;
    f.backupErrnum = w.r.backupErrnum;
    f.backupPath = w.r.backupPath;
    f.backupStale = w.r.backupStale;
    return f;
}

// Makes the new file open as `fd` the old one's heir: same owner, group,
// mode (no more open than asked) and attributes. False where it cannot be.
bool makeHeir(const Write &w, int fd)
{
    const struct stat &old = w.target.st;
    const bool owner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
    if ((!owner && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        || ::fchmod(fd, w.privacy.narrowed(old.st_mode & 07777)) != 0 || !copyAttributes(w.target.path, fd))
        return false;
    // After the attributes: an ACL copied along sets the group's bits.
    narrowKept(fd, w.privacy);
    return true;
}

// The new bytes go to a temporary file of this write's own, synced, which
// is renamed over the old file once the backup is kept; then the folder is
// synced. Where the folder takes no new file, or the new file cannot be the
// old one's heir, the old file is rewritten instead.
WriteResult replaceByRename(Write &w)
{
    const QByteArray folder = folderOf(w.target.path), base = baseOf(w.target.path);
    clearAbandoned(folder, base);
    Fd fd;
    QByteArray temp;
    int made = injected(WriteStep::Create);
    if (!made && !makeTemporary(folder, base, &fd, &temp, w.privacy))
        made = errno;
    if (made) {
        if (w.target.exists && (made == EACCES || made == EPERM))
            return rewriteInClosedFolder(w);
        return fail(WriteStep::Create, made, w.target.path);
    }
    if (w.target.exists && !makeHeir(w, fd.fd)) {
        ::unlink(temp.constData());
        fd.reset();
        return rewriteInPlace(w);
    }
    // A full disk shows in the write or, on some file systems, only when
    // the data reaches the disk; both leave the old file in place.
    int wrote = injected(WriteStep::Write);
    if (!wrote && !writeAll(fd.fd, w.bytes))
        wrote = errno;
    if (wrote)
        return failTemporary(w, temp, WriteStep::Write, wrote);
    if (testing::beforeSync)
        testing::beforeSync(shown(temp));
    if (!syncFd(fd.fd))
        return failTemporary(w, temp, WriteStep::Sync, errno);

    keepOldFile(w, backupFor(w, Strategy::Rename));
    int renamed = injected(WriteStep::Rename);
    if (!renamed && ::rename(temp.constData(), w.target.path.constData()) != 0)
        renamed = errno;
    if (renamed)
        return failTemporary(w, temp, WriteStep::Rename, renamed);

    // The file holds the new bytes from here on, whatever follows.
    WriteResult &r = w.r;
    struct stat st;
    if (::fstat(fd.fd, &st) == 0)
        fillState(&r.written, st);
    r.written.readable = true;
    r.written.hash = contentHash(w.bytes);
    // Without this the old name may come back after a power cut.
    if (!syncFolder(folder)) {
        r.folderSyncErrnum = errno;
        r.folderPath = shown(folder);
    } else if (!w.backup.isEmpty() && r.backupKept && folderOf(w.backup) != folder
               && !syncFolder(folderOf(w.backup))) {
        r.folderSyncErrnum = errno;
        r.folderPath = shown(folderOf(w.backup));
    }
    return r;
}

// A save killed while keeping its backup leaves the file a second name
// under a temporary one. Cleared before the choice, it must not turn this
// write into a rewrite, which a second kill would leave half done.
void clearNameOfKilledBackup(Write &w)
{
    if (!w.target.exists || w.target.st.st_nlink <= 1 || w.backup.isEmpty())
        return;
    clearAbandoned(folderOf(w.backup), baseOf(w.backup));
    struct stat now;
    if (::lstat(w.target.path.constData(), &now) == 0 && now.st_dev == w.target.st.st_dev
        && now.st_ino == w.target.st.st_ino)
        w.target.st.st_nlink = now.st_nlink;
}

// A file with names besides this one (and besides its own backup, left by
// a save cut short) keeps them all only when it is rewritten; any other is
// replaced. (InClosedFolder is never chosen here: see writeFileAtomic.)
Strategy chooseStrategy(const Write &w)
{
    if (!w.target.exists || w.target.st.st_nlink <= 1)
        return Strategy::Rename;
    struct stat kept;
    const bool backupIsLink = !w.backup.isEmpty() && ::lstat(w.backup.constData(), &kept) == 0
        && kept.st_dev == w.target.st.st_dev && kept.st_ino == w.target.st.st_ino;
    return w.target.st.st_nlink > (backupIsLink ? 2u : 1u) ? Strategy::InPlace : Strategy::Rename;
}

// Finds the file the write replaces: through the links to it, or with
// AtLink::Replace the name itself, a link there taken for no file.
bool findTarget(const QByteArray &named, AtLink atLink, Target *t, WriteResult *r)
{
    if (atLink == AtLink::Follow)
        return resolveTarget(named, t, r);
    t->path = named;
    struct stat st;
    if (::lstat(named.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            t->exists = true;
            t->st = st;
        }
    } else if (errno != ENOENT) {
        *r = fail(WriteStep::Resolve, errno, named);
        return false;
    }
    return true;
}

} // namespace

WriteResult writeFileAtomic(const QString &name, const QByteArray &bytes, const QString &backupName,
                            const QString &privateAs, AtLink atLink)
{
    Write w(bytes);
    // The name as it is given: a relative one is found from the working
    // folder by its bytes, which no text of the folder's path need hold.
    if (!findTarget(QFile::encodeName(name), atLink, &w.target, &w.r))
        return w.r;
    const Target &target = w.target;
    if (target.exists) {
        if (S_ISDIR(target.st.st_mode))
            return fail(WriteStep::Permission, EISDIR, target.path);
        if (!S_ISREG(target.st.st_mode))
            return fail(WriteStep::Permission, notARegularFile, target.path);
        // A rename would replace a write-protected file all the same.
        if (::access(target.path.constData(), W_OK) != 0)
            return fail(WriteStep::Permission, errno, target.path);
    }
    // No more open than the file named, nor than the file replaced.
    w.privacy = privacyOf(privateAs.isEmpty() ? QByteArray() : QFile::encodeName(privateAs));
    if (target.exists)
        w.privacy.narrowTo(target.st);
    if (target.exists && !backupName.isEmpty())
        w.backup = QFile::encodeName(backupName);

    clearNameOfKilledBackup(w);
    // A folder that takes no new file is found only by trying to make one:
    // replaceByRename() turns to rewriteInClosedFolder() then.
    return chooseStrategy(w) == Strategy::InPlace ? rewriteInPlace(w) : replaceByRename(w);
}

} // namespace textio
