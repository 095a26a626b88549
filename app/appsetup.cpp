#include "app/appsetup.h"

#include "app/commandline.h"
#include "gui/altkeys.h"
#include "painting/faces.h"

#include "resources/windowicon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

// BIB_VERSION and BIB_APP_ID come from CMake.

// The window library's pictures (linked in from a static library, which has
// to register them itself). Q_INIT_RESOURCE works outside any namespace only.
static void registerPictures()
{
    Q_INIT_RESOURCE(bibliothek);
}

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

    // Task bars and window lists show the program's icon, at the two sizes
    // they use. Raw pixels built in, not the PNGs of the icon theme: a PNG
    // would make Qt ask every image plugin first (tools/make_window_icon.py).
    registerPictures();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(resources::windowIcon48, 48, 48, 48 * 4, QImage::Format_RGBA8888)));
    icon.addPixmap(QPixmap::fromImage(QImage(resources::windowIcon64, 64, 64, 64 * 4, QImage::Format_RGBA8888)));
    QApplication::setWindowIcon(icon);
}

} // namespace app
