// Loading and saving the catalogue data file at 2000 records, each beside
// its floor: the same bytes read, decoded and cut into lines, and the same
// bytes written to a new file, synced, the old one kept as the backup, the
// new one renamed over it and the folder synced.

#include "bench/catalogue_data.h"
#include "bench/floors.h"
#include "catalogue/datafile.h"
#include "textio/codepage.h"
#include "textio/textfile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using catalogue::Module1;
using catalogue::catalogueBytes;
using catalogue::loadCatalogueFile;
using catalogue::maxRecords;
using catalogue::saveCatalogueFile;

namespace {

struct Files {
    QTemporaryDir dir;
    QString dat = dir.filePath(QStringLiteral("buchkart.dat"));
    QString floorFile = dir.filePath(QStringLiteral("floor.dat"));
    std::unique_ptr<Module1> full = std::make_unique<Module1>();
    QByteArray bytes;

    Files()
    {
        benchdata::fillFull(*full);
        bytes = catalogueBytes(*full);
        QFile f(dat);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark catalogue");
    }
};

Files &files()
{
    static Files f;
    return f;
}

// The load runs once at start-up, on a blank table: each round gets a fresh
// one, made and thrown away outside the timing.
void BM_Load(benchmark::State &state)
{
    Files &f = files();
    std::unique_ptr<Module1> m;
    for (auto _ : state) {
        state.PauseTiming();
        m = std::make_unique<Module1>();
        state.ResumeTiming();
        loadCatalogueFile(*m, f.dat);
        benchmark::DoNotOptimize(m->anzahl);
    }
    if (!m || m->anzahl != maxRecords)
        state.SkipWithError("the catalogue did not load whole");
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// Floor of the load: the file read whole, decoded and cut into lines.
void BM_Load_Floor_ReadDecodeLines(benchmark::State &state)
{
    Files &f = files();
    for (auto _ : state)
        floors::readDecodeLines(state, f.dat);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_Load_Floor_ReadDecodeLines)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State &state)
{
    Files &f = files();
    for (auto _ : state) {
        if (!saveCatalogueFile(*f.full, f.dat))
            state.SkipWithError("saving failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// Floor of the save: the same bytes, already encoded, written to a new
// file and synced, the old file kept as the backup, the new one renamed
// over it and the folder synced.
void BM_Save_Floor_SyncedReplaceBackup(benchmark::State &state)
{
    Files &f = files();
    QFile old(f.floorFile);
    if (!old.open(QIODevice::WriteOnly) || old.write(f.bytes) != f.bytes.size())
        state.SkipWithError("cannot write the file to replace");
    old.close();
    const QString backup = f.dir.filePath(QStringLiteral("floor.bak"));
    for (auto _ : state)
        floors::syncedReplace(state, f.floorFile, f.bytes, backup);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_Save_Floor_SyncedReplaceBackup)->Unit(benchmark::kMicrosecond);

} // namespace
