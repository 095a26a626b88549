// The record commands at a full table of 2000 records, on each of the
// benchmarks' catalogues.

#include "bench/catalogue_data.h"
#include "bench/registry.h"
#include "catalogue/records.h"
#include "catalogue/search.h"
#include "catalogue/sort.h"
#include "catalogue/stats.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using benchdata::Set;
using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::Row;
using catalogue::Titel;
using catalogue::countShelves;
using catalogue::deleteCurrentRecord;
using catalogue::findNext;
using catalogue::keyGreater;
using catalogue::maxRecords;
using catalogue::searchForm;
using catalogue::sortCatalogue;

namespace {

// The rows in the three orders a sort meets: already sorted, reversed (the
// exchange sort's slowest case: every comparison leads to an exchange) and
// shuffled. The plain catalogue is made with keys from high to low and a
// long common prefix, so that each comparison is as long as it gets with
// fields of the length real ones have.
enum class Order { Sorted, Reversed, Random };

std::unique_ptr<Catalogue> catalogueIn(Set set, Order order)
{
    auto m = set == Set::Plain ? benchdata::descendingCatalogue() : std::make_unique<Catalogue>(benchreg::catalogueOf(set));
    std::vector<Row> rows(m->rows().begin() + 1, m->rows().end());
    if (set != Set::Plain)
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return keyGreater(a[Autor], b[Autor]); });
    if (order == Order::Sorted)
        std::reverse(rows.begin(), rows.end());
    else if (order == Order::Random)
        std::shuffle(rows.begin(), rows.end(), std::mt19937(20120503));
    for (int r = 1; r <= maxRecords; ++r)
        m->setRow(r, std::move(rows[size_t(r) - 1]));
    return m;
}

void sortBench(benchmark::State &state, Set set, Order order)
{
    const auto original = catalogueIn(set, order);
    auto m = std::make_unique<Catalogue>();
    for (auto _ : state) {
        state.PauseTiming();
        *m = *original;
        state.ResumeTiming();
        sortCatalogue(*m, Autor);
        benchmark::DoNotOptimize(m->field(1, Autor).constData());
    }
}

// Beside the sort, its own procedure on integer ranks of the keys, worked
// out beforehand: the same comparisons and exchanges, each comparison of
// two keys made a comparison of two integers. It is no floor (it leaves
// out the comparing of texts, which a sort cannot), but shows what the
// comparisons of texts cost.
void exchangeOnRanks(benchmark::State &state, Set set, Order order)
{
    const auto m = catalogueIn(set, order);
    std::vector<int> rows(maxRecords);
    for (int r = 1; r <= maxRecords; ++r)
        rows[r - 1] = r;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return keyGreater(m->field(b, Autor), m->field(a, Autor));
    });
    std::vector<int> ranks(maxRecords + 1);
    for (int i = 0; i < maxRecords; ++i) {
        const bool tie = i > 0 && !keyGreater(m->field(rows[i], Autor), m->field(rows[i - 1], Autor));
        ranks[rows[i]] = tie ? ranks[rows[i - 1]] : i;
    }
    std::vector<int> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = ranks;
        state.ResumeTiming();
        const int n = int(work.size()) - 1;
        for (int a = 1; a < n; ++a)
            for (int b = a + 1; b <= n; ++b)
                if (work[a] > work[b])
                    std::swap(work[a], work[b]);
        benchmark::DoNotOptimize(work.data());
    }
}

// Beside the sort, what a sort of n log n comparisons costs on the same
// rows: a stable sort of their keys by the same order of characters. The
// program keeps its exchange procedure, whose order of equal keys is the
// one the librarian knows; this shows what that costs.
void stableSortBench(benchmark::State &state, Set set, Order order)
{
    const auto m = catalogueIn(set, order);
    std::vector<int> rows(maxRecords);
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 1; r <= maxRecords; ++r)
            rows[r - 1] = r;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return keyGreater(m->field(b, Autor), m->field(a, Autor));
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

