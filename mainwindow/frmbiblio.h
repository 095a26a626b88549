#pragma once
// The main window: one record at a time in five edit fields, the counts,
// and a button or box for every command. The window holds its parts
// (mainwindow/parts.h): the controls, the catalogue's file and the helpers
// that keep, save, print and speak. The commands are small functions over
// those parts (commands.h); this class builds the controls and wires them.

#include "catalogue/cataloguefile.h"
#include "catalogue/catalogue.h"
#include "mainwindow/formcontrols.h"

#include <QWidget>
#include <future>
#include <memory>

namespace mainwindow {

struct Parts;

class FrmBiblio : public QWidget {
    Q_OBJECT
public:
    explicit FrmBiblio(catalogue::Catalogue &state, QWidget *parent = nullptr);
    ~FrmBiblio() override;

    // Shows what the start found in the folder, read here or on the thread
    // the reading was started on (CatalogueFile::open).
    void load();
    void load(std::future<catalogue::OpenedCatalogue> &reading);

    // The five fields are being given a record's texts: what they tell a
    // screen reader meanwhile is held back (mainwindow/accessibility.h).
    bool refillingFields() const;

    // For the tests: the parts beside the controls.
    Parts &forTests() const { return *m_parts; }

signals:
    // "Ende", or the window closed through its frame: end the program.
    void endRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void wireCommands();

    const std::unique_ptr<Parts> m_parts;

public:
    // The controls, each by its C++ name; the tests reach them here too.
    const FormControls &ui;
};

} // namespace mainwindow
