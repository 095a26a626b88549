// Printing the index card and the lists. Not built yet.

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

void cmddruckenClick(FrmBiblio &) {}
void cmdDrukAllClick(FrmBiblio &) {}
void cmdDrukFehlClick(FrmBiblio &) {}
