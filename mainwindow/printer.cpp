#include "mainwindow/printer.h"

#include "painting/formunits.h"
#include "painting/pageprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <memory>

namespace mainwindow {

namespace {

// Qt hands the finished document to CUPS at the end of painting but drops
// CUPS's answer. libcups keeps the status of the last request of each
// thread, and that request ran in this thread; only the codes 0x0000 to
// 0x00FF mean success.
bool cupsTookTheJob()
{
    return cupsLastError() <= 0x00FF;
}

// On the printer's thread: the document laid out on the pages, and what
// became of it. The face is made here, as fonts belong to their thread.
PrintOutcome printOn(QPrinter &printer, const reports::PrintJob &job)
{
    painting::PagePrinter out(printer, painting::printFace());
    job.replay(out);
    // A document that could not even be begun has no page either; that is
    // a failure, not an empty list.
    if (!out.ok())
        return PrintOutcome::Failed;
    if (out.pages() > 0 && (printer.printerState() == QPrinter::Error || !cupsTookTheJob()))
        return PrintOutcome::Refused;
    return PrintOutcome::Printed;
}

} // namespace

BackgroundPrinter::BackgroundPrinter(QObject *parent) : QObject(parent)
{
    m_thread.setMaxThreadCount(1);
}

BackgroundPrinter::~BackgroundPrinter()
{
    m_thread.waitForDone();
}

void BackgroundPrinter::waitForDone()
{
    m_thread.waitForDone();
}

PrintOutcome BackgroundPrinter::start(const QString &title, reports::PrintJob job)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return PrintOutcome::NoPrinter;
    auto printer = std::make_shared<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        return PrintOutcome::NoPrinter;
    printer->setDocName(title);
    painting::setUpPage(*printer);
    // From here on only the printer's thread touches the printer.
    m_thread.start([this, printer, job = std::move(job), name = info.printerName(), title]() mutable {
        const PrintResult result{printOn(*printer, job), name, title};
        printer.reset();
        QMetaObject::invokeMethod(this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
    });
    return PrintOutcome::Printed;
}

} // namespace mainwindow
