#include "textio/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textio {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const bool unixEnds = !text.contains(u'\r');
    const QChar end = unixEnds ? QChar(u'\n') : QChar(u'\r');
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype pos = text.indexOf(end, start);
        if (pos < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, pos - start));
        start = pos + 1;
        if (!unixEnds && start < n && text[start] == u'\n')
            ++start;
    }
    return lines;
}

ReadStatus openForReading(QFile &file, int *error)
{
    int err = 0;
    const QFileInfo info(file.fileName());
    ReadStatus status = ReadStatus::Ok;
    if (!info.exists()) {
        status = ReadStatus::Missing;
    } else if (!info.isFile()) {
        status = ReadStatus::Unreadable;
        err = info.isDir() ? EISDIR : EINVAL;
    } else {
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            status = ReadStatus::Unreadable;
            err = errno != 0 ? errno : EIO;
        }
    }
    if (error)
        *error = err;
    return status;
}

ReadStatus readFile(const QString &name, QByteArray *bytes, int *error)
{
    bytes->clear();
    QFile file(name);
    const ReadStatus status = openForReading(file, error);
    if (status != ReadStatus::Ok)
        return status;
    errno = 0;
    *bytes = file.readAll();
    const bool failed = file.error() != QFileDevice::NoError;
    const int err = errno != 0 ? errno : EIO;
    file.close();
    if (failed) {
        bytes->clear();
        if (error)
            *error = err;
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

// Writes all of `bytes` to `fd`, however the system splits the writes.
static bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool writeFileAtomic(const QString &name, const QByteArray &bytes)
{
    // Where the name is a link, the file it points to is replaced.
    const QFileInfo info(name);
    const QString target = info.isSymLink() ? info.symLinkTarget() : name;
    if (QFileInfo(target).isDir())
        return false;

    // A fixed name for the new content, not a random one: a process killed
    // before the rename leaves at most this one file, and the next write
    // clears it away instead of adding another.
    const QByteArray path = QFile::encodeName(target);
    const QByteArray temp = path + ".tmp";
    if (::unlink(temp.constData()) != 0 && errno != ENOENT)
        return false;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // The replaced file keeps who may read and write it.
    struct stat old;
    bool ok = ::stat(path.constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    // A full disk shows in the write or, on some file systems, only when
    // the data reaches the disk; both leave the old file in place.
    ok = ok && writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.constData(), path.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace textio
