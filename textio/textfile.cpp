#include "textio/textfile.h"

#include <QHashFunctions>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textio {

QStringList splitLines(QStringView text, bool lfEnds)
{
    QStringList lines;
    const qsizetype n = text.size();
    // Searched for with indexOf, which is far quicker than a look at every
    // character; each position is looked for again only once passed.
    qsizetype cr = text.indexOf(u'\r');
    qsizetype lf = lfEnds ? text.indexOf(u'\n') : -1;
    qsizetype start = 0;
    while (cr >= 0 || lf >= 0) {
        const qsizetype end = cr < 0 ? lf : lf < 0 ? cr : qMin(cr, lf);
        lines.append(text.sliced(start, end - start).toString());
        start = end + 1;
        if (end == cr && start < n && text[start] == u'\n')
            ++start;
        if (cr >= 0 && cr < start)
            cr = text.indexOf(u'\r', start);
        if (lf >= 0 && lf < start)
            lf = text.indexOf(u'\n', start);
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

QStringList splitLines(const QString &text)
{
    return splitLines(text, !text.contains(u'\r'));
}

namespace testing {
void (*beforeSync)(const QString &tempPath) = nullptr;
bool namedTemporaries = false;
} // namespace testing

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
    bool ok() const { return fd >= 0; }
};

qint64 mtimeNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void fillState(FileState *state, const struct stat &st)
{
    state->exists = true;
    state->device = quint64(st.st_dev);
    state->inode = quint64(st.st_ino);
    state->size = qint64(st.st_size);
    state->mtimeNs = mtimeNs(st);
    state->ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// A fingerprint of a file's bytes, to tell a changed file from the one read
// before: Qt's fast hash, chained over pieces of a fixed size, so that a
// file read in pieces and the same bytes in memory give the same value. (A
// cryptographic hash took longer than the whole rest of reading the
// catalogue at start; nobody forges a collision against their own file.)
constexpr qsizetype hashPiece = 64 * 1024;

quint64 contentHash(const char *data, qsizetype size, quint64 seed = 0)
{
    size_t h = size_t(seed);
    for (qsizetype i = 0; i < size; i += hashPiece)
        h = qHashBits(data + i, size_t(qMin(hashPiece, size - i)), h);
    return quint64(h);
}

quint64 contentHash(const QByteArray &bytes)
{
    return contentHash(bytes.constData(), bytes.size());
}

// Reads what is left of `fd`, up to `limit` bytes; false with errno set on
// a failed read. `more` tells whether anything follows the limit.
bool readAll(int fd, QByteArray *bytes, qint64 sizeHint, qint64 limit = std::numeric_limits<qint64>::max(),
             bool *more = nullptr)
{
    bytes->clear();
    bytes->reserve(qMin(qMax<qint64>(sizeHint, 0), limit) + 1);
    char buffer[65536];
    if (more)
        *more = false;
    for (;;) {
        if (bytes->size() >= limit) {
            // One byte more tells whether the file goes on.
            ssize_t n;
            do
                n = ::read(fd, buffer, 1);
            while (n < 0 && errno == EINTR);
            if (n < 0)
                return false;
            if (more)
                *more = n > 0;
            return true;
        }
        const ssize_t n = ::read(fd, buffer, size_t(qMin<qint64>(sizeof buffer, limit - bytes->size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, qsizetype(n));
    }
}

// Writes all of `bytes` to `fd`, however the system splits the writes.
// A write that takes nothing counts as a full disk.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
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
    }
    return true;
}

bool syncFd(int fd)
{
    int rc;
    do
        rc = ::fdatasync(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString shown(const QByteArray &path)
{
    return QFile::decodeName(path);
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

// A new, empty temporary file "<base>.XXXXXX.tmp" in `folder`, locked
// before any other write can see its name. False with errno set.
bool makeTemporary(const QByteArray &folder, const QByteArray &base, Fd *fd, QByteArray *path)
{
#ifdef O_TMPFILE
    if (testing::namedTemporaries)
        errno = EOPNOTSUPP;
    else
        fd->reset(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd->ok()) {
        if (::flock(fd->fd, LOCK_EX) != 0)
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
    const mode_t mask = ::umask(0);
    ::umask(mask);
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
            ::fchmod(fd->fd, 0666 & ~mask);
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
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (n < 0 || n >= link.size()) {
            r->step = WriteStep::Resolve;
            r->errnum = n < 0 ? errno : ENAMETOOLONG;
            r->path = shown(current);
            return false;
        }
        link.truncate(n);
        current = link.startsWith('/') ? link : folderOf(current) + '/' + link;
        current = QFile::encodeName(QDir::cleanPath(QFile::decodeName(current)));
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

bool syncFolder(const QByteArray &folder)
{
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.ok() && ::fsync(dir.fd) == 0;
}

// Keeps the file at `target` as `backup`: a new name for it (or a copy)
// made under a temporary name and renamed into place, so a crash leaves
// the old backup or the new one, whole. The caller holds a shared lock on
// the file, which keeps other writes from clearing the new name away, and
// has cleared left-over names of its own before taking it.
bool keepBackup(const Target &target, int heldFd, const QByteArray &backup, int *errnum)
{
    const QByteArray folder = folderOf(backup), base = baseOf(backup);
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
    QByteArray temp;
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
        temp = folder + '/' + base + '.' + randomPart() + ".tmp";
        if (::link(target.path.constData(), temp.constData()) == 0) {
            linked = true;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!linked) {
        // Another file system, or one without hard links: a copy.
        if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
            *errnum = errno;
            return false;
        }
        QByteArray old;
        Fd copy;
        if (::lseek(heldFd, 0, SEEK_SET) != 0 || !readAll(heldFd, &old, target.st.st_size)
            || !makeTemporary(folder, base, &copy, &temp)) {
            *errnum = errno;
            return false;
        }
        ::fchmod(copy.fd, target.st.st_mode & 07777);
        if (!writeAll(copy.fd, old) || !syncFd(copy.fd)) {
            *errnum = errno;
            ::unlink(temp.constData());
            return false;
        }
    }
    if (::rename(temp.constData(), backup.constData()) != 0) {
        *errnum = errno;
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// The folder takes no new file: the file itself is rewritten. Room for the
// new bytes is asked for first, so a full disk leaves the old file as it was.
WriteResult writeInPlace(const Target &target, const QByteArray &bytes)
{
    Fd fd(::open(target.path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok())
        return fail(WriteStep::Create, errno, target.path);
    struct stat st;
    if (::fstat(fd.fd, &st) != 0)
        return fail(WriteStep::Create, errno, target.path);
    if (!S_ISREG(st.st_mode))
        return fail(WriteStep::Permission, notARegularFile, target.path);
    if (bytes.size() > st.st_size && ::fallocate(fd.fd, 0, 0, off_t(bytes.size())) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return fail(WriteStep::Write, errno, target.path);
    if (!writeAll(fd.fd, bytes) || ::ftruncate(fd.fd, off_t(bytes.size())) != 0)
        return fail(WriteStep::Write, errno, target.path);
    if (testing::beforeSync)
        testing::beforeSync(shown(target.path));
    if (!syncFd(fd.fd))
        return fail(WriteStep::Sync, errno, target.path);
    WriteResult r;
    r.inPlace = true;
    if (::fstat(fd.fd, &st) == 0)
        fillState(&r.written, st);
    r.written.readable = true;
    r.written.hash = contentHash(bytes);
    return r;
}

} // namespace

ReadStatus readFile(const QString &name, QByteArray *bytes, int *errnum, FileState *state, qint64 limit,
                    bool *cut)
{
    if (cut)
        *cut = false;
    bytes->clear();
    FileState scratch;
    FileState *s = state ? state : &scratch;
    *s = FileState();
    int scratchErr = 0;
    int *e = errnum ? errnum : &scratchErr;
    *e = 0;
    const QByteArray path = QFile::encodeName(name);
    // Not blocking: a pipe at the name would wait for a writer for ever.
    Fd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd.ok()) {
        *e = errno;
        if (*e == ENOENT)
            return ReadStatus::Missing;
        if (::stat(path.constData(), &st) == 0)
            fillState(s, st);
        else
            s->exists = true;
        return ReadStatus::Unreadable;
    }
    if (::fstat(fd.fd, &st) != 0) {
        *e = errno;
        s->exists = true;
        return ReadStatus::Unreadable;
    }
    fillState(s, st);
    if (!S_ISREG(st.st_mode)) {
        *e = S_ISDIR(st.st_mode) ? EISDIR : notARegularFile;
        return ReadStatus::Unreadable;
    }
    if (!readAll(fd.fd, bytes, st.st_size, limit, cut)) {
        *e = errno;
        bytes->clear();
        return ReadStatus::Unreadable;
    }
    s->readable = true;
    s->hash = contentHash(*bytes);
    s->hashed = limit;
    return ReadStatus::Ok;
}

ReadStatus openForReading(const QString &name, QFile *file, int *errnum, FileState *state)
{
    *state = FileState();
    *errnum = 0;
    const QByteArray path = QFile::encodeName(name);
    // Not blocking: a pipe at the name would wait for a writer for ever.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        *errnum = errno;
        if (*errnum == ENOENT)
            return ReadStatus::Missing;
        if (::stat(path.constData(), &st) == 0)
            fillState(state, st);
        else
            state->exists = true;
        return ReadStatus::Unreadable;
    }
    if (::fstat(fd, &st) != 0) {
        *errnum = errno;
        state->exists = true;
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    fillState(state, st);
    if (!S_ISREG(st.st_mode)) {
        *errnum = S_ISDIR(st.st_mode) ? EISDIR : notARegularFile;
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *errnum = EIO;
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool hashFile(QFile &file, FileState *state, qint64 limit)
{
    if (!file.seek(0))
        return false;
    // Whole pieces, as contentHash takes them; only the last may be short.
    QByteArray piece(hashPiece, Qt::Uninitialized);
    quint64 h = 0;
    qint64 left = limit;
    while (left > 0) {
        const qsizetype want = qsizetype(qMin<qint64>(hashPiece, left));
        qsizetype got = 0;
        while (got < want) {
            const qint64 n = file.read(piece.data() + got, want - got);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            got += qsizetype(n);
        }
        if (got == 0)
            break;
        h = contentHash(piece.constData(), got, h);
        left -= got;
        if (got < want)
            break;
    }
    state->readable = true;
    state->hash = h;
    state->hashed = limit;
    return true;
}

FileState fileState(const QString &name, const FileState *known)
{
    // Read in pieces, not whole: the file may be of any size.
    QFile file;
    FileState state;
    int errnum = 0;
    if (openForReading(name, &file, &errnum, &state) != ReadStatus::Ok)
        return state;
    if (!known) {
        hashFile(file, &state);
        return state;
    }
    const bool same = known->exists && state.device == known->device && state.inode == known->inode
        && state.size == known->size && state.mtimeNs == known->mtimeNs && state.ctimeNs == known->ctimeNs;
    if (same)
        hashFile(file, &state, known->hashed);
    return state;
}

WriteResult writeFileAtomic(const QString &name, const QByteArray &bytes, const QString &backupName)
{
    const QByteArray named = QFile::encodeName(QFileInfo(name).absoluteFilePath());
    Target target;
    WriteResult r;
    if (!resolveTarget(named, &target, &r))
        return r;
    if (target.exists) {
        if (S_ISDIR(target.st.st_mode))
            return fail(WriteStep::Permission, EISDIR, target.path);
        if (!S_ISREG(target.st.st_mode))
            return fail(WriteStep::Permission, notARegularFile, target.path);
        // A rename would replace a write-protected file all the same.
        if (::access(target.path.constData(), W_OK) != 0)
            return fail(WriteStep::Permission, errno, target.path);
    }

    const QByteArray folder = folderOf(target.path), base = baseOf(target.path);
    clearAbandoned(folder, base);
    Fd fd;
    QByteArray temp;
    if (!makeTemporary(folder, base, &fd, &temp)) {
        const int e = errno;
        if (target.exists && (e == EACCES || e == EPERM))
            return writeInPlace(target, bytes);
        return fail(WriteStep::Create, e, target.path);
    }
    auto failTemp = [&](WriteStep step, int e, const QByteArray &path) {
        ::unlink(temp.constData());
        return fail(step, e, path);
    };
    if (target.exists) {
        // The new file is the old one's heir: same owner where this user may
        // give it, same mode.
        if (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid())
            (void)::fchown(fd.fd, target.st.st_uid, target.st.st_gid);
        if (::fchmod(fd.fd, target.st.st_mode & 07777) != 0)
            return failTemp(WriteStep::Create, errno, temp);
    }
    // A full disk shows in the write or, on some file systems, only when
    // the data reaches the disk; both leave the old file in place.
    if (!writeAll(fd.fd, bytes))
        return failTemp(WriteStep::Write, errno, target.path);
    if (testing::beforeSync)
        testing::beforeSync(shown(temp));
    if (!syncFd(fd.fd))
        return failTemp(WriteStep::Sync, errno, target.path);

    Fd held;
    QByteArray backup;
    if (target.exists && !backupName.isEmpty()) {
        backup = QFile::encodeName(QFileInfo(backupName).absoluteFilePath());
        // Before the lock below, which would keep a left-over new name of
        // this same file from being cleared.
        clearAbandoned(folderOf(backup), baseOf(backup));
        held.reset(::open(target.path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        int e = 0;
        if (!held.ok() || ::flock(held.fd, LOCK_SH) != 0 || !keepBackup(target, held.fd, backup, &e))
            return failTemp(WriteStep::Backup, e ? e : errno, backup);
    }
    if (::rename(temp.constData(), target.path.constData()) != 0)
        return failTemp(WriteStep::Rename, errno, target.path);
    // Without this the old name may come back after a power cut.
    if (!syncFolder(folder))
        return fail(WriteStep::FolderSync, errno, folder);
    if (!backup.isEmpty() && folderOf(backup) != folder && !syncFolder(folderOf(backup)))
        return fail(WriteStep::FolderSync, errno, folderOf(backup));

    struct stat st;
    if (::fstat(fd.fd, &st) == 0)
        fillState(&r.written, st);
    r.written.readable = true;
    r.written.hash = contentHash(bytes);
    return r;
}

} // namespace textio
