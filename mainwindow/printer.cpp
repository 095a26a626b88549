#include "mainwindow/printer.h"

#include "catalogue/filenames.h"
#include "painting/faces.h"
#include "painting/pageprinter.h"
#include "textio/safewrite.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace mainwindow {

void (*testing::lookingUpPrinter)() = nullptr;

namespace {

// Qt hands the finished document to CUPS at the end of painting but drops
// CUPS's answer. libcups keeps the status of the last request of each
// thread, and that request ran in this thread; only the codes 0x0000 to
// 0x00FF mean success.
bool cupsTookTheJob()
{
    return cupsLastError() <= 0x00FF;
}

// The same pages as a PDF in memory: the same paper, margins and face, at
// the resolution a printer opened for high resolution lays them out in.
// Empty when nothing would be printed.
QByteArray pdfOf(const QString &title, const reports::PrintJob &job)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setResolution(1200);
        painting::setUpPage(pdf);
        painting::PagePrinter out(pdf, painting::printFace());
        job.replay(out);
        pages = out.ok() ? out.pages() : 0;
    }
    return pages > 0 ? bytes : QByteArray();
}

// On the printer's thread, for each document: the default printer is asked
// for anew, so that one set up while the program runs is used.
PrintResult printDocument(const QString &title, const reports::PrintJob &job)
{
    PrintResult result{PrintOutcome::NoPrinter, QString(), title, QByteArray()};
    if (testing::lookingUpPrinter)
        testing::lookingUpPrinter();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        if (printer.isValid()) {
            result.printerName = info.printerName();
            printer.setDocName(title);
            painting::setUpPage(printer);
            result.outcome = printOn(printer, job);
        }
    }
    if (result.outcome == PrintOutcome::NoPrinter || result.outcome == PrintOutcome::Refused)
        result.pdf = pdfOf(title, job);
    return result;
}

} // namespace

// The face is made here, as fonts belong to their thread.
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

void BackgroundPrinter::deliver(std::function<void()> tell)
{
    // Counted down only once the outcome has been told: a box it opens
    // runs the window's events, and the next outcome may come meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, tell = std::move(tell)] {
            tell();
            if (--m_pending == 0)
                emit idle();
        },
        Qt::QueuedConnection);
}

void BackgroundPrinter::start(const QString &title, reports::PrintJob job)
{
    ++m_pending;
    // Only the printer's thread touches the printer.
    m_thread.start([this, job = std::move(job), title] {
        const PrintResult result = printDocument(title, job);
        deliver([this, result] { emit finished(result); });
    });
}

void BackgroundPrinter::savePdf(const QString &fileName, const QByteArray &pdf)
{
    ++m_pending;
    m_thread.start([this, fileName, pdf] {
        // As every file beside the catalogue: no more open to others than
        // it, and never written through a link someone put at its name.
        const QString catalogueBeside = QFileInfo(fileName).dir().filePath(catalogue::dataFileName);
        const PdfResult result{fileName, textio::writeFileAtomic(fileName, pdf, QString(), catalogueBeside,
                                                                 textio::AtLink::Replace)};
        deliver([this, result] { emit pdfSaved(result); });
    });
}

} // namespace mainwindow
