#pragma once
// The main window: one record at a time in five edit fields, the counts,
// and a button or box for every command. The commands themselves are free
// functions over the shared state (commands.h); this class only builds the
// controls and wires them.

#include "catalogue/cataloguefile.h"
#include "catalogue/catalogue.h"
#include "mainwindow/formcontrols.h"

#include <QButtonGroup>
#include <QWidget>
#include <memory>

namespace viewer {
class TextViewer;
}

namespace mainwindow {

class BackgroundSave;
class RecoveryKeeper;
class UndoSteps;

class FrmBiblio : public QWidget, public FormControls {
    Q_OBJECT
public:
    explicit FrmBiblio(catalogue::Catalogue &state, QWidget *parent = nullptr);
    ~FrmBiblio() override;

    catalogue::Catalogue &m;

    // buchkart.dat for the run: its lock, what it held when read or last
    // saved, what a save must ask first, the recovery copy beside it.
    catalogue::CatalogueFile dataFile;

    // The catalogue changed since it was read or saved (mainwindow/unsaved.h;
    // the steps of Ctrl+Z decide it, mainwindow/undo.h), and how often it
    // changed in this run, a step taken back or made again included: a save
    // tells by it whether what it wrote is still the catalogue.
    bool catalogueChanged = false;
    quint64 catalogueRevision = 0;
    // The five fields are being given a record's texts (FieldsRefill).
    bool refillingFields = false;

    // Keeps the recovery copy of unsaved work; a child of the window.
    RecoveryKeeper *recovery = nullptr;
    // The steps Ctrl+Z takes back; a child of the window.
    UndoSteps *undo = nullptr;
    // Waits for the save lock and writes buchkart.dat off the window's
    // thread; a child of the window. "Ende" or closing the window while a
    // save runs ends the program once the save is done.
    BackgroundSave *saver = nullptr;
    bool endAfterSave = false;
    // The same for a print still being handed on (endAfterPrints()).
    bool endAfterPrint = false;
    // Why the last dated copy could not be kept, as last said in a box.
    QString datedCopyWarned;

    // The viewer window, created the first time it is shown. It is a
    // top-level window of its own and ends with the main window.
    std::unique_ptr<viewer::TextViewer> textViewer;

    QButtonGroup *sortGroup;

    // The five edit fields by field number (1 to 5).
    QLineEdit *edit(int feld) const;

signals:
    // "Ende", or the window closed through its frame: end the program.
    void endRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void wireCommands();
};

} // namespace mainwindow
