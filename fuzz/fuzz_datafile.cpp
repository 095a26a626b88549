// Any bytes as "buchkart.dat": the load must not crash, must stay inside
// the table, and what it loaded must survive a save and a second load
// unchanged, record for record, except where the save had to write "?" for
// a character Windows-1252 cannot hold. Empty lines after a saved file's
// last record change nothing.

#include "catalogue/datafile.h"
#include "textio/codepage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using catalogue::LoadReport;
using catalogue::Catalogue;
using catalogue::catalogueBytes;
using catalogue::fieldCount;
using catalogue::loadCatalogue;
using catalogue::maxRecords;

static void fail(const char *what, int row, int field)
{
    std::fprintf(stderr, "datafile: %s (row %d, field %d)\n", what, row, field);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    auto first = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*first, bytes);
    if (first->anzahl() < 0 || first->anzahl() > maxRecords)
        fail("count out of range", first->anzahl(), 0);
    if (report.recordsLeftOut && first->anzahl() != maxRecords)
        fail("records left out of a catalogue that is not full", first->anzahl(), 0);
    if (report.tooLarge && first->anzahl() != 0)
        fail("a file too large loaded records", first->anzahl(), 0);
    if (report.recordsLeftOut && report.lastRecordIncomplete)
        fail("a full catalogue reported as cut short", first->anzahl(), 0);

    QList<int> lossy;
    const QByteArray saved = catalogueBytes(*first, &lossy);
    if (!saved.isEmpty() && !saved.endsWith("\r\n"))
        fail("a saved file does not end with CR LF", first->anzahl(), 0);
    // Windows-1252 that happens to be UTF-8 ("Ã¼" and nothing else beyond
    // ASCII) reads back as UTF-8: the one accepted misreading.
    const bool readsBack = textio::decodeFile(saved) == textio::decode(saved);

    // (A saved file beyond what a load keeps is refused as too large; no
    // input of the fuzzer comes near that size.)
    auto second = std::make_unique<Catalogue>();
    const LoadReport again = loadCatalogue(*second, saved);
    if (again.lastRecordIncomplete || again.recordsLeftOut || again.tooLarge)
        fail("a saved file does not load cleanly", second->anzahl(), 0);
    if (second->anzahl() != first->anzahl())
        fail("record count changed by a save and a load", second->anzahl(), 0);
    if (!readsBack)
        return 0;
    for (int r = 1; r <= first->anzahl(); ++r) {
        for (int f = 1; f <= fieldCount; ++f) {
            const QString &before = first->field(r, f);
            const QString expected = lossy.contains(r) ? textio::decode(textio::encode(before)) : before;
            if (second->field(r, f) != expected)
                fail("field changed by a save and a load", r, f);
        }
    }
    // Saving what was loaded from a saved file gives the very same bytes.
    if (catalogueBytes(*second) != saved)
        fail("second save differs from the first", 0, 0);

    // An editor's empty lines at the end are no record.
    auto third = std::make_unique<Catalogue>();
    const LoadReport trailing = loadCatalogue(*third, saved + "\r\n\r\r\n");
    if (trailing.lastRecordIncomplete || trailing.recordsLeftOut || third->anzahl() != first->anzahl())
        fail("empty lines after the last record changed the load", third->anzahl(), 0);
    return 0;
}
