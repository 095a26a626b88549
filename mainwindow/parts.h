#pragma once
// What the main window is made of, as its commands (commands.h) and the
// helpers of this folder reach it: the controls, the catalogue and its
// file, and the parts that keep the recovery copy, take steps back, save,
// print, speak to a screen reader and show the viewer. FrmBiblio holds one
// for its whole life; outside this folder only the tests look into it,
// through FrmBiblio::forTests().

#include "catalogue/cataloguefile.h"
#include "catalogue/catalogue.h"
#include "gui/startupwarnings.h"
#include "mainwindow/browsing.h"
#include "mainwindow/formcontrols.h"
#include "mainwindow/screenreader.h"

#include <QButtonGroup>
#include <QString>
#include <memory>

namespace viewer {
class TextViewer;
}

namespace mainwindow {

class BackgroundPrinter;
class BackgroundSave;
class FrmBiblio;
class RecoveryKeeper;
class UndoSteps;

struct Parts {
    Parts(FrmBiblio &window, catalogue::Catalogue &state);
    ~Parts();
    Parts(const Parts &) = delete;
    Parts &operator=(const Parts &) = delete;

    // The window itself: the parent of every box, and what "Ende" ends.
    FrmBiblio &window;
    FormControls ui;
    catalogue::Catalogue &m;
    Browsing browsing;

    // buchkart.dat for the run: its lock, what it held when read or last
    // saved, what a save must ask first, the recovery copy beside it.
    catalogue::CatalogueFile dataFile;

    // The five fields are being given a record's texts (FieldsRefill).
    bool refillingFields = false;

    // The warnings of the start-up, held until the window is on screen.
    gui::StartupWarnings startup;
    // Keeps the recovery copy of unsaved work; a child of the window.
    RecoveryKeeper *recovery = nullptr;
    // The steps Ctrl+Z takes back; a child of the window.
    UndoSteps *undo = nullptr;
    // Waits for the save lock and writes buchkart.dat off the window's
    // thread; a child of the window. "Ende" or closing the window while a
    // save runs ends the program once the save is done.
    BackgroundSave *saver = nullptr;
    bool endAfterSave = false;
    // Hands the documents on to the printer; made at the first print, a
    // child of the window. It goes with the window, after the documents
    // still printing are handed on.
    BackgroundPrinter *printer = nullptr;
    // The same as endAfterSave for a print still being handed on
    // (endAfterPrints()).
    bool endAfterPrint = false;
    // Why the last dated copy could not be kept, as last said in a box.
    QString datedCopyWarned;
    // What a command tells a screen reader.
    Announcer announcer;

    // The viewer window, created the first time it is shown. It is a
    // top-level window of its own and ends with the main window.
    std::unique_ptr<viewer::TextViewer> textViewer;

    // The five option buttons, by field number.
    QButtonGroup *sortGroup = nullptr;
};

} // namespace mainwindow
