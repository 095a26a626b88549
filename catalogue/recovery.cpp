/*
 * Turns the unsaved state into the text of a recovery copy and back. recoveryBytes writes head
 * lines, edit fields and rows through appendField, which leaves no raw LF or CR inside a field, so
 * a line's position alone tells which field it holds. parseRecovery relies on that: it checks the
 * head, derives the exact line count from anzahl, and only then undoes the escapes. It fills a
 * local state and hands it over after the last check, so a failure leaves the caller's state
 * alone. restoreRecovery then puts the table part into the shared state.
 */
#include "catalogue/recovery.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace catalogue {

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

QByteArray recoveryBytes(const Module1 &m, const Row &fields, const textio::FileState &base)
{
    // The bound keeps the row loop inside the table. lfd is written as it stands, and
    // parseRecovery refuses the copy if it lies outside 0 to count.
    const int count = qBound(0, int(m.anzahl), maxRecords);
    QString out;
    // Most fields are short and need no escape; one reservation serves.
    out.reserve(64 + (count + 2) * fieldCount * 24);
    out += QLatin1StringView(magic) + u'\n';
    out += u"anzahl "_qs + QString::number(count) + u'\n';
    out += u"lfd "_qs + QString::number(m.lfd) + u'\n';
    out += baseLine(base) + u'\n';
    appendRow(out, fields);
    // Starts at 0 because row 0 can hold text typed while no record was current.
    for (int r = 0; r <= count; ++r)
        appendRow(out, m.bestand[size_t(r)]);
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

void restoreRecovery(Module1 &m, const RecoveryState &state)
{
    // state.fields is not used here; putting the edit fields back is left to the caller.
    for (qsizetype r = 0; r < state.rows.size() && r <= maxRecords; ++r)
        m.bestand[size_t(r)] = state.rows[r];
    m.anzahl = state.anzahl;
    m.lfd = state.lfd;
}

RecoveryFile readRecoveryFile(const QString &name)
{
    RecoveryFile copy;
    QByteArray bytes;
    copy.status = textio::readFile(name, &bytes, &copy.errnum, &copy.file);
    if (copy.status != textio::ReadStatus::Ok)
        return copy;
    // mtimeNs counts nanoseconds, QDateTime takes milliseconds.
    copy.written = QDateTime::fromMSecsSinceEpoch(copy.file.mtimeNs / 1000000);
    copy.malformed = !parseRecovery(bytes, &copy.state);
    return copy;
}

textio::WriteResult writeRecoveryFile(const QByteArray &bytes, const QString &name)
{
    return textio::writeFileAtomic(name, bytes);
}

bool removeRecoveryFile(const QString &name, int *errnum)
{
    const QByteArray path = QFile::encodeName(name);
    // A copy that was never there counts as removed.
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    if (errnum)
        *errnum = errno;
    return false;
}

} // namespace catalogue
