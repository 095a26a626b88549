// The printed lists at 2000 records: building the print lists alone; what
// "Liste drucken Alle" does on the window's thread (the document taken
// down, to be printed on the printer's thread); and laying it out on A4
// landscape pages of a 1200 dpi PDF in memory, as the printer's engine gets
// them, which the printer's thread does while the window goes on.

#include "bench/application.h"
#include "bench/catalogue_data.h"
#include "painting/formunits.h"
#include "painting/pageprinter.h"
#include "reports/printing.h"
#include "reports/printjob.h"

#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void needApplication()
{
    benchapp::ensureApplication();
}

class CountingPrinter : public reports::TextPrinter {
public:
    void setFontSize(int) override {}
    void setBold(bool) override {}
    void print(const textio::PrintList &list) override { items += list.items.size(); }
    void endDoc() override {}
    qsizetype items = 0;
};

void BM_PrintListItems(benchmark::State &state)
{
    const auto m = benchdata::fullCatalogue();
    for (auto _ : state) {
        CountingPrinter p;
        reports::printList(*m, p, reports::ListKind::Alle);
        benchmark::DoNotOptimize(p.items);
    }
}
BENCHMARK(BM_PrintListItems)->Unit(benchmark::kMillisecond);

void BM_PrintListAlle_WindowThread(benchmark::State &state)
{
    const auto m = benchdata::fullCatalogue();
    for (auto _ : state) {
        reports::PrintJob job;
        reports::printList(*m, job, reports::ListKind::Alle);
        benchmark::DoNotOptimize(&job);
    }
}
BENCHMARK(BM_PrintListAlle_WindowThread)->Unit(benchmark::kMillisecond);

void BM_PrintListPages(benchmark::State &state)
{
    needApplication();
    const auto m = benchdata::fullCatalogue();
    reports::PrintJob job;
    reports::printList(*m, job, reports::ListKind::Alle);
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
BENCHMARK(BM_PrintListPages)->Unit(benchmark::kMillisecond);

} // namespace
