// Writes pictures of the windows as a user sees them: the main window after
// start-up, and the viewer after "Info" and "Text ansehen".
//   cd <folder with buchkart.dat and liesmich.txt> && screenshot main.png viewer.png
// bench/screenshots.sh does this on the demo catalogue.
#include "catalogue/module1.h"
#include "mainwindow/appsetup.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "viewer/form1.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Offscreen there is no window stack; Qt says so for every raise().
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QStringLiteral("This plugin does not support")))
                previous(type, context, message);
        });
    QApplication app(argc, argv);
    setupApplication(app);
    const QString mainOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("hauptfenster.png");
    const QString viewerOut = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("betrachter.png");

    auto state = std::make_unique<Module1>();
    FrmBiblio window(*state);
    formLoad(window);
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(mainOut)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(mainOut));
        return 1;
    }

    // Without the file "Text ansehen" would only show its warning box.
    if (!QFileInfo::exists(QStringLiteral("liesmich.txt"))) {
        std::fprintf(stderr, "screenshot: no liesmich.txt here, so no picture of the viewer\n");
        return 1;
    }
    command1Click(window); // "Info"
    window.form1->command1Click(); // "Text ansehen"
    QApplication::processEvents();
    if (!window.form1->grab().save(viewerOut)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(viewerOut));
        return 1;
    }
    return 0;
}
