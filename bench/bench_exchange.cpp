// The spreadsheet export and import at the full 2000 records, on each of
// the benchmarks' catalogues.

#include "bench/catalogue_data.h"
#include "bench/floors.h"
#include "bench/registry.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "textio/codepage.h"
#include "textio/safewrite.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using benchdata::Set;
using catalogue::Catalogue;
using catalogue::exportFileName;
using catalogue::importFileName;
using catalogue::maxRecords;
using exchange::ImportStatus;
using exchange::exportBytes;
using exchange::exportFile;
using exchange::importFile;
using exchange::readImport;

namespace {

// The catalogue as a spreadsheet saves it for the import: every field
// quoted, separated by ";", two empty columns after them; fields cut where
// a longer line would take the file past what an import reads.
QByteArray importLines(Set set)
{
    const Catalogue &m = benchreg::catalogueOf(set);
    const qsizetype longest = (exchange::maxImportBytes / maxRecords - 18) / catalogue::fieldCount;
    QString text;
    for (int r = 1; r <= maxRecords; ++r) {
        for (int f = 1; f <= catalogue::fieldCount; ++f)
            text += u'"' + m.field(r, f).left(longest) + (f < catalogue::fieldCount ? QStringLiteral("\";") : QStringLiteral("\""));
        text += QStringLiteral(";;\r\n");
    }
    return textio::encode(text);
}

void exportBytesBench(benchmark::State &state, Set set)
{
    const Catalogue &m = benchreg::catalogueOf(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportBytes(m));
}

void exportFileBench(benchmark::State &state, Set set)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const Catalogue &m = benchreg::catalogueOf(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportFile(m));
    QDir::setCurrent(before);
}

// Floor of the export: its text made into bytes, written to a new file,
// synced and renamed over the old one, and the folder synced.
void exportFileFloor(benchmark::State &state, Set set)
{
    QTemporaryDir dir;
    const QString text = textio::decode(exportBytes(benchreg::catalogueOf(set)));
    const QString name = dir.filePath(exportFileName);
    for (auto _ : state)
        floors::syncedReplace(state, name, floors::encodeFloor(text));
}

void readImportBench(benchmark::State &state, Set set)
{
    const QByteArray bytes = importLines(set);
    for (auto _ : state)
        benchmark::DoNotOptimize(readImport(bytes));
}

void importFileBench(benchmark::State &state, Set set)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    textio::writeFileAtomic(importFileName, importLines(set));
    auto m = std::make_unique<Catalogue>();
    for (auto _ : state) {
        if (importFile(*m) != ImportStatus::Ok) {
            state.SkipWithError("import failed");
            break;
        }
    }
    QDir::setCurrent(before);
}

// Floor of the import: the same file read whole, decoded and cut into the
// strings of its lines' fields.
void importFileFloor(benchmark::State &state, Set set)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(importFileName);
    textio::writeFileAtomic(name, importLines(set));
    for (auto _ : state)
        floors::readDecodeStrings(state, name, u';');
}

const bool registered = [] {
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        benchreg::add("BM_ExportBytes", name, "", [s](benchmark::State &st) { exportBytesBench(st, s); });
        benchreg::add("BM_ExportFile", name, "", [s](benchmark::State &st) { exportFileBench(st, s); });
        benchreg::add("BM_ExportFile", name, "_Floor_EncodeSyncedReplace", [s](benchmark::State &st) { exportFileFloor(st, s); });
        benchreg::add("BM_ReadImport", name, "", [s](benchmark::State &st) { readImportBench(st, s); });
        benchreg::add("BM_ImportFile", name, "", [s](benchmark::State &st) { importFileBench(st, s); });
        benchreg::add("BM_ImportFile", name, "_Floor_ReadDecodeStrings", [s](benchmark::State &st) { importFileFloor(st, s); });
    }
    return true;
}();

} // namespace
