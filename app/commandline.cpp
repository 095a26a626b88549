/*
 * Turns the command line into a StartRequest without opening a window or changing the working
 * directory. The arguments first lose the options meant for Qt, then pass through
 * QCommandLineParser, and the outcome is tested in a fixed order: parse errors, help, version,
 * then the folder. A mistake comes back as a text with an exit code; nothing is printed and the
 * process is not ended here. installGermanQtTexts has to run before parseCommandLine if the help
 * is to have German headings.
 */
#include "app/commandline.h"

#include "catalogue/filenames.h"
#include "textio/oserror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <cerrno>
#include <sys/stat.h>

namespace app {

// BIB_VERSION comes from CMake.

namespace {

// Frames a usage mistake for stderr: the program's name in front, a pointer to the help on a
// second line, and a closing line break, so callers pass the bare sentence.
QString failure(const QString &text)
{
    return QStringLiteral("bibliothek: %1\nHilfe: bibliothek --help\n").arg(text);
}

// The options every Qt program takes, which QGuiApplication and QApplication
// read from the command line themselves; each with "-" or "--".
const char *const qtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
    "qwindowgeometry", "title", "qwindowtitle", "icon", "qwindowicon", "name", "session",
    "style", "stylesheet", "visual",
};
const char *const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// The arguments without Qt's own options and their values.
QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // The "--" itself is kept, because the parser needs it too: in "bibliothek -- -style" the
        // last argument is a folder named "-style", not an option.
        if (i > 0 && a == QLatin1String("--")) { // what follows are no options
            out << arguments.mid(i);
            break;
        }
        if (i == 0 || !a.startsWith(u'-')) {
            out << a;
            continue;
        }
        // One or two leading dashes are cut off, so "-style" and "--style" are both compared as
        // "style".
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        bool taken = name.startsWith(QLatin1String("qmljsdebugger="))
            || name.startsWith(QLatin1String("style=")) || name.startsWith(QLatin1String("stylesheet="));
        for (const char *flag : qtFlags)
            taken = taken || name == QLatin1String(flag);
        bool withValue = false;
        for (const char *option : qtOptionsWithValue)
            withValue = withValue || name == QLatin1String(option);
        // Option and value go together: "bibliothek -style fusion Buecher" leaves "bibliothek
        // Buecher", where a value left behind would count as a second folder. An option standing
        // last has no value to take along, so it stays in the list and the parser rejects it.
        if (withValue && i + 1 < arguments.size()) {
            ++i; // its value goes with it
            continue;
        }
        if (!taken)
            out << a;
    }
    return out;
}

} // namespace

