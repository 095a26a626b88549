// Ctrl+Z after "Sortieren" and after "Excel Import .csv" at 2000 records:
// the table put back, row 0 shown, the title's mark and the sentence. Each
// is measured against what no way of taking such a step back can do
// without: the 2000 rows moved to their places again (the sort), the 2000
// rows of a copy put back into the table (the import).

#include "bench/application.h"
#include "bench/catalogue_data.h"
#include "catalogue/catalogue.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/undo.h"
#include "textio/safewrite.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using catalogue::Catalogue;
using catalogue::Row;
using catalogue::importFileName;
using catalogue::maxRecords;
using mainwindow::FrmBiblio;

namespace {

QByteArray importLines()
{
    QByteArray out;
    for (int r = 1; r <= maxRecords; ++r)
        out += "Neu, Nora " + QByteArray::number(r) + ";Wolken, Band " + QByteArray::number(r) + ";B-"
            + QByteArray::number(r) + ";2001;T\r\n";
    return out;
}

// The command run once on a full window, then its step taken back in every
// iteration and made again outside the timing.
void undoStep(benchmark::State &state, std::unique_ptr<Catalogue> m, void (*command)(mainwindow::Parts &))
{
    if (!benchapp::ensureApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    textio::writeFileAtomic(importFileName, importLines());
    {
        FrmBiblio w(*m);
        command(w.forTests());
        if (w.forTests().undo->stack().count() != 1)
            state.SkipWithError("the command made no step");
        for (auto _ : state) {
            w.forTests().undo->undo();
            state.PauseTiming();
            w.forTests().undo->redo();
            state.ResumeTiming();
        }
    }
    QDir::setCurrent(before);
}

// The floor: the 2000 rows of a copy put back into the table.
void tableCopy(benchmark::State &state)
{
    const auto m = benchdata::descendingCatalogue();
    const QList<Row> rows(m->rows().begin() + 1, m->rows().end());
    auto target = std::make_unique<Catalogue>();
    for (auto _ : state) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            target->setRow(int(i) + 1, rows[i]);
        benchmark::DoNotOptimize(target->field(1, 1).constData());
    }
}

// The floor of the sort: the 2000 rows moved out in another order and back.
void tableMove(benchmark::State &state)
{
    const auto m = benchdata::descendingCatalogue();
    std::vector<Row> scratch(size_t(maxRecords) + 1);
    for (auto _ : state) {
        for (int r = 1; r <= maxRecords; ++r)
            scratch[size_t(maxRecords + 1 - r)] = std::move(m->row(size_t(r)));
        for (int r = 1; r <= maxRecords; ++r)
            m->setRow(size_t(r), std::move(scratch[size_t(r)]));
        benchmark::DoNotOptimize(m->field(1, 1).constData());
    }
}

} // namespace

// Sorted from the reverse order: every record moved.
static void BM_UndoSortieren2000(benchmark::State &state)
{
    undoStep(state, benchdata::descendingCatalogue(), mainwindow::cmdSortierNrClick);
}
BENCHMARK(BM_UndoSortieren2000)->Unit(benchmark::kMillisecond);

static void BM_UndoSortieren2000_Floor_TableMove(benchmark::State &state)
{
    tableMove(state);
}
BENCHMARK(BM_UndoSortieren2000_Floor_TableMove)->Unit(benchmark::kMillisecond);

// 2000 books imported over 2000 others.
static void BM_UndoImport2000(benchmark::State &state)
{
    undoStep(state, benchdata::fullCatalogue(), mainwindow::cmdImportClick);
}
BENCHMARK(BM_UndoImport2000)->Unit(benchmark::kMillisecond);

static void BM_UndoImport2000_Floor_TableCopy(benchmark::State &state)
{
    tableCopy(state);
}
BENCHMARK(BM_UndoImport2000_Floor_TableCopy)->Unit(benchmark::kMillisecond);
