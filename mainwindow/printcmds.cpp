// Printing the index card and the two lists on the default printer: one
// document a click, no dialog, no preview. lfd and the window stay as they
// were; only a printer that cannot be used is reported.

#include "mainwindow/announce.h"
#include "mainwindow/ansagen.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/printer.h"

namespace {

void druck(FrmBiblio &w, const QString &title,
           const std::function<void(reports::TextPrinter &)> &document)
{
    const PrintResult result = printOnDefaultPrinter(title, document);
    switch (result.outcome) {
    case PrintOutcome::Printed:
        announce(&w, ansageGedruckt(title, result.printerName));
        return;
    case PrintOutcome::NoPrinter:
        warnungKeinDrucker(&w);
        return;
    case PrintOutcome::Refused:
        warnungDruckAbgelehnt(&w, result.printerName);
        return;
    case PrintOutcome::NoModule:
        warnungDruckmodulFehlt(&w, result);
        return;
    }
}

} // namespace

void cmddruckenClick(FrmBiblio &w)
{
    druck(w, QStringLiteral("Karte"), [&w](reports::TextPrinter &p) { reports::printCard(w.m, p); });
}

void cmdDrukAllClick(FrmBiblio &w)
{
    druck(w, QStringLiteral("Liste Alle"),
          [&w](reports::TextPrinter &p) { reports::printList(w.m, p, reports::ListKind::Alle); });
}

void cmdDrukFehlClick(FrmBiblio &w)
{
    druck(w, QStringLiteral("Liste Fehlende"),
          [&w](reports::TextPrinter &p) { reports::printList(w.m, p, reports::ListKind::Fehlende); });
}
