// Loading and saving the catalogue data file, each beside its floor: the
// same bytes read, decoded and cut into the strings a table holds, and the
// same text made into bytes and written to a new file, synced, the old one
// kept as the backup, the new one renamed over it and the folder synced.

#include "bench/catalogue_data.h"
#include "bench/floors.h"
#include "bench/registry.h"
#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "textio/codepage.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using benchdata::Set;
using catalogue::CatalogueFile;
using catalogue::Catalogue;
using catalogue::catalogueBytes;
using catalogue::loadCatalogueFile;
using catalogue::maxRecords;

namespace {

// A folder of its own for each catalogue, with its data file.
struct Files {
    QTemporaryDir dir;
    QString dat = dir.filePath(QStringLiteral("buchkart.dat"));
    QString floorFile = dir.filePath(QStringLiteral("floor.dat"));
    QByteArray bytes;

    explicit Files(Set set)
    {
        bytes = catalogueBytes(benchreg::catalogueOf(set));
        QFile f(dat);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark catalogue");
    }
};

Files &files(Set set)
{
    static std::map<Set, std::unique_ptr<Files>> made;
    auto &f = made[set];
    if (!f)
        f = std::make_unique<Files>(set);
    return *f;
}

// The load runs once at start-up, on a blank table: each round gets a fresh
// one, made and thrown away outside the timing.
void load(benchmark::State &state, Set set)
{
    Files &f = files(set);
    std::unique_ptr<Catalogue> m;
    for (auto _ : state) {
        state.PauseTiming();
        m = std::make_unique<Catalogue>();
        state.ResumeTiming();
        loadCatalogueFile(*m, f.dat);
        benchmark::DoNotOptimize(m->anzahl());
    }
    if (!m || m->anzahl() != maxRecords)
        state.SkipWithError("the catalogue did not load whole");
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void loadFloor(benchmark::State &state, Set set)
{
    Files &f = files(set);
    for (auto _ : state)
        floors::readDecodeStrings(state, f.dat);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// "Datei speichern" as the command runs it: the catalogue file of the
// working folder, its save lock taken, the file on disk looked at (and its
// bytes hashed) to see that no other program changed it, then written.
void save(benchmark::State &state, Set set)
{
    Files &f = files(set);
    const QString before = QDir::currentPath();
    QDir::setCurrent(f.dir.path());
    {
        auto m = std::make_unique<Catalogue>();
        CatalogueFile file;
        file.take(CatalogueFile::open(), *m);
        if (m->anzahl() != maxRecords)
            state.SkipWithError("the catalogue did not load whole");
        for (auto _ : state) {
            if (file.save(*m).status != catalogue::SaveOutcome::Saved) {
                state.SkipWithError("saving failed");
                break;
            }
        }
    }
    QDir::setCurrent(before);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// Floor of the save: the file's text made into bytes, written to a new
// file and synced, the old file kept as the backup, the new one renamed
// over it and the folder synced.
void saveFloor(benchmark::State &state, Set set)
{
    Files &f = files(set);
    const QString text = textio::decode(f.bytes);
    QFile old(f.floorFile);
    if (!old.open(QIODevice::WriteOnly) || old.write(f.bytes) != f.bytes.size())
        state.SkipWithError("cannot write the file to replace");
    old.close();
    const QString backup = f.dir.filePath(QStringLiteral("floor.bak"));
    for (auto _ : state)
        floors::syncedReplace(state, f.floorFile, floors::encodeFloor(text), backup);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

const bool registered = [] {
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        benchreg::add("BM_Load", name, "", [s](benchmark::State &st) { load(st, s); });
        benchreg::add("BM_Load", name, "_Floor_ReadDecodeStrings", [s](benchmark::State &st) { loadFloor(st, s); });
        benchreg::add("BM_Save", name, "", [s](benchmark::State &st) { save(st, s); });
        benchreg::add("BM_Save", name, "_Floor_EncodeSyncedReplaceBackup", [s](benchmark::State &st) { saveFloor(st, s); });
    }
    return true;
}();

} // namespace
