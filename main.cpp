#include "catalogue/module1.h"
#include "mainwindow/appsetup.h"
#include "mainwindow/commandline.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // The options are read before any application object: nothing connects
    // to a windowing system, so "--help" and a wrong option work with no
    // display. Only what is printed needs a plain core application, for
    // Qt's German headings of the help and the program's name in it.
    QStringList arguments;
    QList<QByteArray> raw;
    for (int i = 0; i < argc; ++i) {
        raw << QByteArray(argv[i]);
        arguments << QFile::decodeName(raw.last());
    }
    StartRequest request = parseCommandLine(arguments, raw);
    if (request.action != StartRequest::Action::Start) {
        QCoreApplication core(argc, argv);
        installGermanQtTexts(core);
        request = parseCommandLine(QCoreApplication::arguments());
    }
    switch (request.action) {
    case StartRequest::Action::Print:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case StartRequest::Action::Fail:
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return request.exitCode;
    case StartRequest::Action::Start:
        break;
    }
    if (request.folder == StartRequest::Folder::Given) {
        // By its bytes, before any text is made of them.
        const QString reason = enterFolder(request.rawPath);
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "bibliothek: %s: %s\n", request.path.toLocal8Bit().constData(),
                         reason.toLocal8Bit().constData());
            return exitUsage;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bibliothek"));
    QApplication::setApplicationVersion(QStringLiteral(BIB_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BIB_APP_ID));
    setupApplication(app);
    if (request.folder == StartRequest::Folder::Own
        && !enterOwnFolder(installedReadme(QCoreApplication::applicationDirPath())))
        return exitFolderFailed;

    auto state = std::make_unique<Module1>();
    std::future<OpenedCatalogue> reading = CatalogueFile::openInBackground();
    FrmBiblio window(*state);
    // exit(), not quit(): quit() first asks every window to close, and the
    // viewer turns a close into its "Zurück". "Ende" ends at once, whatever
    // the open windows would answer.
    QObject::connect(
        &window, &FrmBiblio::endRequested, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    formLoad(window, reading);
    window.show();
    return QApplication::exec();
}
