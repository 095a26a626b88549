// Writes pictures of the windows as a user sees them after start-up:
//   cd <folder with buchkart.dat> && screenshot main.png
#include "catalogue/module1.h"
#include "mainwindow/appsetup.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setupApplication(app);
    auto state = std::make_unique<Module1>();
    FrmBiblio window(*state);
    formLoad(window);
    window.show();
    QApplication::processEvents();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("hauptfenster.png");
    return window.grab().save(out) ? 0 : 1;
}
