#include "textio/readfile.h"

#include "textio/posixfile.h"

#include <QHashFunctions>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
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

quint64 contentHash(const char *data, qsizetype size, quint64 seed)
{
    size_t h = size_t(seed);
    for (qsizetype i = 0; i < size; i += hashPiece)
        h = qHashBits(data + i, size_t(qMin(hashPiece, size - i)), h);
    return quint64(h);
}

void ContentHasher::add(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_piece.isEmpty() && bytes.size() >= hashPiece) {
            m_hash = contentHash(bytes.data(), hashPiece, m_hash);
            bytes = bytes.sliced(hashPiece);
            continue;
        }
        const qsizetype take = qMin(hashPiece - m_piece.size(), bytes.size());
        m_piece.append(bytes.data(), take);
        bytes = bytes.sliced(take);
        if (m_piece.size() == hashPiece) {
            m_hash = contentHash(m_piece.constData(), hashPiece, m_hash);
            m_piece.clear();
        }
    }
}

quint64 ContentHasher::result() const
{
    return m_piece.isEmpty() ? m_hash : contentHash(m_piece.constData(), m_piece.size(), m_hash);
}

quint64 contentHash(const QByteArray &bytes)
{
    return contentHash(bytes.constData(), bytes.size());
}

// Reads what is left of `fd`, up to `limit` bytes; false with errno set on
// a failed read. `more` tells whether anything follows the limit.
bool readAll(int fd, QByteArray *bytes, qint64 sizeHint, qint64 limit, bool *more)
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

bool readLink(const QByteArray &path, QByteArray *target)
{
    // readlink says nothing of a target longer than the room given, which
    // it cuts: the room grows until the whole target fits with room left.
    QByteArray buffer(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(path.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return false;
        if (n < buffer.size()) {
            buffer.truncate(qsizetype(n));
            *target = buffer;
            return true;
        }
        // No target is that long: a file system that says so is wrong.
        if (buffer.size() >= 1024 * 1024) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

// Opens the named file for reading and tells what it is: a folder, a pipe
// or a device at the name is unreadable, and nothing waits for a writer.
// `errnum` gets the reason of a failure (an errno, or notARegularFile),
// `state` what the file is now, without its hash.
ReadStatus openPlainFile(const QString &name, Fd *fd, int *errnum, FileState *state)
{
    *state = FileState();
    *errnum = 0;
    const QByteArray path = QFile::encodeName(name);
    // Not blocking: a pipe at the name would wait for a writer for ever.
    fd->reset(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd->ok()) {
        *errnum = errno;
        if (*errnum == ENOENT)
            return ReadStatus::Missing;
        if (::stat(path.constData(), &st) == 0)
            fillState(state, st);
        else
            state->exists = true;
        return ReadStatus::Unreadable;
    }
    if (::fstat(fd->fd, &st) != 0) {
        *errnum = errno;
        state->exists = true;
        return ReadStatus::Unreadable;
    }
    fillState(state, st);
    if (!S_ISREG(st.st_mode)) {
        *errnum = S_ISDIR(st.st_mode) ? EISDIR : notARegularFile;
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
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
    int scratchErr = 0;
    int *e = errnum ? errnum : &scratchErr;
    Fd fd;
    const ReadStatus opened = openPlainFile(name, &fd, e, s);
    if (opened != ReadStatus::Ok)
        return opened;
    if (!readAll(fd.fd, bytes, s->size, limit, cut)) {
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
    Fd fd;
    const ReadStatus opened = openPlainFile(name, &fd, errnum, state);
    if (opened != ReadStatus::Ok)
        return opened;
    if (!file->open(fd.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *errnum = EIO;
        return ReadStatus::Unreadable;
    }
    fd.release();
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

} // namespace textio
