// The printed lists at 2000 records, on each of the benchmarks'
// catalogues: building the print lists alone; what "Liste drucken Alle"
// does on the window's thread (the document taken down, to be printed on
// the printer's thread); and laying it out on A4 landscape pages of a
// 1200 dpi PDF in memory, as the printer's engine gets them, which the
// printer's thread does while the window goes on.

#include "bench/application.h"
#include "bench/catalogue_data.h"
#include "bench/registry.h"
#include "painting/faces.h"
#include "painting/pageprinter.h"
#include "reports/printing.h"
#include "reports/printjob.h"

#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <memory>

using benchdata::Set;

namespace {

class CountingPrinter : public reports::TextPrinter {
public:
    void setFontSize(int) override {}
    void setBold(bool) override {}
    void print(const textio::PrintList &list) override { items += list.items.size(); }
    void endDoc() override {}
    qsizetype items = 0;
};

void printListItems(benchmark::State &state, Set set)
{
    const catalogue::Catalogue &m = benchreg::catalogueOf(set);
    for (auto _ : state) {
        CountingPrinter p;
        reports::printList(m, p, reports::ListKind::Alle);
        benchmark::DoNotOptimize(p.items);
    }
}

void printListWindowThread(benchmark::State &state, Set set)
{
    const catalogue::Catalogue &m = benchreg::catalogueOf(set);
    for (auto _ : state) {
        reports::PrintJob job;
        reports::printList(m, job, reports::ListKind::Alle);
        benchmark::DoNotOptimize(&job);
    }
}

void printListPages(benchmark::State &state, Set set)
{
    benchapp::ensureApplication();
    reports::PrintJob job;
    reports::printList(benchreg::catalogueOf(set), job, reports::ListKind::Alle);
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setResolution(1200);
        painting::setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        job.replay(p);
        benchmark::DoNotOptimize(out.size());
        state.counters["pages"] = p.pages();
    }
}

const bool registered = [] {
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        benchreg::add("BM_PrintListItems", name, "", [s](benchmark::State &st) { printListItems(st, s); });
        benchreg::add("BM_PrintListAlle_WindowThread", name, "", [s](benchmark::State &st) { printListWindowThread(st, s); });
        benchreg::add("BM_PrintListPages", name, "", [s](benchmark::State &st) { printListPages(st, s); });
    }
    return true;
}();

} // namespace
