#pragma once
// Every command of the main window, one function a control and event, over
// the parts the window holds (parts.h).
// Each runs to its end and leaves lfd as the command's rule says.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"

#include <future>

namespace mainwindow {

struct Parts;

// Start-up and the data file
// Shows what the start found in the folder (CatalogueFile::open), read here
// or on the thread the reading was started on.
void formLoad(Parts &w);
void formLoad(Parts &w, std::future<catalogue::OpenedCatalogue> &reading);
void anzeigen(Parts &w);
void geaendert(Parts &w);
void cmdSpeichernClick(Parts &w);
void cmdEndeClick(Parts &w);

// Statistics, browsing and editing, search, sort
void zaehlen(Parts &w);
void cmdAktClick(Parts &w);
void cmdVorClick(Parts &w);
void cmdzurueckClick(Parts &w);
void cmdNeuClick(Parts &w);
// "Neu-Eintrag" after the edit fields were written back, without its box:
// false, nothing changed, at 2000 records.
bool addRecordShown(Parts &w);
void cndLoeschClick(Parts &w);
void txtNrsuchChange(Parts &w);
void cmdNrSuchClick(Parts &w);
void lblAnzahlClick(Parts &w);
void txtSuchenChange(Parts &w);
void cmdSuchenClick(Parts &w);
void optionClick(Parts &w, int feld);
void cmdSortierNrClick(Parts &w);

// Spreadsheet exchange
void cmdImportClick(Parts &w);
void cmdExportClick(Parts &w);

// Book-number reports and the viewer
void cmdNrClick(Parts &w);
void cmdNrfehlClick(Parts &w);
void cmdInfoClick(Parts &w);

// Printing
void cmddruckenClick(Parts &w);
void cmdDrukAllClick(Parts &w);
void cmdDrukFehlClick(Parts &w);
// "Ende" or closing the window while a document or its PDF is still being
// handed on: the window stays and says so in its title and to a screen
// reader, and the program ends once the last is done and told. False, and
// nothing done, when nothing is being handed on.
bool endAfterPrints(Parts &w);

} // namespace mainwindow
