// The yardstick for the main window's first paint: the window's own
// controls, with the faces, pictures and kind of texts they show after a
// start on 2000 books, and nothing behind them: no catalogue read, no
// commands wired, no screen reader interface, no lock.
#include "mainwindow/formcontrols.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("yardstick_window"));
    mainwindow::FormControls c;
    mainwindow::buildFormControls(window, c);
    // No record is current at start; the counts are four digits wide.
    mainwindow::showRowHint(c, true);
    c.adrLfd->setText(QStringLiteral("0"));
    QLabel *counts[] = {c.lblAnzahl, c.mAnzahl, c.xAnzahl, c.yAnzahl, c.sAnzahl, c.gAnzahl};
    for (QLabel *count : counts)
        count->setText(QStringLiteral("2000"));
    c.adrAutor->setFocus();
    window.show();
    return QApplication::exec();
}
