#include "catalogue/datedcopies.h"

#include "textio/posixfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <utility>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using textio::Fd;

namespace catalogue {

namespace {

const QRegularExpression &pattern()
{
    static const QRegularExpression re(QStringLiteral("^buchkart-(\\d{4})-(\\d{2})-(\\d{2})-(\\d{2})(\\d{2})(\\d{2})\\.dat$"));
    return re;
}

QString absolute(const QString &name)
{
    return QDir::current().absoluteFilePath(name);
}

DatedCopyResult failed(int errnum, const QString &path)
{
    DatedCopyResult out;
    out.status = DatedCopyResult::Failed;
    out.errnum = errnum;
    out.path = absolute(path);
    return out;
}

// Read bits open a folder for reading and entering, write bits for writing.
mode_t folderMode(unsigned fileMode)
{
    mode_t m = S_IRWXU;
    if (fileMode & S_IRGRP)
        m |= S_IRGRP | S_IXGRP;
    if (fileMode & S_IWGRP)
        m |= S_IWGRP | S_IXGRP;
    if (fileMode & S_IROTH)
        m |= S_IROTH | S_IXOTH;
    if (fileMode & S_IWOTH)
        m |= S_IWOTH | S_IXOTH;
    return m;
}

// A file or folder made here gets the catalogue's group, or, where this
// user may not give it that, no permissions for its group.
void settleGroup(int fd, gid_t group)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    const mode_t mode = textio::giveGroup(fd, group, st.st_mode & 07777);
    if (mode != (st.st_mode & 07777))
        ::fchmod(fd, mode);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The copies in the folder, by name.
QStringList copiesIn(int dirFd)
{
    QStringList names;
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isDatedCopyName(name))
            names << name;
    }
    ::closedir(dir);
    return names;
}

} // namespace

QString datedCopyName(const QDateTime &when)
{
    return QStringLiteral("buchkart-%1.dat").arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

bool isDatedCopyName(const QString &name, QDate *day)
{
    const QRegularExpressionMatch match = pattern().match(name);
    if (!match.hasMatch())
        return false;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return false;
    if (day)
        *day = date;
    return true;
}

QStringList datedCopiesToRemove(const QStringList &names, const QDate &today)
{
    QStringList copies;
    for (const QString &name : names)
        if (isDatedCopyName(name))
            copies << name;
    // The name sorts as the time it gives: newest first.
    std::sort(copies.begin(), copies.end(), std::greater<QString>());
    QSet<QDate> daysKept;
    QStringList remove;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        QDate day;
        isDatedCopyName(copies[i], &day);
        const qint64 age = day.daysTo(today);
        const bool lastOfItsDay = age >= 0 && age < keptDays && !daysKept.contains(day);
        if (lastOfItsDay)
            daysKept.insert(day);
        if (i >= keptSaves && !lastOfItsDay)
            remove << copies[i];
    }
    return remove;
}

