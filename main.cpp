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
    // exit(), not quit(): quit() first asks every window to close, and the
    // viewer turns a close into its "Zurück". "Ende" ends at once, whatever
    // the open windows would answer.
    QObject::connect(
        &window, &FrmBiblio::endRequested, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    formLoad(window);
    window.show();
    return QApplication::exec();
}
