// The record commands at a full table of 2000 records; each must stay well
// within one frame (16 ms).

#include "catalogue/records.h"
#include "catalogue/search.h"
#include "catalogue/sort.h"
#include "catalogue/stats.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 2000 records with fields of the length real ones have. Keys run from
// high to low: every comparison of the exchange procedure leads to an
// exchange, its slowest case. The common prefix makes each key comparison
// as long as it gets.
std::unique_ptr<Module1> fullCatalogue()
{
    auto m = std::make_unique<Module1>();
    for (int r = 1; r <= maxRecords; ++r) {
        const int down = maxRecords - r;
        m->bestand[r][Autor] = QStringLiteral("Müller-Lüdenscheidt, Karl-Heinz %1").arg(down, 4, 10, QLatin1Char('0'));
        m->bestand[r][Titel] = QStringLiteral("Die Geschichte der Bücherei am Mühlbach, Band %1").arg(down);
        m->bestand[r][Nr] = QStringLiteral("B-%1").arg(down, 4, 10, QLatin1Char('0'));
        m->bestand[r][Jahr] = QString::number(1900 + r % 120);
        m->bestand[r][Kz] = (r % 4 == 0) ? QString() : QStringLiteral("STG");
    }
    m->anzahl = maxRecords;
    return m;
}

void BM_Sortieren_WorstCase(benchmark::State &state)
{
    const auto original = fullCatalogue();
    auto m = std::make_unique<Module1>();
    for (auto _ : state) {
        state.PauseTiming();
        *m = *original;
        state.ResumeTiming();
        sortCatalogue(*m, Autor);
        benchmark::DoNotOptimize(m->bestand[1][Autor].constData());
    }
}
BENCHMARK(BM_Sortieren_WorstCase)->Unit(benchmark::kMillisecond);

// No record matches: all 2000 rows, five fields each, are lower-cased and
// searched.
void BM_Suchen_NoHit(benchmark::State &state)
{
    const auto m = fullCatalogue();
    m->suchText = searchForm(QStringLiteral("zauberberg"));
    m->lfd = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(findNext(*m));
}
BENCHMARK(BM_Suchen_NoHit)->Unit(benchmark::kMillisecond);

void BM_zaehlen(benchmark::State &state)
{
    const auto m = fullCatalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(countShelves(*m));
}
BENCHMARK(BM_zaehlen)->Unit(benchmark::kMillisecond);

// Deleting record 1 moves the other 1999 up. The row left behind keeps its
// copy, so putting anzahl back gives the same work again.
void BM_EintragLoeschen_Record1(benchmark::State &state)
{
    const auto m = fullCatalogue();
    for (auto _ : state) {
        m->anzahl = maxRecords;
        m->lfd = 1;
        deleteCurrentRecord(*m);
        benchmark::DoNotOptimize(m->bestand[1][Autor].constData());
    }
}
BENCHMARK(BM_EintragLoeschen_Record1)->Unit(benchmark::kMillisecond);

} // namespace
