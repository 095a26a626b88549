// The spreadsheet export and import at the full 2000 records.

#include "bench/catalogue_data.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "textio/safewrite.h"
#include "bench/floors.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using catalogue::Module1;
using catalogue::exportFileName;
using catalogue::importFileName;
using catalogue::maxRecords;
using exchange::ImportStatus;
using exchange::exportBytes;
using exchange::exportFile;
using exchange::importFile;
using exchange::readImport;

namespace {

// Builds one line for each record, with seven fields between semicolons, the last two empty.
// Record 7 has "A-7" as its third field. The umlauts are single bytes, not UTF-8, and the commas
// stand inside quotes, so they belong to the text.
QByteArray importLines()
{
    QByteArray out;
    for (int r = 1; r <= maxRecords; ++r)
        out += "\"Wei\xdf" "gerber, Anton " + QByteArray::number(r) + "\";\"Alte M\xe4rchen, Band "
            + QByteArray::number(r) + "\";\"A-" + QByteArray::number(r) + "\";1987;\"SG\";;\r\n";
    return out;
}

// Times the making of the bytes alone, without any file; the catalogue is filled before the loop
// and stays out of the timing.
void BM_ExportBytes2000(benchmark::State &state)
{
    const auto m = benchdata::fullCatalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportBytes(*m));
}
BENCHMARK(BM_ExportBytes2000)->Unit(benchmark::kMillisecond);

// exportFile() is given no folder, so the working directory is set to a temporary one first. That
// setting holds for the whole process, not just for this benchmark.
void BM_ExportFile2000(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const auto m = benchdata::fullCatalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportFile(*m));
}
BENCHMARK(BM_ExportFile2000)->Unit(benchmark::kMillisecond);

// Floor of the export: its bytes, already made, written to a new file,
// synced and renamed over the old one, and the folder synced.
void BM_ExportFile2000_Floor_SyncedReplace(benchmark::State &state)
{
    QTemporaryDir dir;
    // Made once before the loop, so that the rounds hold only the work on the file.
    const QByteArray bytes = exportBytes(*benchdata::fullCatalogue());
    const QString name = dir.filePath(exportFileName);
    for (auto _ : state)
        floors::syncedReplace(state, name, bytes);
}
BENCHMARK(BM_ExportFile2000_Floor_SyncedReplace)->Unit(benchmark::kMillisecond);

// Reads the lines from memory; BM_ImportFile2000 handles the same bytes by way of a file.
void BM_ReadImport2000(benchmark::State &state)
{
    const QByteArray bytes = importLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(readImport(bytes));
}
BENCHMARK(BM_ReadImport2000)->Unit(benchmark::kMillisecond);

void BM_ImportFile2000(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // Written under its bare name, so this must come after the change of directory, and before the
    // loop to stay out of the timing.
    textio::writeFileAtomic(importFileName, importLines());
    // One table serves all rounds: the first import meets a blank one, the later ones a table
    // already imported into.
    auto m = std::make_unique<Module1>();
    for (auto _ : state) {
        // A failed import marks the whole benchmark as failed, so that the time of an early return
        // is not taken for a fast import.
        if (importFile(*m) != ImportStatus::Ok)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportFile2000)->Unit(benchmark::kMillisecond);

// Floor of the import: the same file read whole, decoded and cut into lines.
void BM_ImportFile2000_Floor_ReadDecodeLines(benchmark::State &state)
{
    QTemporaryDir dir;
    // A full path, so this floor needs no change of the working directory.
    const QString name = dir.filePath(importFileName);
    textio::writeFileAtomic(name, importLines());
    for (auto _ : state)
        floors::readDecodeLines(state, name);
}
BENCHMARK(BM_ImportFile2000_Floor_ReadDecodeLines)->Unit(benchmark::kMillisecond);

} // namespace
