#include "catalogue/search.h"

namespace catalogue {

QString searchForm(const QString &text)
{
    // toLower maps one character to its small letter; unlike case folding
    // it leaves "ß" alone, so "ß" and "ss" stay different.
    return text.toLower();
}

namespace {

// The small form of the character at text[i], as QString::toLower makes it,
// written to out (one or two UTF-16 units, their number in *count); gives
// how many units of text the character takes. Lower case maps one character
// to one, except İ, whose small form is i and a combining dot above.
qsizetype smallAt(QStringView text, qsizetype i, char16_t out[2], int *count)
{
    char32_t c = text[i].unicode();
    qsizetype took = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        took = 2;
    }
    if (c < 0x80) {
        out[0] = char16_t(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
        *count = 1;
    } else if (c == 0x0130) {
        out[0] = u'i';
        out[1] = 0x0307;
        *count = 2;
    } else {
        const char32_t small = QChar::toLower(c);
        if (QChar::requiresSurrogates(small)) {
            out[0] = QChar::highSurrogate(small);
            out[1] = QChar::lowSurrogate(small);
            *count = 2;
        } else {
            out[0] = char16_t(small);
            *count = 1;
        }
    }
    return took;
}

// Whether the small form of `field` holds `suchText`, worked out character
// by character: a search runs over 10 000 fields, and a small copy of each
// cost more than the comparing.
bool fieldContains(QStringView field, QStringView suchText)
{
    // QString finds the empty text even in an empty field; here it must not.
    if (field.isEmpty())
        return false;
    if (suchText.isEmpty())
        return true;
    for (qsizetype start = 0; start < field.size();) {
        // Both units set: the copy below takes the second also where the
        // small form has only one.
        char16_t first[2] = {};
        int firstCount = 0;
        const qsizetype took = smallAt(field, start, first, &firstCount);
        // A match may begin inside a character's small form (the dot of İ).
        for (int o = 0; o < firstCount; ++o) {
            if (first[o] != suchText[0])
                continue;
            char16_t unit[2] = {first[0], first[1]};
            int units = firstCount;
            int at = o + 1;
            qsizetype next = start + took;
            qsizetype k = 1;
            while (k < suchText.size()) {
                if (at == units) {
                    if (next >= field.size())
                        break;
                    next += smallAt(field, next, unit, &units);
                    at = 0;
                }
                if (unit[at] != suchText[k])
                    break;
                ++at;
                ++k;
            }
            if (k == suchText.size())
                return true;
        }
        start += took;
    }
    return false;
}

} // namespace

bool recordMatches(const Row &row, const QString &suchText)
{
    for (int f = 1; f <= fieldCount; ++f)
        if (fieldContains(row[f], suchText))
            return true;
    return false;
}

int findNext(const Module1 &m)
{
    const int start = m.lfd;
    const int last = qBound(0, int(m.anzahl), maxRecords);
    for (int r = qMax(start + 1, 1); r <= last; ++r)
        if (recordMatches(m.bestand[r], m.suchText))
            return r;
    // From the top again; the starting row comes last. Rows above anzahl up
    // to lfd are tested too, but never a row beyond the table.
    const int end = qMin(start, maxRecords);
    for (int r = 1; r <= end; ++r)
        if (recordMatches(m.bestand[r], m.suchText))
            return r;
    return 0;
}

} // namespace catalogue
