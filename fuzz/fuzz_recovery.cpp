// Any bytes as the recovery copy: what is read as a copy stays inside the
// table, and the copy the program would write for it is the very same bytes,
// so no two files mean the same state and nothing is read that a write
// could not have made.

#include "catalogue/recovery.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using catalogue::Catalogue;
using catalogue::RecoveryState;
using catalogue::maxRecords;
using catalogue::parseRecovery;
using catalogue::recoveryBytes;
using catalogue::restoreRecovery;

static void fail(const char *what)
{
    std::fprintf(stderr, "recovery: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    RecoveryState state;
    if (!parseRecovery(bytes, &state))
        return 0;
    if (state.anzahl < 0 || state.anzahl > maxRecords || state.lfd < 0 || state.lfd > state.anzahl)
        fail("count or current row out of range");
    if (state.rows.size() != state.anzahl + 1)
        fail("not one row a record and row 0");
    auto m = std::make_unique<Catalogue>();
    restoreRecovery(*m, state);
    if (recoveryBytes(*m, state.lfd, state.fields, state.base) != bytes)
        fail("the copy written for what was read differs from what was read");
    return 0;
}
