#pragma once
// One print document on the system's default printer, without a dialog.

#include "reports/printing.h"

#include <QString>
#include <functional>

enum class PrintOutcome {
    Printed,   // handed to the printer (or nothing to print)
    NoPrinter, // no default printer, or the printing system is not there
    Refused,   // the printer or the printing system did not take the job
    Failed,    // the document could not be begun (no room for its spool file)
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    QString printerName; // the default printer, when there is one
};

// Opens the default printer on A4 landscape, lets `document` print onto it
// and end the document, and says whether the printer took it.
PrintResult printOnDefaultPrinter(const QString &title,
                                  const std::function<void(reports::TextPrinter &)> &document);
