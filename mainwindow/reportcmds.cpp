// Book-number reports and "Info". Not built yet.

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

void cmdNrClick(FrmBiblio &) {}
void cmdNrfehlClick(FrmBiblio &) {}
void command1Click(FrmBiblio &) {}
