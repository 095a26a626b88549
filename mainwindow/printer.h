#pragma once
// Print documents on the system's default printer, without a dialog. A
// document is laid out on the printer's pages on a thread of its own, so
// the window takes input and redraws while a long list prints.

#include "reports/printjob.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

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
};

class BackgroundPrinter : public QObject {
    Q_OBJECT
public:
    explicit BackgroundPrinter(QObject *parent = nullptr);
    // Waits for the documents still printing: ending the program while a
    // list prints must not lose it.
    ~BackgroundPrinter() override;

    // Opens the default printer on A4 landscape for a document called
    // `title`. Without one, says NoPrinter at once; otherwise gives
    // Printed, prints `job` on the printer's thread (one document after
    // the other, in the order of the clicks) and tells the outcome through
    // `finished`, on this object's thread.
    PrintOutcome start(const QString &title, reports::PrintJob job);

    // Blocks until every document started has been handed on.
    void waitForDone();

signals:
    void finished(const PrintResult &result);

private:
    QThreadPool m_thread;
};

} // namespace mainwindow
