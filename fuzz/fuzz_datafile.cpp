// Any bytes as "buchkart.dat": the load must not crash, must stay inside
// the table, and what it loaded must survive a save and a second load
// unchanged, record for record.

#include "catalogue/datafile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

static void fail(const char *what, int row, int field)
{
    std::fprintf(stderr, "datafile: %s (row %d, field %d)\n", what, row, field);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    auto first = std::make_unique<Module1>();
    const LoadReport report = loadCatalogue(*first, bytes);
    if (first->anzahl < 0 || first->anzahl > maxRecords || first->lfd != 0)
        fail("count or current row out of range", first->anzahl, 0);
    if (report.recordsLeftOut < 0 || (report.recordsLeftOut > 0 && first->anzahl != maxRecords))
        fail("records left out of a catalogue that is not full", first->anzahl, 0);

    const QByteArray saved = catalogueBytes(*first);
    auto second = std::make_unique<Module1>();
    const LoadReport again = loadCatalogue(*second, saved);
    if (again.lastRecordIncomplete || again.recordsLeftOut != 0)
        fail("a saved file does not load cleanly", second->anzahl, 0);
    if (second->anzahl != first->anzahl)
        fail("record count changed by a save and a load", second->anzahl, 0);
    for (int r = 1; r <= first->anzahl; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            if (first->bestand[r][f] != second->bestand[r][f])
                fail("field changed by a save and a load", r, f);

    // Saving what was loaded from a saved file gives the very same bytes.
    if (catalogueBytes(*second) != saved)
        fail("second save differs from the first", 0, 0);
    return 0;
}
