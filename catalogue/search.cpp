#include "catalogue/search.h"

QString searchForm(const QString &text)
{
    // toLower maps one character to its small letter; unlike case folding
    // it leaves "ß" alone, so "ß" and "ss" stay different.
    return text.toLower();
}

static bool fieldContains(const QString &field, const QString &suchText)
{
    // QString finds the empty text even in an empty field; here it must not.
    if (field.isEmpty())
        return false;
    return searchForm(field).contains(suchText, Qt::CaseSensitive);
}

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
