#pragma once
// The shelf statistics beside "!": counted from the shelf codes (Kz) of the
// records, nothing else.

#include "catalogue/catalogue.h"

namespace catalogue {

struct ShelfCounts {
    int records = 0;     // anzahl
    int station = 0;     // one for each of "S", "T", "U" a record's Kz holds
    int largeFormat = 0; // records whose Kz holds "G"
    int missing = 0;     // records whose Kz is empty
    int present = 0;     // records with any Kz at all, blanks included
};

// Reads only Kz of rows 1 to anzahl; the letters are capitals and exact.
ShelfCounts countShelves(const Catalogue &m);

} // namespace catalogue
