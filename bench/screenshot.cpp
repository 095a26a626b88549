// Writes pictures of the windows as a user sees them: the main window after
// start-up, and the viewer after "Info" and "Text ansehen".
//   cd <folder with buchkart.dat and liesmich.txt> && screenshot main.png viewer.png
// With --last, the main window shows the last book after "!", and the viewer
// the number list "Vergebene Buch-Nr." (a full catalogue shows whether every
// number fits and the viewer reaches the report's end):
//   screenshot --last main.png viewer.png
// bench/screenshots.sh does both, on the demo catalogue and a full one.
#include "app/startprogram.h"
#include "catalogue/module1.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "viewer/form1.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>

using catalogue::Module1;
using mainwindow::FrmBiblio;
using mainwindow::cmdAktClick;
using mainwindow::cmdNrClick;
using mainwindow::cmdNrSuchClick;
using mainwindow::command1Click;
using app::StartedProgram;
using app::startProgram;

int main(int argc, char *argv[])
{
    // Offscreen there is no window stack; Qt says so for every raise().
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QStringLiteral("This plugin does not support")))
                previous(type, context, message);
        });
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool last = args.removeAll(QStringLiteral("--last")) > 0;
    const QString mainOut = args.value(0, QStringLiteral("hauptfenster.png"));
    const QString viewerOut = args.value(1, QStringLiteral("betrachter.png"));

    // Started as the program starts, on the files of the working folder.
    const std::unique_ptr<StartedProgram> program = startProgram(app);
    const Module1 *state = program->state.get();
    FrmBiblio &window = *program->window;
    if (last) {
        window.txtNrsuch->setText(QString::number(state->anzahl));
        cmdNrSuchClick(window);
        cmdAktClick(window); // "!"
    }
    QApplication::processEvents();
    if (!window.grab().save(mainOut)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(mainOut));
        return 1;
    }

    if (last) {
        cmdNrClick(window); // "Vergebene Buch-Nr."
    } else {
        // Without the file "Text ansehen" would only show its warning box.
        if (!QFileInfo::exists(QStringLiteral("liesmich.txt"))) {
            std::fprintf(stderr, "screenshot: no liesmich.txt here, so no picture of the viewer\n");
            return 1;
        }
        command1Click(window); // "Info"
    }
    window.form1->command1Click(); // "Text ansehen"
    QApplication::processEvents();
    if (!window.form1->grab().save(viewerOut)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(viewerOut));
        return 1;
    }
    return 0;
}
