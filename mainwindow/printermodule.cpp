// The printing module (see printermodule.h): the default printer as a
// paged device for the program's page printer, and what the printing
// system said of the job.

#include "mainwindow/printermodule.h"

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

extern "C" Q_DECL_EXPORT QPagedPaintDevice *bibliothekOpenDefaultPrinter(const QString &title,
                                                                          QString *printerName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    if (printerName)
        *printerName = info.printerName();
    auto *printer = new QPrinter(info, QPrinter::HighResolution);
    if (!printer->isValid()) {
        delete printer;
        return nullptr;
    }
    printer->setDocName(title);
    return printer;
}

extern "C" Q_DECL_EXPORT bool bibliothekPrintRefused(QPagedPaintDevice *printer)
{
    return static_cast<QPrinter *>(printer)->printerState() == QPrinter::Error || !cupsTookTheJob();
}
