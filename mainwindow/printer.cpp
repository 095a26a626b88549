#include "mainwindow/printer.h"

#include "painting/pageprinter.h"

#include <QLibrary>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Qt hands the finished document to CUPS at the end of painting but drops
// CUPS's answer. libcups keeps the status of the last request of each
// thread, and that request ran in this thread; a status from 0x0100 on is
// no success. Without libcups the document went elsewhere, and nothing is
// known beyond what the painter said.
bool cupsTookTheJob()
{
    using LastError = int (*)();
    static const auto lastError = reinterpret_cast<LastError>(
        QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastError"));
    return !lastError || lastError() < 0x0100;
}

} // namespace

PrintOutcome printOnDefaultPrinter(const QString &title,
                                   const std::function<void(reports::TextPrinter &)> &document,
                                   QString *printerName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return PrintOutcome::NoPrinter;
    if (printerName)
        *printerName = info.printerName();

    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return PrintOutcome::NoPrinter;
    printer.setDocName(title);
    reports::setUpPage(printer);

    reports::PagePrinter out(printer, reports::printFace());
    document(out);
    // A printer that could not even be started has no page either; that is
    // a failure, not an empty list.
    if (!out.ok())
        return PrintOutcome::Refused;
    if (out.pages() == 0)
        return PrintOutcome::Printed;
    if (printer.printerState() == QPrinter::Error || !cupsTookTheJob())
        return PrintOutcome::Refused;
    return PrintOutcome::Printed;
}
