// Printing the index card and the two lists on the default printer: one
// document a click, no dialog, no preview. lfd and the window stay as they
// were; only a printer that cannot be used is reported, and then the same
// pages may be kept as a PDF beside the catalogue instead. What a click
// prints is taken down at once, so later edits do not reach it; the
// printer is looked up and the pages are laid out while the window goes on
// taking input, so every outcome comes later.

#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "gui/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/printer.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace mainwindow {

bool (*testing::openPdf)(const QUrl &file) = nullptr;

namespace {

BackgroundPrinter &printerOf(Parts &w);

// The PDF of a document is named after it: "Liste Alle.pdf".
QString pdfName(const PrintResult &result)
{
    return result.title + QStringLiteral(".pdf");
}

void offerPdf(Parts &w, const PrintResult &result, bool noPrinter)
{
    if (!gui::frageAlsPdf(&w.window, pdfName(result), noPrinter))
        return;
    printerOf(w).savePdf(pdfName(result), result.pdf);
}

void tellOutcome(Parts &w, const PrintResult &result)
{
    switch (result.outcome) {
    case PrintOutcome::Printed:
        w.announcer.announce(ansageGedruckt(result.title, result.printerName));
        return;
    case PrintOutcome::NoPrinter:
        // A document without a page makes no PDF either.
        if (result.pdf.isEmpty())
            gui::warnungKeinDrucker(&w.window);
        else
            offerPdf(w, result, true);
        return;
    case PrintOutcome::Refused:
        gui::warnungDruckAbgelehnt(&w.window, result.printerName);
        if (!result.pdf.isEmpty())
            offerPdf(w, result, false);
        return;
    case PrintOutcome::Failed:
        gui::warnungDruckFehlgeschlagen(&w.window, result.printerName);
        return;
    }
}

void tellPdfSaved(Parts &w, const PdfResult &result)
{
    if (!result.written) {
        gui::warnungPdfNichtGeschrieben(&w.window, result.fileName, result.written);
        return;
    }
    gui::warnungNachDemSchreiben(&w.window, result.fileName, result.written);
    const QString path = QDir::current().absoluteFilePath(result.fileName);
    if (!gui::fragePdfOeffnen(&w.window, path))
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    if (!(testing::openPdf ? testing::openPdf(url) : QDesktopServices::openUrl(url)))
        gui::warnungPdfNichtGeoeffnet(&w.window, path);
}

// What the window's title says while a print keeps it from ending.
const QString handingOn = QStringLiteral(" – Druck wird übergeben …");

// The window's printer, made at its first print; it goes with the window,
// after the documents still printing are handed on.
BackgroundPrinter &printerOf(Parts &w)
{
    BackgroundPrinter *&printer = w.printer;
    if (!printer) {
        printer = new BackgroundPrinter(&w.window);
        QObject::connect(printer, &BackgroundPrinter::finished, &w.window,
                         [&w](const PrintResult &result) { tellOutcome(w, result); });
        QObject::connect(printer, &BackgroundPrinter::pdfSaved, &w.window,
                         [&w](const PdfResult &result) { tellPdfSaved(w, result); });
        QObject::connect(printer, &BackgroundPrinter::idle, &w.window, [&w] {
            if (!std::exchange(w.endAfterPrint, false))
                return;
            // A save begun meanwhile may still keep the window, and then
            // the title no longer tells of a print.
            QString title = w.window.windowTitle();
            title.remove(handingOn);
            w.window.setWindowTitle(title);
            cmdEndeClick(w);
        });
    }
    return *printer;
}

void druck(Parts &w, const QString &title,
           const std::function<void(reports::TextPrinter &)> &document)
{
    reports::PrintJob job;
    document(job);
    printerOf(w).start(title, std::move(job));
}

} // namespace

bool endAfterPrints(Parts &w)
{
    const BackgroundPrinter *printer = w.printer;
    if (!printer || !printer->busy())
        return false;
    if (!w.endAfterPrint) {
        w.endAfterPrint = true;
        // Said in the title, before the "*" of unsaved changes.
        QString title = w.window.windowTitle();
        const qsizetype mark = title.indexOf(QStringLiteral("[*]"));
        title.insert(mark < 0 ? title.size() : mark, handingOn);
        w.window.setWindowTitle(title);
        w.announcer.announce(ansageDruckWirdUebergeben());
    }
    return true;
}

void cmddruckenClick(Parts &w)
{
    druck(w, QStringLiteral("Karte"), [&w](reports::TextPrinter &p) { reports::printCard(w.m, w.browsing.lfd, p); });
}

void cmdDrukAllClick(Parts &w)
{
    druck(w, QStringLiteral("Liste Alle"),
          [&w](reports::TextPrinter &p) { reports::printList(w.m, p, reports::ListKind::Alle); });
}

void cmdDrukFehlClick(Parts &w)
{
    druck(w, QStringLiteral("Liste Fehlende"),
          [&w](reports::TextPrinter &p) { reports::printList(w.m, p, reports::ListKind::Fehlende); });
}

} // namespace mainwindow
