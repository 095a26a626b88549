#pragma once
// Sorting the records by one field. Records with equal keys end up where
// the exchange procedure below puts them; that order is not stable, and it
// is the one "Sortieren" gives.

#include "catalogue/catalogue.h"

#include <QString>

#include <vector>

namespace catalogue {

// The field a sort goes by: sortFeld 1 to 5; anything else, the 0 before
// an option was chosen included, means Autor.
int sortFieldNumber(int sortFeld);

// Key order: character codes (UTF-16 units) from the left, a shorter
// leading part first; no case folding, no locale, no reading of numbers.
inline bool keyGreater(const QString &x, const QString &y)
{
    return QString::compare(x, y, Qt::CaseSensitive) > 0;
}

// Sorts rows 1 to anzahl ascending by field `feld` (1 to 5). Records with
// equal keys end up exactly where the exchange procedure puts them: for
// each row a from the first on, every later row b whose key is smaller than
// that of row a is exchanged with it. Rows 0 and above anzahl stay as they
// are; lfd is not touched. The result says where each record came from:
// row r now holds what row result[r] held (1 to anzahl; empty when fewer
// than two records left nothing to sort), so that the sort can be taken back.
std::vector<int> sortCatalogue(Catalogue &m, int feld);

} // namespace catalogue
