#pragma once
// One print document on the system's default printer, without a dialog.

#include "reports/printing.h"

#include <QString>
#include <functional>

enum class PrintOutcome {
    Printed,    // handed to the printer (or nothing to print)
    NoPrinter,  // no default printer, or the printing system is not there
    Refused,    // the printer or the printing system did not take the job
};

// Opens the default printer on A4 landscape, lets `document` print onto it
// and end the document, and says whether the printer took it.
// `printerName` receives the default printer's name when there is one.
PrintOutcome printOnDefaultPrinter(const QString &title,
                                   const std::function<void(reports::TextPrinter &)> &document,
                                   QString *printerName = nullptr);
