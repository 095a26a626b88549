// Spreadsheet import and export. Not built yet.

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

void cmdImportClick(FrmBiblio &) {}
void cmdExportClick(FrmBiblio &) {}
