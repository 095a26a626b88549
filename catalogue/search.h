#pragma once
// The free-text search over all five fields of the records.

#include "catalogue/catalogue.h"

#include <QString>

namespace catalogue {

// The form the search compares in: capitals, umlauts and accented capitals
// made small, everything else as it is ("ß" stays "ß" and never becomes "ss").
QString searchForm(const QString &text);

// True when a field of the row, in search form, holds suchText somewhere.
// The empty search text is in every non-empty field and in no empty one.
bool recordMatches(const Row &row, const QString &suchText);

// The row "Suchen" goes to from lfd: the first match for suchText (in
// search form) after lfd up to anzahl, then from record 1 up to lfd itself.
// 0 when nothing matches. Row 0 is never tested, no row twice, and no row
// outside the table whatever lfd and anzahl hold.
int findNext(const Catalogue &m, int lfd, const QString &suchText);

} // namespace catalogue
