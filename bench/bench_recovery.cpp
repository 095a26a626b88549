// The recovery copy at 2000 records, on each of the benchmarks'
// catalogues: made and written while the user types, so it must cost no
// more than a save. Its floor is the same text made into UTF-8, written to
// a new file, synced and renamed over the old one.

#include "bench/catalogue_data.h"
#include "bench/floors.h"
#include "bench/registry.h"
#include "catalogue/recovery.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using benchdata::Set;
using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::Row;
using catalogue::recoveryBytes;
using catalogue::writeRecoveryFile;

namespace {

struct RecoveryFiles {
    QTemporaryDir dir;
    QString copy = dir.filePath(QStringLiteral("buchkart.dat.wiederherstellung"));
    QString floorFile = dir.filePath(QStringLiteral("floor.dat"));
    std::unique_ptr<Catalogue> full;
    Row fields;
    const int lfd = 1000;
    textio::FileState written; // the copy written last, which the next replaces

    explicit RecoveryFiles(Set set) : full(std::make_unique<Catalogue>(benchreg::catalogueOf(set)))
    {
        fields = full->row(lfd);
        fields[Autor] += QStringLiteral(" (geändert)");
    }
};

// What the program does a moment after a change: the bytes made from the
// table and the edit fields, and written as every file is.
void recoveryCopy(benchmark::State &state, Set set)
{
    RecoveryFiles f(set);
    for (auto _ : state) {
        const textio::WriteResult r = writeRecoveryFile(recoveryBytes(*f.full, f.lfd, f.fields), f.copy, f.written);
        if (!r) {
            state.SkipWithError("the recovery copy could not be written");
            break;
        }
        f.written = r.written;
    }
}

void recoveryFloor(benchmark::State &state, Set set)
{
    RecoveryFiles f(set);
    // The copy is UTF-8, so that it loses no character: Qt's UTF-8 encoder
    // is the least it can cost.
    const QString text = QString::fromUtf8(recoveryBytes(*f.full, f.lfd, f.fields));
    for (auto _ : state)
        floors::syncedReplace(state, f.floorFile, text.toUtf8());
}

// The bytes alone.
void recoveryBytesBench(benchmark::State &state, Set set)
{
    RecoveryFiles f(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(recoveryBytes(*f.full, f.lfd, f.fields));
}

const bool registered = [] {
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        benchreg::add("BM_RecoveryCopy", name, "", [s](benchmark::State &st) { recoveryCopy(st, s); });
        benchreg::add("BM_RecoveryCopy", name, "_Floor_EncodeSyncedReplace", [s](benchmark::State &st) { recoveryFloor(st, s); });
        benchreg::add("BM_RecoveryBytes", name, "", [s](benchmark::State &st) { recoveryBytesBench(st, s); });
    }
    return true;
}();

} // namespace
