#pragma once
// Print documents on the system's default printer, without a dialog. The
// printer is looked up and a document laid out on its pages on a thread of
// its own, so the window takes input and redraws while a long list prints
// or the printing system is slow to answer. Where no printer takes the
// document, the same pages are laid out as a PDF, which the window may
// then have written beside the catalogue, on that thread too.

#include "reports/printjob.h"
#include "textio/safewrite.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

class QPrinter;
class QUrl;

namespace mainwindow {

enum class PrintOutcome {
    Printed,   // handed to the printer (or nothing to print)
    NoPrinter, // no default printer, or the printing system is not there
    Refused,   // the printer or the printing system did not take the job
    Failed,    // the document could not be begun (no room for its spool file)
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    QString printerName; // the default printer, when there is one
    QString title;       // the document's name: "Karte", "Liste Alle", "Liste Fehlende"
    // NoPrinter and Refused: the pages the printer would have got, as a
    // PDF; empty when the document has no page.
    QByteArray pdf;
};

struct PdfResult {
    QString fileName; // as given: "Karte.pdf", in the working folder
    textio::WriteResult written;
};

// On the printer's thread: `job` laid out on the pages of `printer`, whose
// paper is set up already, and handed on when the document ends (to the
// printing system, or to the printer's output file); what became of it.
PrintOutcome printOn(QPrinter &printer, const reports::PrintJob &job);

class BackgroundPrinter : public QObject {
    Q_OBJECT
public:
    explicit BackgroundPrinter(QObject *parent = nullptr);
    // Waits for the documents still printing: ending the program while a
    // list prints must not lose it.
    ~BackgroundPrinter() override;

    // Prints `job`, a document called `title`, on the default printer on
    // A4 landscape, on the printer's thread (one document after the other,
    // in the order of the clicks), and tells the outcome through
    // `finished`, on this object's thread.
    void start(const QString &title, reports::PrintJob job);

    // Replaces the file `fileName` with `pdf` on the printer's thread, after
    // the documents before it; `pdfSaved` tells how it went.
    void savePdf(const QString &fileName, const QByteArray &pdf);

    // A document or a PDF is still on its way, or its outcome is being
    // told (a box may be open).
    bool busy() const { return m_pending > 0; }

    // Blocks until every document started has been handed on.
    void waitForDone();

signals:
    void finished(const PrintResult &result);
    void pdfSaved(const PdfResult &result);
    // The last outcome has been told, and nothing is on its way any more.
    void idle();

private:
    // On the printer's thread: has `tell` run on this object's thread.
    void deliver(std::function<void()> tell);

    QThreadPool m_thread;
    int m_pending = 0;
};

namespace testing {
// Called on the printer's thread while it looks up the default printer,
// when set: lets a test make the look-up slow, or hold a print there.
extern void (*lookingUpPrinter)();
// Opens a written PDF with the desktop's viewer, when set, in place of
// QDesktopServices::openUrl: a test launches nothing.
extern bool (*openPdf)(const QUrl &file);
} // namespace testing

} // namespace mainwindow
