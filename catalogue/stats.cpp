#include "catalogue/stats.h"

namespace catalogue {

ShelfCounts countShelves(const Catalogue &m)
{
    ShelfCounts c;
    // anzahl never leaves 0 to 2000; bounding it keeps a broken count from
    // reading outside the table.
    const int n = qBound(0, int(m.anzahl()), maxRecords);
    for (int r = 1; r <= n; ++r) {
        const QString &kz = m.field(r, Kz);
        // A letter counts once a record however often it stands there. One
        // pass over the code finds all four: the count runs at every start.
        bool s = false, t = false, u = false, g = false;
        for (QChar ch : kz) {
            switch (ch.unicode()) {
            case u'S': s = true; break;
            case u'T': t = true; break;
            case u'U': u = true; break;
            case u'G': g = true; break;
            default: break;
            }
        }
        c.station += int(s) + int(t) + int(u);
        c.largeFormat += int(g);
        // Only the empty text is missing; a blank is a shelf code too.
        if (kz.isEmpty())
            ++c.missing;
    }
    c.records = n;
    c.present = n - c.missing;
    return c;
}

} // namespace catalogue
