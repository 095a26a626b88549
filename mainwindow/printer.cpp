#include "mainwindow/printer.h"

#include "painting/pageprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace {

// Qt hands the finished document to CUPS at the end of painting but drops
// CUPS's answer. libcups keeps the status of the last request of each
// thread, and that request ran in this thread; only the codes 0x0000 to
// 0x00FF mean success.
bool cupsTookTheJob()
{
    return cupsLastError() <= 0x00FF;
}

} // namespace

PrintResult printOnDefaultPrinter(const QString &title,
                                  const std::function<void(reports::TextPrinter &)> &document)
{
    PrintResult result;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        result.outcome = PrintOutcome::NoPrinter;
        return result;
    }
    result.printerName = info.printerName();
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) {
        result.outcome = PrintOutcome::NoPrinter;
        return result;
    }
    printer.setDocName(title);
    reports::setUpPage(printer);

    reports::PagePrinter out(printer, reports::printFace());
    document(out);
    // A document that could not even be begun has no page either; that is
    // a failure, not an empty list.
    if (!out.ok())
        result.outcome = PrintOutcome::Failed;
    else if (out.pages() > 0 && (printer.printerState() == QPrinter::Error || !cupsTookTheJob()))
        result.outcome = PrintOutcome::Refused;
    return result;
}
