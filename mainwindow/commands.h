#pragma once
// Every command of the main window, one function a control and event.
// Each runs to its end and leaves lfd as the command's rule says.

class FrmBiblio;

// Start-up and the data file
void formLoad(FrmBiblio &w);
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
