#include "catalogue/recovery.h"

#include "textio/posixfile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalogue {

namespace testing {
void (*beforeRecoverySync)() = nullptr;
} // namespace testing

namespace {

const QByteArray magic = QByteArrayLiteral("bibliothek-wiederherstellung 1");
const QByteArray endLine = QByteArrayLiteral("ende");

bool needsEscape(QChar c)
{
    return c == u'\\' || c == u'\n' || c == u'\r';
}

// The text is made whole first and encoded once: much faster than a
// conversion a field.
void appendField(QString &out, const QString &text)
{
    if (std::none_of(text.begin(), text.end(), needsEscape)) {
        out += text;
    } else {
        for (QChar c : text) {
            switch (c.unicode()) {
            case u'\\': out += u"\\\\"; break;
            case u'\n': out += u"\\n"; break;
            case u'\r': out += u"\\r"; break;
            default: out += c;
            }
        }
    }
    // This LF is the only one a field adds, since those inside it were escaped above; an empty
    // field still takes a line.
    out += u'\n';
}

void appendRow(QString &out, const Row &row)
{
    for (int f = 1; f <= fieldCount; ++f)
        appendField(out, row[f]);
}

// Undoes appendField on one line's text; false for a backslash that starts
// no known pair, and for a CR, which the copy never holds as it is.
bool unescape(QStringView line, QString *out)
{
    if (line.contains(u'\r'))
        return false;
    if (!line.contains(u'\\')) {
        *out = line.toString();
        return true;
    }
    // Built apart from out, so that a bad pair halfway through leaves out as it was.
    QString text;
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c != u'\\') {
            text += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has no partner
        // and fails here, before line[i] could read past the end.
        if (++i == line.size())
            return false;
        switch (line[i].unicode()) {
        case u'\\': text += u'\\'; break;
        case u'n': text += u'\n'; break;
        case u'r': text += u'\r'; break;
        default: return false;
        }
    }
    *out = text;
    return true;
}

// "<key> <number>" with the number written as the program writes it.
bool readNumber(QStringView line, QLatin1StringView key, int low, int high, qint16 *out)
{
    // The length test comes before line[key.size()] is read and asks for at least one character
    // after the blank: "lfd 0" has 5 characters and passes, "lfd " has 4 and fails.
    if (!line.startsWith(key) || line.size() <= key.size() + 1 || line[key.size()] != u' ')
        return false;
    const QStringView digits = line.mid(key.size() + 1);
    bool ok = false;
    const int value = digits.toInt(&ok);
    // Writing the value out again and comparing refuses other spellings of it, such as "007" or
    // "+7". The callers' limits must fit qint16, as the value is narrowed below.
    if (!ok || value < low || value > high || digits != QString::number(value))
        return false;
    *out = qint16(value);
    return true;
}

QString baseLine(const textio::FileState &f)
{
    return u"datei %1 %2 %3 %4 %5 %6"_qs.arg(int(f.exists)).arg(int(f.readable)).arg(f.device).arg(f.inode)
        .arg(f.size).arg(f.mtimeNs);
}

// The line baseLine writes, and no other spelling of it.
bool readBase(QStringView line, textio::FileState *out)
{
    const QList<QStringView> parts = line.split(u' ');
    if (parts.size() != 7 || parts[0] != u"datei")
        return false;
    bool ok[6] = {};
    textio::FileState f;
    f.exists = parts[1].toInt(&ok[0]) != 0;
    f.readable = parts[2].toInt(&ok[1]) != 0;
    f.device = parts[3].toULongLong(&ok[2]);
    f.inode = parts[4].toULongLong(&ok[3]);
    f.size = parts[5].toLongLong(&ok[4]);
    f.mtimeNs = parts[6].toLongLong(&ok[5]);
    // Comparing with baseLine also catches flags other than 0 and 1: a "2" for exists is read as
    // true, written back as "1", and so differs.
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || f.size < 0
        || baseLine(f) != line)
        return false;
    *out = f;
    return true;
}

// Does no bounds check of its own: the caller must have made sure that fieldCount lines follow
// from first.
bool readRow(const QList<QStringView> &lines, qsizetype first, Row *row)
{
    for (int f = 1; f <= fieldCount; ++f)
        if (!unescape(lines[first + f - 1], &(*row)[f]))
            return false;
    return true;
}

} // namespace

QByteArray recoveryBytes(const Catalogue &m, int lfd, const Row &fields, const textio::FileState &base)
{
    const int count = qBound(0, int(m.anzahl()), maxRecords);
    QString out;
    // Most fields are short and need no escape; one reservation serves.
    out.reserve(64 + (count + 2) * fieldCount * 24);
    out += QLatin1StringView(magic) + u'\n';
    out += u"anzahl "_qs + QString::number(count) + u'\n';
    out += u"lfd "_qs + QString::number(lfd) + u'\n';
    out += baseLine(base) + u'\n';
    appendRow(out, fields);
    for (int r = 0; r <= count; ++r)
        appendRow(out, m.row(r));
    out += QLatin1StringView(endLine) + u'\n';
    return out.toUtf8();
}