void installGermanQtTexts(QCoreApplication &app)
{
    // The application owns the translator, which must live as long as it is installed. If the file
    // cannot be loaded it is deleted at once and Qt keeps its built-in texts.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

StartRequest parseCommandLine(const QStringList &allArguments, const QList<QByteArray> &raw)
{
    const QStringList arguments = withoutQtOptions(allArguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Katalog der Vereinsbibliothek Quellborn.\n"
                       "Ohne Angabe arbeitet das Programm im aktuellen Ordner: dort liegen\n"
                       "%1\n"
                       "und %2.")
            .arg(QStringList{catalogue::dataFileName, catalogue::importFileName, catalogue::exportFileName,
                             catalogue::numberListFileName, catalogue::gapListFileName}
                     .join(QStringLiteral(", ")),
                 catalogue::readmeFileName));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe und endet."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Zeigt Namen und Version des Programms und endet."));
    const QCommandLineOption own({QStringLiteral("k"), QStringLiteral("katalogordner")},
                                 QStringLiteral("Arbeitet im eigenen Katalogordner „Bibliothek“ im\n"
                                                "Dokumente-Ordner; legt ihn an, wenn er fehlt."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(own);
    parser.addPositionalArgument(QStringLiteral("ORDNER"),
                                 QStringLiteral("Arbeitet in diesem Ordner statt im aktuellen."),
                                 QStringLiteral("[ORDNER]"));

    // The defaults already describe a start in the current folder with exit code 0, so a call
    // without arguments returns this unchanged.
    StartRequest r;
    // parse() only reports success or failure; process() would print the message and end the
    // program itself.
    if (!parser.parse(arguments)) {
        r.action = StartRequest::Action::Fail;
        r.exitCode = exitUsage;
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // Only the first unknown option is named. The parser gives names without dashes, so
            // they are put back by length: "x" is shown as "-x", "foo" as "--foo".
            const QString name = unknown.first();
            r.text = failure(QStringLiteral("unbekannte Option „%1%2“")
                                 .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        } else {
            r.text = failure(parser.errorText());
        }
        return r;
    }
    // Help is tested before the version and before the folder checks, so "--help" with two folders
    // still prints the help.
    if (parser.isSet(help)) {
        r.action = StartRequest::Action::Print;
        r.text = parser.helpText();
        return r;
    }
    if (parser.isSet(version)) {
        r.action = StartRequest::Action::Print;
        r.text = QStringLiteral("bibliothek %1\n").arg(QStringLiteral(BIB_VERSION));
        return r;
    }

    const QStringList folders = parser.positionalArguments();
    // Fills r and returns a copy of it, so that each check below can report a usage mistake and
    // leave in one statement.
    const auto fail = [&r](const QString &text) {
        r.action = StartRequest::Action::Fail;
        r.exitCode = exitUsage;
        r.text = failure(text);
        return r;
    };
    if (folders.size() > 1)
        return fail(QStringLiteral("nur ein Ordner kann angegeben werden, nicht %1").arg(folders.size()));
    if (!folders.isEmpty() && parser.isSet(own))
        return fail(QStringLiteral("entweder ein Ordner oder --katalogordner, nicht beides"));
    if (parser.isSet(own)) {
        // Without a home there is no documents folder: a folder at the top
        // of the disk would be made instead.
        if (qEnvironmentVariableIsEmpty("HOME")) {
            // This bypasses fail because the options themselves are right: it gets exit code 1
            // instead of 2, and a text without the pointer to the help.
            r.action = StartRequest::Action::Fail;
            r.exitCode = exitFolderFailed;
            r.text = QStringLiteral("bibliothek: --katalogordner braucht die Umgebungsvariable HOME, "
                                    "sie ist nicht gesetzt oder leer\n");
        } else {
            r.folder = StartRequest::Folder::Own;
        }
    } else if (!folders.isEmpty()) {
        // The bytes the text came from: the last argument that reads as it.
        QByteArray bytes = QFile::encodeName(folders.first());
        // raw still contains Qt's options and their values, so its positions do not match those in
        // arguments and the folder is looked up by its decoded text. Index 0, the program's name,
        // is left out. If nothing matches, the encoded text stays in use.
        for (qsizetype i = raw.size() - 1; i > 0; --i) {
            if (QFile::decodeName(raw[i]) == folders.first()) {
                bytes = raw[i];
                break;
            }
        }
        // The reason is the system's, in the words of every other one: a
        // folder under one this user may not enter is there all the same.
        struct stat st;
        if (::stat(bytes.constData(), &st) != 0) {
            // Saved before the message is built, since that work could change errno.
            const int e = errno;
            return fail(QStringLiteral("der Ordner „%1“ lässt sich nicht öffnen: %2")
                            .arg(folders.first(), textio::systemReason(e)));
        }
        // stat follows links, so a link to a folder is accepted. It needs no right to the folder
        // itself, so entering it can still fail later.
        if (!S_ISDIR(st.st_mode))
            return fail(QStringLiteral("„%1“ ist kein Ordner").arg(folders.first()));
        r.folder = StartRequest::Folder::Given;
        r.path = folders.first();
        r.rawPath = bytes;
    }
    return r;
}

} // namespace app