DatedCopy DatedCopy::begin(const QString &source, const QDateTime &when, const QString &folder)
{
    DatedCopy copy;
    copy.m_folder = folder;
    copy.m_name = datedCopyName(when);
    copy.m_today = when.date();
    DatedCopyResult &result = copy.m_result;
    const QByteArray sourceName = QFile::encodeName(source);
    // Nothing waits for a writer, should a pipe stand there.
    const Fd in(::open(sourceName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat sourceSt {};
    if (!in.ok() || ::fstat(in.fd, &sourceSt) != 0) {
        if (errno != ENOENT)
            result = failed(errno, source);
        return copy;
    }
    if (!S_ISREG(sourceSt.st_mode))
        return copy; // no catalogue to keep: the save refuses it too

    const QByteArray folderName = QFile::encodeName(folder);
    const mode_t fileMode = sourceSt.st_mode & 0666;
    copy.m_madeFolder = ::mkdir(folderName.constData(), folderMode(fileMode)) == 0;
    if (!copy.m_madeFolder && errno != EEXIST) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            result.status = DatedCopyResult::NoFolder;
        else
            result = failed(errno, folder);
        return copy;
    }
    // Entered by its own name only: a link there is not followed, and a
    // folder someone else made is not written into.
    Fd dir(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!dir.ok() || ::fstat(dir.fd, &st) != 0 || st.st_uid != ::geteuid()) {
        if (!dir.ok() && errno != ELOOP && errno != ENOTDIR) {
            result = failed(errno, folder);
        } else {
            result.status = DatedCopyResult::NotFolder;
            result.path = absolute(folder);
        }
        return copy;
    }
    copy.m_dirFd = std::exchange(dir.fd, -1);
    // Made here: in the catalogue's group, or open to no group at all.
    if (copy.m_madeFolder)
        settleGroup(copy.m_dirFd, sourceSt.st_gid);

    const QString shown = folder + u'/' + copy.m_name;
    const QByteArray temp = QFile::encodeName(copy.m_name + QStringLiteral(".tmp"));
    ::unlinkat(copy.m_dirFd, temp.constData(), 0); // left by a copy cut short
    const Fd out(::openat(copy.m_dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          fileMode));
    if (!out.ok()) {
        result = failed(errno, shown);
        return copy;
    }
    settleGroup(out.fd, sourceSt.st_gid);
    const auto fail = [&](int err) {
        result = failed(err, shown);
        ::unlinkat(copy.m_dirFd, temp.constData(), 0);
        return std::move(copy);
    };
    const auto buffer = std::make_unique<char[]>(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.get(), 64 * 1024);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (!writeAll(out.fd, buffer.get(), n))
            return fail(errno ? errno : EIO);
    }
    if (::fsync(out.fd) != 0)
        return fail(errno);
    result.status = DatedCopyResult::Kept;
    result.path = absolute(shown);
    return copy;
}

DatedCopyResult DatedCopy::keep()
{
    if (m_result.status != DatedCopyResult::Kept || m_dirFd < 0)
        return std::exchange(m_result, DatedCopyResult{});
    const QByteArray temp = QFile::encodeName(m_name + QStringLiteral(".tmp"));
    // Two saves in one second: the first one's copy stays, as it holds the
    // older catalogue (the newer one is buchkart.bak).
    if (::renameat2(m_dirFd, temp.constData(), m_dirFd, QFile::encodeName(m_name).constData(), RENAME_NOREPLACE)
        != 0) {
        const int err = errno;
        ::unlinkat(m_dirFd, temp.constData(), 0);
        if (err != EEXIST)
            m_result = failed(err, m_folder + u'/' + m_name);
    }
    if (m_result.status == DatedCopyResult::Kept) {
        for (const QString &old : datedCopiesToRemove(copiesIn(m_dirFd), m_today)) {
            const QByteArray oldName = QFile::encodeName(old);
            struct stat oldSt {};
            // Only a file of the pattern's name is removed, never a folder.
            if (::fstatat(m_dirFd, oldName.constData(), &oldSt, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISDIR(oldSt.st_mode))
                ::unlinkat(m_dirFd, oldName.constData(), 0);
        }
        ::fsync(m_dirFd);
    }
    m_madeFolder = false; // the folder holds a copy now, or another's of this second
    ::close(std::exchange(m_dirFd, -1));
    return std::exchange(m_result, DatedCopyResult{});
}

void DatedCopy::discard()
{
    if (m_dirFd >= 0) {
        ::unlinkat(m_dirFd, QFile::encodeName(m_name + QStringLiteral(".tmp")).constData(), 0);
        ::close(std::exchange(m_dirFd, -1));
    }
    // A folder made for a copy that is not kept goes again (rmdir takes
    // only an empty one).
    if (std::exchange(m_madeFolder, false))
        ::rmdir(QFile::encodeName(m_folder).constData());
}

DatedCopy::~DatedCopy()
{
    discard();
}

DatedCopy::DatedCopy(DatedCopy &&other) noexcept
    : m_result(std::move(other.m_result)), m_dirFd(std::exchange(other.m_dirFd, -1)),
      m_madeFolder(std::exchange(other.m_madeFolder, false)), m_folder(std::move(other.m_folder)),
      m_name(std::move(other.m_name)), m_today(other.m_today)
{
}

DatedCopy &DatedCopy::operator=(DatedCopy &&other) noexcept
{
    if (this != &other) {
        discard();
        m_result = std::move(other.m_result);
        m_dirFd = std::exchange(other.m_dirFd, -1);
        m_madeFolder = std::exchange(other.m_madeFolder, false);
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        m_today = other.m_today;
    }
    return *this;
}

} // namespace catalogue
