#pragma once
// The printing module, druckmodul.so: the only code of the program that
// needs Qt's printing library. The program loads it the first time
// something is printed, not at every start, where the library alone cost
// about a millisecond and a quarter of a megabyte. Both sides include this
// header, so the module and the program agree on what it offers. A program
// still running while its package is upgraded meets the new module: a
// function that changes what it takes or gives gets a new name, so that the
// old program finds no module of its own and says so instead of crashing.

class QPagedPaintDevice;
class QString;

#define BIB_PRINTER_MODULE_NAME "druckmodul.so"

extern "C" {
// The system's default printer, made ready for a document called `title`,
// or null when there is none or it cannot be used. The caller owns the
// device. `printerName` receives the default printer's name when there is
// one.
QPagedPaintDevice *bibliothekOpenDefaultPrinter(const QString &title, QString *printerName);

// After the document has ended: whether the printer or the printing system
// refused it.
bool bibliothekPrintRefused(QPagedPaintDevice *printer);
}

namespace printermodule {
using OpenFunction = decltype(&bibliothekOpenDefaultPrinter);
using RefusedFunction = decltype(&bibliothekPrintRefused);
} // namespace printermodule