bool parseRecovery(QByteArrayView bytes, RecoveryState *out)
{
    if (!bytes.endsWith('\n'))
        return false;
    // A byte-order mark is kept as a character, so that it fails the first
    // line: the copy has none.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The last LF is cut off first, as split would otherwise give an empty line after "ende".
    const QString text = utf8(bytes.chopped(1));
    if (utf8.hasError())
        return false;
    // The lines are views into text, which must live until the last field has been unescaped.
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    RecoveryState state;
    constexpr qsizetype head = 4; // the lines before the fields
    // The order matters: the line count guards the indexing, and anzahl must be read before it can
    // serve as the upper limit for lfd.
    if (lines.size() < head || lines[0] != QLatin1StringView(magic)
        || !readNumber(lines[1], QLatin1StringView("anzahl"), 0, maxRecords, &state.anzahl)
        || !readNumber(lines[2], QLatin1StringView("lfd"), 0, state.anzahl, &state.lfd)
        || !readBase(lines[3], &state.base))
        return false;
    const qsizetype rows = state.anzahl + 1;
    // With anzahl 2 there are 3 rows, so 4 + 5 × (1 + 3) + 1 = 25 lines. An exact match here keeps
    // every readRow below within the list.
    if (lines.size() != head + fieldCount * (1 + rows) + 1 || lines.last() != QLatin1StringView(endLine))
        return false;
    if (!readRow(lines, head, &state.fields))
        return false;
    state.rows.resize(rows);
    for (qsizetype r = 0; r < rows; ++r)
        if (!readRow(lines, head + fieldCount * (1 + r), &state.rows[r]))
            return false;
    *out = std::move(state);
    return true;
}

void restoreRecovery(Catalogue &m, const RecoveryState &state)
{
    for (qsizetype r = 0; r < state.rows.size() && r <= maxRecords; ++r)
        m.setRow(int(r), state.rows[r]);
    m.setAnzahl(state.anzahl);
}

namespace {

// Larger than any copy of 2000 books: a bigger file at the name is no copy.
constexpr qint64 largestCopy = 256 * 1024 * 1024;

using textio::baseOf;
using textio::folderOf;
using textio::shown;

textio::WriteResult failed(textio::WriteStep step, int errnum, const QByteArray &path)
{
    textio::WriteResult r;
    r.step = step;
    r.errnum = errnum;
    r.path = shown(path);
    return r;
}

RecoveryName nameAt(const QByteArray &path)
{
    RecoveryName out;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return out; // nothing there (or nothing to be seen: a write then says why)
    textio::fillState(&out.state, st);
    if (S_ISREG(st.st_mode)) {
        out.kind = RecoveryName::File;
    } else if (S_ISLNK(st.st_mode)) {
        out.kind = RecoveryName::Link;
        QByteArray target;
        if (textio::readLink(path, &target))
            out.linkTarget = QFile::decodeName(target);
    } else if (S_ISDIR(st.st_mode)) {
        out.kind = RecoveryName::Folder;
    } else {
        out.kind = RecoveryName::Other;
    }
    return out;
}

// Nothing at the name, or the copy this run may replace.
bool mayReplace(const RecoveryName &at, const textio::FileState &replaces)
{
    return at.kind == RecoveryName::Nothing
        || (at.kind == RecoveryName::File && replaces.exists && sameRecordedFile(at.state, replaces));
}

const char tempSuffix[] = ".tmp";

QByteArray randomName(const QByteArray &folder, const QByteArray &base)
{
    return folder + '/' + base + '.' + textio::randomPart() + tempSuffix;
}

// A new, empty file of this write's own, locked, not yet under any name
// where the system allows (so nobody sees it before it holds the copy),
// with the mode, owner and group it is to have. False with errno set.
// On a file system without unnamed files it has its temporary name
// (`temp`) from the start.
bool makeCopyFile(const QByteArray &folder, const QByteArray &base, const QString &modelName,
                  textio::Fd *fd, QByteArray *temp)
{
    // Nobody else may open it while it is being made: 0600 until its mode
    // is given below.
    fd->reset(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd->ok()) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
        QByteArray named = folder + '/' + base + ".XXXXXX" + tempSuffix;
        fd->reset(::mkostemps(named.data(), 4, O_CLOEXEC));
        if (!fd->ok())
            return false;
        *temp = named;
    }
    if (::flock(fd->fd, LOCK_EX) != 0)
        return false;
    mode_t mode = 0666 & ~textio::processUmask(); // as a new catalogue is made
    struct stat model, mine;
    if (::stat(QFile::encodeName(modelName).constData(), &model) == 0 && S_ISREG(model.st_mode)
        && ::fstat(fd->fd, &mine) == 0) {
        // Its readers are the catalogue's; the owner always reads and
        // writes it, so that it can be read back and replaced.
        mode = (model.st_mode & 0666) | 0600;
        if ((mine.st_uid != model.st_uid || mine.st_gid != model.st_gid)
            && ::fchown(fd->fd, model.st_uid, model.st_gid) != 0) {
            // Not allowed to give it away: at least the catalogue's group,
            // where this user belongs to it; else its group's members,
            // who may not be the catalogue's, read nothing.
            if (mine.st_gid != model.st_gid && ::fchown(fd->fd, uid_t(-1), model.st_gid) != 0)
                mode &= ~mode_t(0070);
        }
    }
    return ::fchmod(fd->fd, mode) == 0;
}

