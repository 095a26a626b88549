// The printed lists at 2000 records, on each of the benchmarks'
// catalogues: building the print lists alone; what "Liste drucken Alle"
// does on the window's thread (the document taken down, to be printed on
// the printer's thread); laying it out on A4 landscape pages of a 1200 dpi
// PDF in memory, as the printer's engine gets them, which the printer's
// thread does while the window goes on; and the printer's thread's whole
// hand-over of the list to a printer, beside the same number of empty pages
// handed over alike (its floor) and beside the glyphs that show, laid out
// beforehand, drawn on those pages (what the printer's engine takes for the
// text alone).

#include "bench/application.h"
#include "bench/catalogue_data.h"
#include "bench/registry.h"
#include "mainwindow/printer.h"
#include "painting/faces.h"
#include "painting/pageprinter.h"
#include "reports/printing.h"
#include "reports/printjob.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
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

// The printer a hand-over goes to, made as the printer's thread makes it
// (high resolution, the list's paper): the CUPS queue named by
// BIB_BENCH_PRINTER, or else a PDF file in `dir`, which the same engine
// writes as it writes the spool file for CUPS. Never the default printer: a
// benchmark prints no paper.
std::unique_ptr<QPrinter> handOverPrinter(const QTemporaryDir &dir)
{
    const QString queue = qEnvironmentVariable("BIB_BENCH_PRINTER");
    std::unique_ptr<QPrinter> printer;
    if (queue.isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath(QStringLiteral("Liste Alle.pdf")));
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
    }
    printer->setDocName(QStringLiteral("Liste Alle"));
    painting::setUpPage(*printer);
    return printer;
}

void printListHandOver(benchmark::State &state, Set set)
{
    benchapp::ensureApplication();
    QTemporaryDir dir;
    reports::PrintJob job;
    reports::printList(benchreg::catalogueOf(set), job, reports::ListKind::Alle);
    const bool toFile = qEnvironmentVariableIsEmpty("BIB_BENCH_PRINTER");
    for (auto _ : state) {
        const std::unique_ptr<QPrinter> printer = handOverPrinter(dir);
        const mainwindow::PrintOutcome outcome = mainwindow::printOn(*printer, job);
        // A file is no job of the printing system, whose answer is then
        // not about it.
        if (toFile ? outcome == mainwindow::PrintOutcome::Failed : outcome != mainwindow::PrintOutcome::Printed)
            state.SkipWithError("the printer did not take the list");
    }
}

// Where each piece of the list is drawn, with its glyphs as the printer
// lays them out, and on which page: the pages turned as the printer turns
// them.
class GlyphRecorder : public painting::SurfacePrinter {
public:
    struct Piece {
        int page;
        QPointF baseline;
        QString text;
        QGlyphRun glyphs; // none where the text is drawn as text
    };

    explicit GlyphRecorder(QPagedPaintDevice &device) : SurfacePrinter(&device), m_paged(device)
    {
        applyFont(painting::printFace());
    }
    void print(const textio::PrintList &list) override
    {
        setEdge(painting::paperEdge(m_paged));
        SurfaceTarget::print(list);
    }
    void endDoc() override {}
    using SurfaceTarget::font;

    QList<Piece> pieces;
    int pages = 0;

private:
    void applyFont(const QFont &f) override
    {
        setFont(f);
        m_ascent = QFontMetricsF(f, &m_paged).ascent();
    }
    void drawText(QPointF topLeft, const QString &text) override { record(topLeft, text, QGlyphRun()); }
    void drawGlyphs(QPointF topLeft, const QString &text, const QGlyphRun &glyphs) override
    {
        record(topLeft, text, glyphs);
    }
    void record(QPointF topLeft, const QString &text, const QGlyphRun &glyphs)
    {
        if (QStringView(text).trimmed().isEmpty())
            return;
        if (pages == 0 || m_pageDue)
            ++pages;
        m_pageDue = false;
        pieces.append({pages - 1, QPointF(topLeft.x(), topLeft.y() + m_ascent), text, glyphs});
    }
    void lineEnded() override
    {
        if (m_pos.y() + lineHeight() > m_paged.height()) {
            m_pos.setY(0);
            m_pageDue = pages > 0;
        }
    }

    QPagedPaintDevice &m_paged;
    double m_ascent = 0;
    bool m_pageDue = false;
};

// The floor: as many pages as the list has, empty, handed over alike.
void printListHandOverEmptyPages(benchmark::State &state, Set set)
{
    benchapp::ensureApplication();
    QTemporaryDir dir;
    reports::PrintJob job;
    reports::printList(benchreg::catalogueOf(set), job, reports::ListKind::Alle);
    const std::unique_ptr<QPrinter> counted = handOverPrinter(dir);
    GlyphRecorder recorder(*counted);
    job.replay(recorder);
    for (auto _ : state) {
        const std::unique_ptr<QPrinter> printer = handOverPrinter(dir);
        QPainter painter(printer.get());
        for (int page = 1; page < recorder.pages; ++page)
            printer->newPage();
        if (!painter.end())
            state.SkipWithError("the printer did not take the pages");
    }
    state.counters["pages"] = recorder.pages;
}

// The same pages with the glyphs that show on them, laid out beforehand:
// what the printer's engine takes to put the text on the pages, however
// the list is laid out.
void printListHandOverShownGlyphs(benchmark::State &state, Set set)
{
    benchapp::ensureApplication();
    QTemporaryDir dir;
    reports::PrintJob job;
    reports::printList(benchreg::catalogueOf(set), job, reports::ListKind::Alle);
    const std::unique_ptr<QPrinter> counted = handOverPrinter(dir);
    GlyphRecorder recorder(*counted);
    job.replay(recorder);
    qsizetype glyphs = 0;
    for (const GlyphRecorder::Piece &piece : std::as_const(recorder.pieces))
        glyphs += piece.glyphs.glyphIndexes().isEmpty() ? piece.text.size() : piece.glyphs.glyphIndexes().size();
    for (auto _ : state) {
        const std::unique_ptr<QPrinter> printer = handOverPrinter(dir);
        QPainter painter(printer.get());
        painter.setFont(recorder.font());
        int page = 0;
        for (const GlyphRecorder::Piece &piece : std::as_const(recorder.pieces)) {
            for (; page < piece.page; ++page)
                printer->newPage();
            if (piece.glyphs.glyphIndexes().isEmpty())
                painter.drawText(piece.baseline, piece.text);
            else
                painter.drawGlyphRun(piece.baseline, piece.glyphs);
        }
        if (!painter.end())
            state.SkipWithError("the printer did not take the pages");
    }
    state.counters["pages"] = recorder.pages;
    state.counters["glyphs"] = double(glyphs);
}

const bool registered = [] {
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        benchreg::add("BM_PrintListItems", name, "", [s](benchmark::State &st) { printListItems(st, s); });
        benchreg::add("BM_PrintListAlle_WindowThread", name, "", [s](benchmark::State &st) { printListWindowThread(st, s); });
        benchreg::add("BM_PrintListPages", name, "", [s](benchmark::State &st) { printListPages(st, s); });
        benchreg::add("BM_PrintListAlle_HandOver", name, "", [s](benchmark::State &st) { printListHandOver(st, s); });
        benchreg::add("BM_PrintListAlle_HandOver", name, "_Floor_EmptyPages",
                      [s](benchmark::State &st) { printListHandOverEmptyPages(st, s); });
        benchreg::add("BM_PrintListAlle_HandOver", name, "_ShownGlyphs",
                      [s](benchmark::State &st) { printListHandOverShownGlyphs(st, s); });
    }
    return true;
}();

} // namespace
