#include "reports/booknumbers.h"

#include "catalogue/filenames.h"
#include "catalogue/records.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::maxRecords;

namespace reports {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c, int base)
{
    int v = -1;
    if (isDigit(c))
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

// A report's text in its file; only the book numbers printed can lose
// characters, so only they are looked at, and only when something was lost.
textio::WriteResult writeReport(const Catalogue &m, const QString &name,
                                void (*print)(const Catalogue &, textio::PrintTarget &),
                                QList<int> (*printed)(const Catalogue &), QList<int> *lossyRecords)
{
    textio::FileTarget file;
    print(m, file);
    bool lossy = false;
    // No more open to others than the catalogue beside it, and never
    // written through a link that someone put at its name.
    const QString catalogueBeside = QFileInfo(name).dir().filePath(catalogue::dataFileName);
    const textio::WriteResult written
        = textio::writeFileAtomic(name, file.bytes(&lossy), QString(), catalogueBeside, textio::AtLink::Replace);
    if (written && lossy && lossyRecords)
        *lossyRecords += catalogue::lossyRecords(m, printed(m), {Nr});
    return written;
}

// The records a report may walk: never beyond the table, whatever anzahl says.
int recordCount(const Catalogue &m)
{
    return qBound(0, int(m.anzahl()), maxRecords);
}

} // namespace

double leadingNumber(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;
    const qsizetype n = s.size();
    qsizetype i = 0;

    if (n >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0)
            return 0;
        double value = 0;
        for (i = 2; i < n; ++i) {
            const int d = digitValue(s[i], base);
            if (d < 0)
                break;
            value = value * base + d;
        }
        return value;
    }

    // Collect the longest prefix that forms a decimal number; QString
    // converts it in the C locale, so a comma is never a decimal point.
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && isDigit(s[j]))
            ++j;
        // "1E" or "1E-" is the number 1 followed by something else.
        if (j > expStart)
            end = j;
    }
    const QString number = s.left(end);
    return number.toDouble();
}

QString groupCharacter(const QString &nr)
{
    return nr.left(1);
}

double numberPart(const QString &nr)
{
    return leadingNumber(nr.mid(2, 3));
}

Gap gapTest(const QString &nr, const QString &next)
{
    // An exact comparison: a small letter and its capital are two groups.
    if (groupCharacter(next) != groupCharacter(nr))
        return Gap::GroupEnd;
    const double a = numberPart(nr);
    const double b = numberPart(next);
    if (b == a || b == a + 1)
        return Gap::None;
    return Gap::Missing;
}

void printNumberList(const Catalogue &m, textio::PrintTarget &out)
{
    out.print(textio::PrintList()
              << u"Alle bisher vergebenen Bibiliotheks-Nr.    Stand: " << textio::DateItem{});
    const int count = recordCount(m);
    for (int k = 1; k <= count; k += 9) {
        textio::PrintList line;
        for (int j = 1; j <= 9 && k + j - 1 <= count; ++j)
            line << textio::Tab{12 * j - 11} << m.field(k + j - 1, Nr);
        out.print(line);
    }
}

void printGapList(const Catalogue &m, textio::PrintTarget &out)
{
    out.print(textio::PrintList()
              << u"Alle fehlenden Bibliotheks-Nr.    Stand: " << textio::DateItem{});
    int gaps = 0;
    const int count = recordCount(m);
    for (int i = 1; i <= count; ++i) {
        const QString &nr = m.field(i, Nr);
        // The last record is compared with the empty text, never with the
        // stale row above it.
        const QString next = i < count ? m.field(i + 1, Nr) : QString();
        switch (gapTest(nr, next)) {
        case Gap::GroupEnd:
            out.print(textio::PrintList() << u"ab " << nr);
            break;
        case Gap::Missing:
            out.print(textio::PrintList() << textio::Tab{5} << u"nach " << nr);
            ++gaps;
            break;
        case Gap::None:
            break;
        }
    }
    out.print(textio::PrintList());
    out.print(textio::PrintList() << u"eingetragen: " << textio::Number{gaps});
}

QList<int> numberListRecords(const Catalogue &m)
{
    QList<int> out;
    for (int r = 1; r <= recordCount(m); ++r)
        out << r;
    return out;
}

QList<int> gapListRecords(const Catalogue &m)
{
    QList<int> out;
    const int count = recordCount(m);
    for (int i = 1; i <= count; ++i) {
        const QString next = i < count ? m.field(i + 1, Nr) : QString();
        if (gapTest(m.field(i, Nr), next) != Gap::None)
            out << i;
    }
    return out;
}

textio::WriteResult writeNumberList(const Catalogue &m, const QString &name, QList<int> *lossyRecords)
{
    return writeReport(m, name, printNumberList, numberListRecords, lossyRecords);
}

textio::WriteResult writeGapList(const Catalogue &m, const QString &name, QList<int> *lossyRecords)
{
    return writeReport(m, name, printGapList, gapListRecords, lossyRecords);
}

} // namespace reports
