#include "mainwindow/printer.h"

#include "mainwindow/printermodule.h"
#include "painting/pageprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPagedPaintDevice>

#include <memory>

// BIB_PRINTER_MODULE_FROM_BINDIR comes from CMake.

namespace printermodule::testing {
QString moduleFile;
} // namespace printermodule::testing

namespace {

struct Module {
    QString file;
    ModuleProblem problem = ModuleProblem::Missing;
    QString detail;
    printermodule::OpenFunction open = nullptr;
    printermodule::RefusedFunction refused = nullptr;
};

// Installed, the module lies in the program's library folder; in the build
// tree, beside the program. The first that is there is taken.
QString moduleFile()
{
    if (!printermodule::testing::moduleFile.isEmpty())
        return printermodule::testing::moduleFile;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QStringList candidates{
        bin.filePath(QStringLiteral(BIB_PRINTER_MODULE_FROM_BINDIR "/" BIB_PRINTER_MODULE_NAME)),
        bin.filePath(QStringLiteral(BIB_PRINTER_MODULE_NAME)),
    };
    for (const QString &c : candidates) {
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(c);
    }
    return QDir::cleanPath(candidates.first());
}

// Loaded once and kept: Qt's printing library stays in the program as soon
// as one printer has been opened.
const Module &printerModule()
{
    static Module module;
    const QString file = moduleFile();
    if (module.file == file && module.problem == ModuleProblem::None)
        return module;
    // A module that could not be used is tried again at the next print.
    module = Module{file, ModuleProblem::None, QString(), nullptr, nullptr};
    if (!QFileInfo::exists(file)) {
        module.problem = ModuleProblem::Missing;
        return module;
    }
    QLibrary library(file);
    if (!library.load()) {
        module.problem = ModuleProblem::NotLoadable;
        module.detail = library.errorString();
        return module;
    }
    module.open = reinterpret_cast<printermodule::OpenFunction>(library.resolve("bibliothekOpenDefaultPrinter"));
    module.refused = reinterpret_cast<printermodule::RefusedFunction>(library.resolve("bibliothekPrintRefused"));
    if (!module.open || !module.refused)
        module.problem = ModuleProblem::NotTheModule;
    return module;
}

} // namespace

PrintResult printOnDefaultPrinter(const QString &title,
                                  const std::function<void(reports::TextPrinter &)> &document)
{
    PrintResult result;
    const Module &module = printerModule();
    if (module.problem != ModuleProblem::None) {
        result.outcome = PrintOutcome::NoModule;
        result.moduleFile = module.file;
        result.moduleProblem = module.problem;
        result.moduleDetail = module.detail;
        return result;
    }
    const std::unique_ptr<QPagedPaintDevice> printer(module.open(title, &result.printerName));
    if (!printer) {
        result.outcome = PrintOutcome::NoPrinter;
        return result;
    }
    reports::setUpPage(*printer);

    reports::PagePrinter out(*printer, reports::printFace());
    document(out);
    // A printer that could not even be started has no page either; that is
    // a failure, not an empty list.
    if (!out.ok())
        result.outcome = PrintOutcome::Refused;
    else if (out.pages() > 0 && module.refused(printer.get()))
        result.outcome = PrintOutcome::Refused;
    return result;
}
