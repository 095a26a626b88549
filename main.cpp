#include "app/catalogfolder.h"
#include "app/commandline.h"
#include "app/startprogram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <memory>

using app::StartRequest;
using app::StartedProgram;
using app::enterFolder;
using app::exitFolderFailed;
using app::exitUsage;
using app::installGermanQtTexts;
using app::parseCommandLine;
using app::runProgram;
using app::startProgram;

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
    const std::unique_ptr<StartedProgram> program = startProgram(app, request);
    if (!program)
        return exitFolderFailed;
    return runProgram(*program);
}