// The unnamed file gets a temporary name beside the copy.
bool nameCopyFile(int fd, const QByteArray &folder, const QByteArray &base, QByteArray *temp)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = randomName(folder, base);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, temp->constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

RecoveryName recoveryName(const QString &name)
{
    return nameAt(QFile::encodeName(name));
}

RecoveryFile readRecoveryFile(const QString &name)
{
    RecoveryFile copy;
    const QByteArray path = QFile::encodeName(name);
    copy.name = nameAt(path);
    switch (copy.name.kind) {
    case RecoveryName::Nothing:
        return copy;
    case RecoveryName::File:
        break;
    case RecoveryName::Link:
    case RecoveryName::Folder:
    case RecoveryName::Other:
        copy.status = textio::ReadStatus::Unreadable;
        copy.errnum = copy.name.kind == RecoveryName::Folder ? EISDIR : textio::notARegularFile;
        copy.file = copy.name.state;
        return copy;
    }
    // Never through a link, even one put there since the look above.
    textio::Fd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd.ok() || ::fstat(fd.fd, &st) != 0) {
        copy.status = errno == ENOENT ? textio::ReadStatus::Missing : textio::ReadStatus::Unreadable;
        copy.errnum = errno;
        return copy;
    }
    textio::fillState(&copy.file, st);
    if (!S_ISREG(st.st_mode)) {
        copy.status = textio::ReadStatus::Unreadable;
        copy.errnum = textio::notARegularFile;
        return copy;
    }
    QByteArray bytes;
    bool more = false;
    if (!textio::readAll(fd.fd, &bytes, st.st_size, largestCopy, &more)) {
        copy.status = textio::ReadStatus::Unreadable;
        copy.errnum = errno;
        return copy;
    }
    copy.status = textio::ReadStatus::Ok;
    copy.file.readable = true;
    copy.written = QDateTime::fromMSecsSinceEpoch(copy.file.mtimeNs / 1000000);
    copy.malformed = more || !parseRecovery(bytes, &copy.state);
    return copy;
}

// The copy is not written as the catalogue is: no link is followed, and no
// file is ever rewritten in place. The new file only ever replaces the
// name, and only where the name holds nothing or this run's own copy.
textio::WriteResult writeRecoveryFile(const QByteArray &bytes, const QString &name,
                                      const textio::FileState &replaces, const QString &modelName)
{
    const QByteArray path = QFile::encodeName(name);
    if (!mayReplace(nameAt(path), replaces))
        return failed(textio::WriteStep::Permission, EEXIST, path);
    const QByteArray folder = folderOf(path), base = baseOf(path);
    textio::clearAbandoned(folder, base);
    textio::Fd fd;
    QByteArray temp;
    const auto fail = [&](textio::WriteStep step) {
        const int e = errno;
        if (!temp.isEmpty())
            ::unlink(temp.constData());
        return failed(step, e, path);
    };
    if (!makeCopyFile(folder, base, modelName, &fd, &temp))
        return fail(textio::WriteStep::Create);
    if (!writeAll(fd.fd, bytes))
        return fail(textio::WriteStep::Write);
    if (testing::beforeRecoverySync)
        testing::beforeRecoverySync();
    if (::fdatasync(fd.fd) != 0)
        return fail(textio::WriteStep::Sync);
    if (temp.isEmpty() && !nameCopyFile(fd.fd, folder, base, &temp)) {
        temp.clear();
        return fail(textio::WriteStep::Create);
    }
    // Looked at once more just before: what came meanwhile stays too.
    if (!mayReplace(nameAt(path), replaces)) {
        ::unlink(temp.constData());
        return failed(textio::WriteStep::Permission, EEXIST, path);
    }
    if (::rename(temp.constData(), path.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return failed(textio::WriteStep::Rename, e, path);
    }
    textio::WriteResult r;
    struct stat st;
    if (::fstat(fd.fd, &st) == 0)
        textio::fillState(&r.written, st);
    r.written.readable = true;
    textio::Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.ok() || (::fsync(dir.fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)) {
        r.folderSyncErrnum = errno;
        r.folderPath = shown(folder);
    }
    return r;
}

bool removeRecoveryFile(const textio::FileState &own, const QString &name, int *errnum)
{
    const QByteArray path = QFile::encodeName(name);
    const RecoveryName at = nameAt(path);
    if (at.kind != RecoveryName::File || !own.exists || !sameRecordedFile(at.state, own))
        return true; // none there, or not this run's copy: left as it is
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    if (errnum)
        *errnum = errno;
    return false;
}

bool sameRecordedFile(const textio::FileState &a, const textio::FileState &b)
{
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size
        && a.mtimeNs == b.mtimeNs;
}

} // namespace catalogue
