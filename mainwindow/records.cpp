// Statistics, browsing and editing, search and sort.
// Not built yet: the buttons are in place and do nothing.

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

void zaehlen(FrmBiblio &) {}
void cmdAktClick(FrmBiblio &) {}
void cmdVorClick(FrmBiblio &) {}
void cmdzurueckClick(FrmBiblio &) {}
void cmdNeuClick(FrmBiblio &) {}
void cndLoeschClick(FrmBiblio &) {}
void txtNrsuchChange(FrmBiblio &) {}
void cmdNrSuchClick(FrmBiblio &) {}
void lblAnzahlClick(FrmBiblio &) {}
void txtSuchenChange(FrmBiblio &) {}
void cmdSuchenClick(FrmBiblio &) {}
void optionClick(FrmBiblio &, int) {}
void cmdSortierNrClick(FrmBiblio &) {}
