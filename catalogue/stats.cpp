#include "catalogue/stats.h"

ShelfCounts countShelves(const Module1 &m)
{
    ShelfCounts c;
    // anzahl never leaves 0 to 2000; bounding it keeps a broken count from
    // reading outside the table.
    const int n = qBound(0, int(m.anzahl), maxRecords);
    for (int r = 1; r <= n; ++r) {
        const QString &kz = m.bestand[r][Kz];
        // A letter counts once a record however often it stands there.
        for (QChar letter : {u'S', u'T', u'U'})
            if (kz.contains(letter, Qt::CaseSensitive))
                ++c.station;
        if (kz.contains(u'G', Qt::CaseSensitive))
            ++c.largeFormat;
        // Only the empty text is missing; a blank is a shelf code too.
        if (kz.isEmpty())
            ++c.missing;
    }
    c.records = n;
    c.present = n - c.missing;
    return c;
}
