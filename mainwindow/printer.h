#pragma once
// One print document on the system's default printer, without a dialog.

#include "reports/printing.h"

#include <QString>
#include <functional>

enum class PrintOutcome {
    Printed,    // handed to the printer (or nothing to print)
    NoPrinter,  // no default printer, or the printing system is not there
    Refused,    // the printer or the printing system did not take the job
    NoModule,   // the program's printing module could not be loaded
};

// Why the printing module could not be used.
enum class ModuleProblem {
    None,
    Missing,      // no such file
    NotLoadable,  // the system would not load it (detail: what it said)
    NotTheModule, // a library, but without the module's functions
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    QString printerName; // the default printer, when there is one
    // NoModule: the module looked for, and why it could not be used.
    QString moduleFile;
    ModuleProblem moduleProblem = ModuleProblem::None;
    QString moduleDetail;
};

// Opens the default printer on A4 landscape, lets `document` print onto it
// and end the document, and says whether the printer took it.
PrintResult printOnDefaultPrinter(const QString &title,
                                  const std::function<void(reports::TextPrinter &)> &document);

namespace printermodule::testing {
// When set, the printing module is loaded from this file instead.
extern QString moduleFile;
} // namespace printermodule::testing
