#include "catalogue/sort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace catalogue {

int sortFieldNumber(int sortFeld)
{
    return sortFeld >= 1 && sortFeld <= fieldCount ? sortFeld : int(Autor);
}

std::vector<int> sortCatalogue(Catalogue &m, int feld)
{
    const int n = qBound(0, int(m.anzahl()), maxRecords);
    if (n < 2)
        return {};
    if (feld < 1 || feld > fieldCount)
        feld = Autor;

    // The exchange procedure makes n(n-1)/2 comparisons, two million at
    // 2000 records: too many for string comparisons within one click. It
    // only ever asks whether one key is greater than another, so it is run
    // on each key's place among the distinct keys instead, which answers
    // every such question the same way, with equal keys equal.
    std::vector<int> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 1);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        return keyGreater(m.field(b, feld), m.field(a, feld));
    });
    std::vector<int> rank(n + 1), from(n + 1);
    int place = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && keyGreater(m.field(byKey[i], feld), m.field(byKey[i - 1], feld)))
            place = i;
        rank[byKey[i]] = place;
    }
    std::iota(from.begin(), from.end(), 0);

    for (int a = 1; a < n; ++a) {
        int rankA = rank[a], fromA = from[a];
        for (int b = a + 1; b <= n; ++b) {
            if (rankA > rank[b]) {
                std::swap(rankA, rank[b]);
                std::swap(fromA, from[b]);
            }
        }
        rank[a] = rankA;
        from[a] = fromA;
    }

    // from[r] is the row whose record ends up in row r; the records move
    // there once each (the texts are shared, not copied).
    std::vector<Row> records(n + 1);
    for (int r = 1; r <= n; ++r)
        records[r] = m.row(r);
    for (int r = 1; r <= n; ++r)
        m.setRow(r, std::move(records[from[r]]));
    return from;
}

} // namespace catalogue
