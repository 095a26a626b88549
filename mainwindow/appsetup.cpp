#include "mainwindow/appsetup.h"

#include "mainwindow/commandline.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QSize>

void setupApplication(QApplication &app)
{
    // The windows are laid out for these two faces; free fonts with the
    // same metrics stand in for them on every machine.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Lucida Console"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});

    // "Ja", "Nein" and "OK" on the message boxes, whatever the system's
    // language: every other text of the program is German too.
    installGermanQtTexts(app);

    // Task bars and window lists show the program's icon; the sizes are the
    // ones installed into the icon theme. The pictures are linked in from a
    // static library, which has to register them itself.
    Q_INIT_RESOURCE(bibliothek);
    QIcon icon;
    for (int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/de.quellborn.bibliothek-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}
