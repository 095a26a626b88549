// The number rule of the gap test on any text. Besides not crashing:
// - the value agrees with a second reading of the rule, written here as a
//   regular expression over the text without its blanks;
// - a blank, tab or line feed put anywhere does not change the value;
// - the value is never NaN, so a book number followed by itself never
//   counts as a gap, and only a change of the first character ends a group.

#include "reports/booknumbers.h"
#include "textio/codepage.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "numberrule: %s for \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

static bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

static double reference(const QString &text)
{
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("[ \\t\\n]")));
    static const QRegularExpression radix(QStringLiteral("^&([HhOo])([0-9A-Fa-f]*)"));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[Ee][+-]?[0-9]+)?"));
    const QRegularExpressionMatch r = radix.match(s);
    if (r.hasMatch()) {
        const int base = r.captured(1).toUpper() == QLatin1String("H") ? 16 : 8;
        double value = 0;
        for (QChar c : r.captured(2)) {
            const int d = QString(c).toInt(nullptr, 16);
            if (d >= base)
                break;
            value = value * base + d;
        }
        return value;
    }
    if (s.startsWith(u'&') && s.size() >= 2)
        return 0;
    const QRegularExpressionMatch d = decimal.match(s);
    return d.hasMatch() ? d.captured(0).toDouble() : 0;
}

// The input: one byte that chooses how the rest is read (Windows-1252 like
// the files, or UTF-16 like anything typed), the text, and after a NUL the
// book number that follows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool utf16 = data[0] & 1;
    const uint8_t insertAt = data[1];
    const char *rest = reinterpret_cast<const char *>(data + 2);
    const size_t n = size - 2;
    const char *nul = static_cast<const char *>(std::memchr(rest, 0, n));
    const size_t firstLen = nul ? size_t(nul - rest) : n;
    auto text = [utf16](const char *p, size_t len) {
        if (!utf16)
            return textio::decode(QByteArray(p, qsizetype(len)));
        return QString(reinterpret_cast<const QChar *>(p), qsizetype(len / 2));
    };
    const QString nr = text(rest, firstLen);
    const QString next = nul ? text(nul + 1, n - firstLen - 1) : QString();

    const double v = reports::leadingNumber(nr);
    if (std::isnan(v))
        fail("NaN", nr);
    if (!same(v, reference(nr)))
        fail("value differs from the reference reading", nr);

    static const char16_t blanks[] = {u' ', u'\t', u'\n'};
    QString spaced = nr;
    spaced.insert(qMin<qsizetype>(insertAt >> 2, nr.size()), QChar(blanks[(insertAt & 3) % 3]));
    if (!same(reports::leadingNumber(spaced), v))
        fail("a blank changed the value", nr);

    if (!same(reports::numberPart(nr), reports::leadingNumber(nr.mid(2, 3))))
        fail("number part is not characters 3 to 5", nr);

    if (reports::gapTest(nr, nr) != reports::Gap::None)
        fail("a number followed by itself counts as a gap", nr);
    const bool groupEnds = nr.left(1) != next.left(1);
    if ((reports::gapTest(nr, next) == reports::Gap::GroupEnd) != groupEnds)
        fail("group end not decided by the first character", nr + QStringLiteral(" / ") + next);
    return 0;
}
