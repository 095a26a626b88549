#pragma once
// Every command of the main window, one function a control and event.
// Each runs to its end and leaves lfd as the command's rule says.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"

#include <future>

namespace mainwindow {

class FrmBiblio;

// Start-up and the data file
// Shows what the start found in the folder (CatalogueFile::open), read here
// or on the thread the reading was started on.
void formLoad(FrmBiblio &w);
void formLoad(FrmBiblio &w, std::future<catalogue::OpenedCatalogue> &reading);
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
void cmdInfoClick(FrmBiblio &w);

// Printing
void cmddruckenClick(FrmBiblio &w);
void cmdDrukAllClick(FrmBiblio &w);
void cmdDrukFehlClick(FrmBiblio &w);
// "Ende" or closing the window while a document or its PDF is still being
// handed on: the window stays and says so in its title and to a screen
// reader, and the program ends once the last is done and told. False, and
// nothing done, when nothing is being handed on.
bool endAfterPrints(FrmBiblio &w);

} // namespace mainwindow
