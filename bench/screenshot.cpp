// Writes pictures of the windows as a user sees them: the main window after
// start-up, and the viewer after "Info" and "Text ansehen".
//   cd <folder with buchkart.dat and liesmich.txt> && screenshot main.png viewer.png
// With --last, the main window shows the last book after "!", and the viewer
// the number list "Vergebene Buch-Nr." (a full catalogue shows whether every
// number fits and the viewer reaches the report's end):
//   screenshot --last main.png viewer.png
// With --dunkel, both windows in a dark palette (as a dark desktop theme
// gives one); the viewer is shot with the focus in its text, as after a
// click on "Text ansehen".
// bench/screenshots.sh does all of it, on the demo catalogue and a full one.
#include "app/startprogram.h"
#include "catalogue/catalogue.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "viewer/textviewer.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPalette>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>

using catalogue::Catalogue;
using mainwindow::FrmBiblio;
using mainwindow::cmdAktClick;
using mainwindow::cmdNrClick;
using mainwindow::cmdNrSuchClick;
using mainwindow::cmdInfoClick;
using app::StartedProgram;
using app::startProgram;

// The colours of a common dark desktop theme, made up here.
static QPalette darkPalette()
{
    const QColor window(0x20, 0x23, 0x26), base(0x14, 0x16, 0x18), text(0xfc, 0xfc, 0xfc);
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window.lighter(110));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x29, 0x2c, 0x30));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x70, 0x72));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x70, 0x72));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x70, 0x72));
    return p;
}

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
    if (args.removeAll(QStringLiteral("--dunkel")) > 0)
        app.setPalette(darkPalette());
    const QString mainOut = args.value(0, QStringLiteral("hauptfenster.png"));
    const QString viewerOut = args.value(1, QStringLiteral("betrachter.png"));

    // Started as the program starts, on the files of the working folder.
    const std::unique_ptr<StartedProgram> program = startProgram(app);
    const Catalogue *state = program->state.get();
    FrmBiblio &window = *program->window;
    if (last) {
        window.ui.txtNrsuch->setText(QString::number(state->anzahl()));
        window.ui.cmdNrSuch->click();
        window.ui.cmdAkt->click(); // "!"
    }
    QApplication::processEvents();
    if (!window.grab().save(mainOut)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(mainOut));
        return 1;
    }

    if (last) {
        window.ui.cmdNr->click(); // "Vergebene Buch-Nr."
    } else {
        // Without the file "Text ansehen" would only show its warning box.
        if (!QFileInfo::exists(QStringLiteral("liesmich.txt"))) {
            std::fprintf(stderr, "screenshot: no liesmich.txt here, so no picture of the viewer\n");
            return 1;
        }
        window.ui.cmdInfo->click(); // "Info"
    }
    window.forTests().textViewer->cmdAnsehenClick(); // "Text ansehen"
    // The focus goes into the text half a second after the click.
    QEventLoop wait;
    QTimer::singleShot(700, &wait, &QEventLoop::quit);
    wait.exec();
    if (QApplication::focusWidget() != window.forTests().textViewer->txtAnzeige)
        std::fprintf(stderr, "screenshot: the focus did not go into the viewer's text\n");
    if (!window.forTests().textViewer->grab().save(viewerOut)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(viewerOut));
        return 1;
    }
    return 0;
}
