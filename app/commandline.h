#pragma once
// The program's command line. Reading the options needs no windowing
// system, so "--help", "--version" and every mistake in the options are
// answered before a window could open.

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace app {

struct StartRequest {
    enum class Action { Start, Print, Fail };
    enum class Folder { Current, Given, Own };

    Action action = Action::Start;
    // Print: the text for stdout; Fail: the German message for stderr.
    QString text;
    int exitCode = 0;
    Folder folder = Folder::Current;
    QString path; // Folder::Given: the folder named on the command line, as text
    QByteArray rawPath; // the same by its bytes, which need be no valid text
};

// Exit codes beside 0.
constexpr int exitFolderFailed = 1; // the catalogue folder cannot be made or entered
constexpr int exitUsage = 2;        // an unknown option or a wrong argument

// German texts on Qt's own parts: the usage headings of "--help" and the
// buttons of the message boxes.
void installGermanQtTexts(QCoreApplication &app);

// Reads the arguments (the program's name first). A named folder is checked
// here, so that a wrong one is reported before any window. `raw` holds the
// same arguments by their bytes (argv), so that a folder whose name is no
// valid text is found all the same; without it the texts are encoded.
// Qt's own options (-platform, -style, -display, -reverse and the like) are
// left to Qt, as in every Qt program.
StartRequest parseCommandLine(const QStringList &arguments, const QList<QByteArray> &raw = {});

} // namespace app
