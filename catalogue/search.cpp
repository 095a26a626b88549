#include "catalogue/search.h"

namespace catalogue {

QString searchForm(const QString &text)
{
    // toLower maps one character to its small letter; unlike case folding
    // it leaves "ß" alone, so "ß" and "ss" stay different.
    return text.toLower();
}

namespace {

// Marks a unit whose small form a lookup cannot give: a surrogate (its
// character takes two units) or İ (its small form is i and a combining dot
// above). It is itself a surrogate, which no other small form is.
constexpr char16_t ask = 0xDC00;

// The small form of every unit that is a character on its own, as
// QChar::toLower gives it: one lookup a unit instead of a call, as a search
// lowers all 10 000 fields.
struct SmallUnits {
    char16_t of[0x10000];
    SmallUnits()
    {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const char32_t small = QChar::toLower(u);
            of[u] = QChar::isSurrogate(u) || u == 0x0130 || small > 0xFFFF ? ask : char16_t(small);
        }
    }
};

const SmallUnits &smallUnits()
{
    static const SmallUnits table;
    return table;
}

// Puts the small form of `field` into `out`, exactly as QString::toLower
// makes it; `out` is reused from field to field, so most fields cost no
// allocation.
void lowerInto(const QString &field, QString &out, const SmallUnits &table)
{
    const qsizetype n = field.size();
    out.resize(n);
    const char16_t *from = reinterpret_cast<const char16_t *>(field.constData());
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t small = table.of[from[i]];
        if (small == ask) {
            // Rare: Qt itself for the whole field.
            out = field.toLower();
            return;
        }
        to[i] = small;
    }
}

// Whether the small form of `field` holds `suchText`. QString finds the
// empty text even in an empty field; here it must not.
bool fieldContains(const QString &field, QStringView suchText, QString &small, const SmallUnits &table)
{
    if (field.isEmpty())
        return false;
    if (suchText.isEmpty())
        return true;
    lowerInto(field, small, table);
    return QStringView(small).indexOf(suchText) >= 0;
}

bool matches(const Row &row, QStringView suchText, QString &small, const SmallUnits &table)
{
    for (int f = 1; f <= fieldCount; ++f)
        if (fieldContains(row[f], suchText, small, table))
            return true;
    return false;
}

} // namespace

bool recordMatches(const Row &row, const QString &suchText)
{
    QString small;
    return matches(row, suchText, small, smallUnits());
}

int findNext(const Catalogue &m, int lfd, const QString &suchText)
{
    const SmallUnits &table = smallUnits();
    QString small;
    const int start = lfd;
    const int last = qBound(0, int(m.anzahl()), maxRecords);
    for (int r = qMax(start + 1, 1); r <= last; ++r)
        if (matches(m.row(r), suchText, small, table))
            return r;
    // From the top again; the starting row comes last. Rows above anzahl up
    // to lfd are tested too, but never a row beyond the table.
    const int end = qMin(start, maxRecords);
    for (int r = 1; r <= end; ++r)
        if (matches(m.row(r), suchText, small, table))
            return r;
    return 0;
}

} // namespace catalogue
