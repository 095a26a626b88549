// The record commands at a full table of 2000 records; each must stay well
// within one frame (16 ms).

#include "bench/catalogue_data.h"
#include "catalogue/records.h"
#include "catalogue/search.h"
#include "catalogue/sort.h"
#include "catalogue/stats.h"

#include "bench/floors.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using catalogue::Autor;
using catalogue::Module1;
using catalogue::Row;
using catalogue::countShelves;
using catalogue::deleteCurrentRecord;
using catalogue::findNext;
using catalogue::keyGreater;
using catalogue::maxRecords;
using catalogue::searchForm;
using catalogue::sortCatalogue;

namespace {

// The same 2000 records in the three orders a sort meets: already sorted,
// reversed (its slowest case, as built above) and shuffled.
enum class Order { Sorted, Reversed, Random };

std::unique_ptr<Module1> catalogueIn(Order order)
{
    auto m = benchdata::descendingCatalogue();
    Row *first = &m->bestand[1], *last = &m->bestand[maxRecords] + 1;
    if (order == Order::Sorted)
        std::reverse(first, last);
    else if (order == Order::Random)
        std::shuffle(first, last, std::mt19937(20120503));
    return m;
}

void sortBench(benchmark::State &state, Order order)
{
    const auto original = catalogueIn(order);
    auto m = std::make_unique<Module1>();
    for (auto _ : state) {
        state.PauseTiming();
        *m = *original;
        state.ResumeTiming();
        sortCatalogue(*m, Autor);
        benchmark::DoNotOptimize(m->bestand[1][Autor].constData());
    }
}

// Floor of the sort: the exchange procedure on the keys' ranks, worked out
// beforehand, so only the two million comparisons and the exchanges remain.
void sortFloor(benchmark::State &state, Order order)
{
    const auto m = catalogueIn(order);
    std::vector<int> rows(maxRecords);
    for (int r = 1; r <= maxRecords; ++r)
        rows[r - 1] = r;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return keyGreater(m->bestand[b][Autor], m->bestand[a][Autor]);
    });
    std::vector<int> ranks(maxRecords + 1);
    for (int i = 0; i < maxRecords; ++i) {
        const bool tie = i > 0 && !keyGreater(m->bestand[rows[i]][Autor], m->bestand[rows[i - 1]][Autor]);
        ranks[rows[i]] = tie ? ranks[rows[i - 1]] : i;
    }
    std::vector<int> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = ranks;
        state.ResumeTiming();
        floors::exchangeOnRanks(work);
    }
}

// Beside the floor, what a sort of n log n comparisons costs on the same
// rows: a stable sort of their keys by the same order of characters. The
// program keeps its exchange procedure, whose order of equal keys is the
// one the librarian knows; this shows what that costs.
void stableSortBench(benchmark::State &state, Order order)
{
    const auto m = catalogueIn(order);
    std::vector<int> rows(maxRecords);
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 1; r <= maxRecords; ++r)
            rows[r - 1] = r;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return keyGreater(m->bestand[b][Autor], m->bestand[a][Autor]);
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_Sortieren_Sorted(benchmark::State &state) { sortBench(state, Order::Sorted); }
BENCHMARK(BM_Sortieren_Sorted)->Unit(benchmark::kMillisecond);
void BM_Sortieren_Sorted_Floor_RankExchange(benchmark::State &state) { sortFloor(state, Order::Sorted); }
BENCHMARK(BM_Sortieren_Sorted_Floor_RankExchange)->Unit(benchmark::kMillisecond);
void BM_Sortieren_Sorted_StableSort(benchmark::State &state) { stableSortBench(state, Order::Sorted); }
BENCHMARK(BM_Sortieren_Sorted_StableSort)->Unit(benchmark::kMillisecond);

void BM_Sortieren_WorstCase(benchmark::State &state) { sortBench(state, Order::Reversed); }
BENCHMARK(BM_Sortieren_WorstCase)->Unit(benchmark::kMillisecond);
void BM_Sortieren_WorstCase_Floor_RankExchange(benchmark::State &state) { sortFloor(state, Order::Reversed); }
BENCHMARK(BM_Sortieren_WorstCase_Floor_RankExchange)->Unit(benchmark::kMillisecond);
void BM_Sortieren_WorstCase_StableSort(benchmark::State &state) { stableSortBench(state, Order::Reversed); }
BENCHMARK(BM_Sortieren_WorstCase_StableSort)->Unit(benchmark::kMillisecond);

void BM_Sortieren_Random(benchmark::State &state) { sortBench(state, Order::Random); }
BENCHMARK(BM_Sortieren_Random)->Unit(benchmark::kMillisecond);
void BM_Sortieren_Random_Floor_RankExchange(benchmark::State &state) { sortFloor(state, Order::Random); }
BENCHMARK(BM_Sortieren_Random_Floor_RankExchange)->Unit(benchmark::kMillisecond);
void BM_Sortieren_Random_StableSort(benchmark::State &state) { stableSortBench(state, Order::Random); }
BENCHMARK(BM_Sortieren_Random_StableSort)->Unit(benchmark::kMillisecond);

// Only the last record matches: from no current record all 2000 rows are
// searched before the hit.
void BM_Suchen_HitAtEnd(benchmark::State &state)
{
    const auto m = benchdata::descendingCatalogue();
    m->suchText = searchForm(QStringLiteral("HEINZ 0000"));
    m->lfd = 0;
    int found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = findNext(*m));
    if (found != maxRecords)
        state.SkipWithError("the hit is not the last record");
}
BENCHMARK(BM_Suchen_HitAtEnd)->Unit(benchmark::kMillisecond);

// No record matches: all 2000 rows, five fields each, are lower-cased and
// searched.
void BM_Suchen_NoHit(benchmark::State &state)
{
    const auto m = benchdata::descendingCatalogue();
    m->suchText = searchForm(QStringLiteral("zauberberg"));
    m->lfd = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(findNext(*m));
}
BENCHMARK(BM_Suchen_NoHit)->Unit(benchmark::kMillisecond);

void BM_zaehlen(benchmark::State &state)
{
    const auto m = benchdata::descendingCatalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(countShelves(*m));
}
BENCHMARK(BM_zaehlen)->Unit(benchmark::kMillisecond);

// Deleting record 1 moves the other 1999 up. The row left behind keeps its
// copy, so putting anzahl back gives the same work again.
void BM_EintragLoeschen_Record1(benchmark::State &state)
{
    const auto m = benchdata::descendingCatalogue();
    for (auto _ : state) {
        m->anzahl = maxRecords;
        m->lfd = 1;
        deleteCurrentRecord(*m);
        benchmark::DoNotOptimize(m->bestand[1][Autor].constData());
    }
}
BENCHMARK(BM_EintragLoeschen_Record1)->Unit(benchmark::kMillisecond);

} // namespace