// Only the last record matches, at the end of its title: from no current
// record all 2000 rows are searched before the hit.
void searchHitAtEnd(benchmark::State &state, Set set)
{
    std::unique_ptr<Catalogue> m;
    QString suchText;
    if (set == Set::Plain) {
        m = benchdata::descendingCatalogue();
        suchText = searchForm(QStringLiteral("HEINZ 0000"));
    } else {
        m = std::make_unique<Catalogue>(benchreg::catalogueOf(set));
        const QString &title = m->field(maxRecords, Titel);
        m->setField(maxRecords, Titel, title.left(title.size() - 14) + QStringLiteral("Quastenflosser"));
        suchText = searchForm(QStringLiteral("QUASTENFLOSSER"));
    }
    int found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = findNext(*m, 0, suchText));
    if (found != maxRecords)
        state.SkipWithError("the hit is not the last record");
}

// No record matches: all 2000 rows, five fields each, are searched.
void searchNoHit(benchmark::State &state, Set set)
{
    auto m = set == Set::Plain ? benchdata::descendingCatalogue() : std::make_unique<Catalogue>(benchreg::catalogueOf(set));
    const QString suchText = searchForm(QStringLiteral("zauberberg"));
    int found = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = findNext(*m, 1000, suchText));
    if (found != 0)
        state.SkipWithError("something matched");
}

// Beside the search: the same text looked for in every field by Qt's
// case-insensitive find, which folds case (so "ß" would find "ss" there,
// which the search must not). Both look at every character once.
void caseInsensitiveFind(benchmark::State &state, Set set)
{
    const auto m = set == Set::Plain ? benchdata::descendingCatalogue() : std::make_unique<Catalogue>(benchreg::catalogueOf(set));
    const QString typed = QStringLiteral("zauberberg");
    for (auto _ : state) {
        int found = 0;
        for (int r = 1; r <= maxRecords && !found; ++r)
            for (int f = 1; f <= catalogue::fieldCount; ++f)
                if (m->field(r, f).contains(typed, Qt::CaseInsensitive))
                    found = r;
        benchmark::DoNotOptimize(found);
    }
}

void countBench(benchmark::State &state, Set set)
{
    const auto m = set == Set::Plain ? benchdata::descendingCatalogue() : std::make_unique<Catalogue>(benchreg::catalogueOf(set));
    for (auto _ : state)
        benchmark::DoNotOptimize(countShelves(*m));
}

// Deleting record 1 moves the other 1999 up. The row left behind keeps its
// copy, so putting anzahl back gives the same work again.
void deleteFirst(benchmark::State &state, Set set)
{
    const auto m = set == Set::Plain ? benchdata::descendingCatalogue() : std::make_unique<Catalogue>(benchreg::catalogueOf(set));
    for (auto _ : state) {
        m->setAnzahl(maxRecords);
        qint16 lfd = 1;
        deleteCurrentRecord(*m, lfd);
        benchmark::DoNotOptimize(m->field(1, Autor).constData());
    }
}

const bool registered = [] {
    const std::pair<Order, const char *> orders[] = {
        {Order::Sorted, "Sorted"}, {Order::Reversed, "WorstCase"}, {Order::Random, "Random"}};
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        for (const auto &[order, orderName] : orders) {
            const Order o = order;
            const std::string sort = std::string("BM_Sortieren_") + orderName;
            benchreg::add(sort, name, "", [s, o](benchmark::State &st) { sortBench(st, s, o); });
            benchreg::add(sort, name, "_ExchangeOnRanks", [s, o](benchmark::State &st) { exchangeOnRanks(st, s, o); });
            benchreg::add(sort, name, "_StableSort", [s, o](benchmark::State &st) { stableSortBench(st, s, o); });
        }
        benchreg::add("BM_Suchen_HitAtEnd", name, "", [s](benchmark::State &st) { searchHitAtEnd(st, s); });
        benchreg::add("BM_Suchen_NoHit", name, "", [s](benchmark::State &st) { searchNoHit(st, s); });
        benchreg::add("BM_Suchen_NoHit", name, "_CaseInsensitiveFind", [s](benchmark::State &st) { caseInsensitiveFind(st, s); });
        benchreg::add("BM_zaehlen", name, "", [s](benchmark::State &st) { countBench(st, s); });
        benchreg::add("BM_EintragLoeschen_Record1", name, "", [s](benchmark::State &st) { deleteFirst(st, s); });
    }
    return true;
}();

} // namespace
