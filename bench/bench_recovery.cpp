// The recovery copy at 2000 records: made and written while the user types,
// so it must cost no more than a save. Its floor is the same bytes written
// to a new file, synced and renamed over the old one.

#include "bench/catalogue_data.h"
#include "bench/floors.h"
#include "catalogue/recovery.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using catalogue::Autor;
using catalogue::Module1;
using catalogue::Row;
using catalogue::recoveryBytes;
using catalogue::writeRecoveryFile;

namespace {

struct RecoveryFiles {
    QTemporaryDir dir;
    QString copy = dir.filePath(QStringLiteral("buchkart.dat.wiederherstellung"));
    QString floorFile = dir.filePath(QStringLiteral("floor.dat"));
    std::unique_ptr<Module1> full = std::make_unique<Module1>();
    Row fields;
    textio::FileState written; // the copy written last, which the next replaces

    RecoveryFiles()
    {
        benchdata::fillFull(*full);
        full->lfd = 1000;
        fields = full->bestand[1000];
        fields[Autor] += QStringLiteral(" (geändert)");
    }
};

RecoveryFiles &files()
{
    static RecoveryFiles f;
    return f;
}

// What the program does a moment after a change: the bytes made from the
// table and the edit fields, and written as every file is.
void BM_RecoveryCopy(benchmark::State &state)
{
    RecoveryFiles &f = files();
    for (auto _ : state) {
        const textio::WriteResult r = writeRecoveryFile(recoveryBytes(*f.full, f.fields), f.copy, f.written);
        if (!r) {
            state.SkipWithError("the recovery copy could not be written");
            break;
        }
        f.written = r.written;
    }
}
BENCHMARK(BM_RecoveryCopy)->Unit(benchmark::kMicrosecond);

void BM_RecoveryCopy_Floor_SyncedReplace(benchmark::State &state)
{
    RecoveryFiles &f = files();
    const QByteArray bytes = recoveryBytes(*f.full, f.fields);
    for (auto _ : state)
        floors::syncedReplace(state, f.floorFile, bytes);
}
BENCHMARK(BM_RecoveryCopy_Floor_SyncedReplace)->Unit(benchmark::kMicrosecond);

// The bytes alone.
void BM_RecoveryBytes(benchmark::State &state)
{
    RecoveryFiles &f = files();
    for (auto _ : state)
        benchmark::DoNotOptimize(recoveryBytes(*f.full, f.fields));
}
BENCHMARK(BM_RecoveryBytes)->Unit(benchmark::kMicrosecond);

} // namespace
