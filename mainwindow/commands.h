#pragma once
// Every command of the main window, one function a control and event.
// Each runs to its end and leaves lfd as the command's rule says.

#include "catalogue/datafile.h"

#include <QLockFile>

#include <future>
#include <memory>

class FrmBiblio;

// Start-up and the data file
// What the start-up takes from the folder before the window shows it: the
// catalogue, and the lock that tells a second window it is open here.
struct StartReading {
    LoadReport report;
    std::unique_ptr<QLockFile> lock;
    bool openElsewhere = false; // a running program holds the lock
    // A lock left by the program on another computer, which cannot be
    // asked whether it still runs: its name. The lock has been taken over.
    QString lockHost;
    bool lockIsFolder = false; // a folder stands at the lock's name
    // buchkart.dat is a link to nothing: where it points.
    QString danglingLink;
};
StartReading readAtStart(Module1 &m);
// The same on a thread of its own, so that it goes on while the window is
// built: the lock file is synced to disk, and the window's fonts take
// longer still. Nothing may touch `m` until formLoad has taken the result.
std::future<StartReading> startReading(Module1 &m);
void formLoad(FrmBiblio &w);
void formLoad(FrmBiblio &w, std::future<StartReading> &reading);
void anzeigen(FrmBiblio &w);
void geaendert(FrmBiblio &w);
void cmdSpeichernClick(FrmBiblio &w);
void cmdEndeClick(FrmBiblio &w);

// Statistics, browsing and editing, search, sort
void zaehlen(FrmBiblio &w);
void cmdAktClick(FrmBiblio &w);
void cmdVorClick(FrmBiblio &w);
void cmdzurueckClick(FrmBiblio &w);
void cmdNeuClick(FrmBiblio &w);
// "Neu-Eintrag" after the edit fields were written back, without its box:
// false, nothing changed, at 2000 records.
bool addRecordShown(FrmBiblio &w);
void cndLoeschClick(FrmBiblio &w);
void txtNrsuchChange(FrmBiblio &w);
void cmdNrSuchClick(FrmBiblio &w);
void lblAnzahlClick(FrmBiblio &w);
void txtSuchenChange(FrmBiblio &w);
void cmdSuchenClick(FrmBiblio &w);
void optionClick(FrmBiblio &w, int feld);
void cmdSortierNrClick(FrmBiblio &w);

// Spreadsheet exchange
void cmdImportClick(FrmBiblio &w);
void cmdExportClick(FrmBiblio &w);

// Book-number reports and the viewer
void cmdNrClick(FrmBiblio &w);
void cmdNrfehlClick(FrmBiblio &w);
void command1Click(FrmBiblio &w);

// Printing
void cmddruckenClick(FrmBiblio &w);
void cmdDrukAllClick(FrmBiblio &w);
void cmdDrukFehlClick(FrmBiblio &w);
