#include "catalogue/module1.h"
#include "mainwindow/appsetup.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bibliothek"));
    QApplication::setDesktopFileName(QStringLiteral("bibliothek"));
    setupApplication(app);

    auto state = std::make_unique<Module1>();
    FrmBiblio window(*state);
    QObject::connect(&window, &FrmBiblio::endRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    formLoad(window);
    window.show();
    return QApplication::exec();
}
