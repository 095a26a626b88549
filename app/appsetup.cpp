#include "app/appsetup.h"

#include "app/commandline.h"
#include "gui/altkeys.h"
#include "mainwindow/accessibility.h"
#include "painting/faces.h"

#include "resources/windowicon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

// BIB_VERSION and BIB_APP_ID come from CMake.

namespace app {

void setupApplication(QApplication &app)
{
    // A window test starts the program many times in one application.
    static const char *const setUp = "bibliothekSetUp";
    if (app.property(setUp).toBool())
        return;
    app.setProperty(setUp, true);
    QApplication::setApplicationName(QStringLiteral("bibliothek"));
    QApplication::setApplicationVersion(QStringLiteral(BIB_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BIB_APP_ID));

    // The windows are laid out for two faces; free fonts with the same
    // metrics stand in for them on every machine.
    painting::installFaceSubstitutes();

    // "Ja", "Nein" and "OK" on the message boxes, whatever the system's
    // language: every other text of the program is German too.
    installGermanQtTexts(app);

    // Alt and a button's letter click it at once, in every window and box.
    gui::clickAltKeysAtOnce(app);

    // What a screen reader asks of the windows' controls is answered by the
    // program's own interfaces, from the first control made.
    mainwindow::installAccessibility();

    // Task bars and window lists show the program's icon, at the two sizes
    // they use. Raw pixels built in, not the PNGs of the icon theme: a PNG
    // would make Qt ask every image plugin first (tools/make_window_icon.py).
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(resources::windowIcon48, 48, 48, 48 * 4, QImage::Format_RGBA8888)));
    icon.addPixmap(QPixmap::fromImage(QImage(resources::windowIcon64, 64, 64, 64 * 4, QImage::Format_RGBA8888)));
    QApplication::setWindowIcon(icon);
}

} // namespace app
