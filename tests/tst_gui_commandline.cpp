// The command line and the folder the program works in: what each option
// prints or reports, and what the start in the librarian's own catalogue
// folder makes on disk and shows when it cannot.

#include "app/catalogfolder.h"
#include "app/commandline.h"
#include "app/startprogram.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::readBytes;
using fixtures::writeBytes;
using app::StartRequest;
using app::StartedProgram;
using app::enterFolder;
using app::enterOwnFolder;
using app::exitFolderFailed;
using app::exitUsage;
using app::installedReadme;
using app::ownCatalogueFolder;
using app::parseCommandLine;
using app::startProgram;

namespace {

// Bytes with umlauts and CR LF, as the installed readme has them.
const QByteArray readmeBytes = fixtures::cp1252(u"Kurzanleitung für Bücher\r\n"_qs);

// Takes the text up to the first line break, so a test can check the usage line of a multi-line
// help text by itself. A text without a break comes back whole.
QString usageLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// The tests share one layout: each runs in the temporary folder m_folder, where relative file
// names land, with a home folder and an installed readme inside it. Parsing is tested through the
// StartRequest it returns, the folder functions through what they leave on disk, and
// startProgram() through the window or box it ends in.
class TestCommandLine : public GuiTest {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, so a row may change HOME, the current folder or
    // the files without the next one seeing it.
    void init();

    void arguments_data();
    void arguments();
    void ownFolderNeedsHome_data();
    void ownFolderNeedsHome();
    void folderNameOfAnyBytes();
    void helpListsEveryOption_data();
    void helpListsEveryOption();
    void documentsFolderFromUserDirs();
    void ownFolderMade_data();
    void ownFolderMade();
    void ownFolderKeepsWhatIsThere();
    void startInOwnFolder();
    void ownFolderThatCannotBeMade_data();
    void ownFolderThatCannotBeMade();
    void readmeThatCannotBeCopiedIsNamed();
    void readmeFoundBesideTheProgram();
    void windowIconInTaskBarSizes();

private:
    // Lies inside the temporary folder, so a catalogue folder made under it never touches the real
    // home of whoever runs the tests.
    QString home() const { return m_folder->filePath(QStringLiteral("home")); }
    QString readme() const { return m_folder->filePath(QStringLiteral("installed-liesmich.txt")); }
};

void TestCommandLine::init()
{
    // The base set-up comes first: home() and readme() build their paths on m_folder.
    GuiTest::init();
    // Makes the home folder but no Documents in it. ownFolderMade() relies on that, since it
    // checks that the whole path gets created.
    QVERIFY(QDir().mkpath(home()));
    // The user's documents folder comes from $HOME, or from the user-dirs
    // file in $XDG_CONFIG_HOME when one is there.
    qputenv("HOME", QFile::encodeName(home()));
    // The .config folder is named here but not made, so at first no user-dirs file is found.
    // Without this line a variable set on the test machine could point to a real one and change
    // the expected paths.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + QStringLiteral("/.config")));
    // The readme stands outside home(), as an installed file would, so it only gets into the
    // catalogue folder by being copied.
    writeBytes(readme(), readmeBytes);
}

void TestCommandLine::arguments_data()
{
    // The enum values are passed as int in all rows, which lets QTest store, compare and print
    // them without registering the types. On failure the rows expect folder Current and an empty
    // path, whatever was asked for.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    const int start = int(StartRequest::Action::Start), print = int(StartRequest::Action::Print),
              fail = int(StartRequest::Action::Fail);
    const int current = int(StartRequest::Folder::Current), given = int(StartRequest::Folder::Given),
              own = int(StartRequest::Folder::Own);
    // Closes every usage error below, so a row spells out only its own first line.
    const QString hint = QStringLiteral("\nHilfe: bibliothek --help\n");
    const QString version = QStringLiteral("bibliothek " BIB_VERSION "\n");

    QTest::newRow("none") << QStringList() << start << 0 << current << QString() << QString();
    QTest::newRow("folder") << QStringList{u"ordner"_qs} << start << 0 << given << u"ordner"_qs << QString();
    QTest::newRow("folder with umlaut")
        << QStringList{u"Bücher"_qs} << start << 0 << given << u"Bücher"_qs << QString();
    QTest::newRow("-k") << QStringList{u"-k"_qs} << start << 0 << own << QString() << QString();
    QTest::newRow("--katalogordner") << QStringList{u"--katalogordner"_qs} << start << 0 << own << QString()
                                     << QString();
    QTest::newRow("--version") << QStringList{u"--version"_qs} << print << 0 << current << QString() << version;
    QTest::newRow("unknown long") << QStringList{u"--drucken"_qs} << fail << exitUsage << current << QString()
                                  << u"bibliothek: unbekannte Option „--drucken“"_qs + hint;
    QTest::newRow("unknown short") << QStringList{u"-x"_qs} << fail << exitUsage << current << QString()
                                   << u"bibliothek: unbekannte Option „-x“"_qs + hint;
    // An unknown option turns the whole line into a failure, even though --version stands before
    // it and would print and exit 0 alone.
    QTest::newRow("unknown beats --version")
        << QStringList{u"--version"_qs, u"--gibtsnicht"_qs} << fail << exitUsage << current << QString()
        << u"bibliothek: unbekannte Option „--gibtsnicht“"_qs + hint;
    // The folder is looked at while the line is parsed, so a missing one already fails as a usage
    // error with exitUsage, before anything tries to enter it.
    QTest::newRow("missing folder") << QStringList{u"fehlt"_qs} << fail << exitUsage << current << QString()
                                    << u"bibliothek: der Ordner „fehlt“ lässt sich nicht öffnen: Datei oder Verzeichnis nicht gefunden"_qs + hint;
    QTest::newRow("file, not folder") << QStringList{u"datei.txt"_qs} << fail << exitUsage << current << QString()
                                      << u"bibliothek: „datei.txt“ ist kein Ordner"_qs + hint;
    // Both folders exist here, so the number is the only thing wrong; the message gives how many
    // were named.
    QTest::newRow("two folders") << QStringList{u"ordner"_qs, u"Bücher"_qs} << fail << exitUsage << current
                                 << QString() << u"bibliothek: nur ein Ordner kann angegeben werden, nicht 2"_qs + hint;
    // Qt's own options are Qt's, with or without their values, and with
    // one dash or two; the program's options still count beside them.
    QTest::newRow("-platform") << QStringList{u"-platform"_qs, u"offscreen"_qs} << start << 0 << current << QString()
                               << QString();
    // With "=" the value is part of the same argument, so the next one, "ordner", is still free to
    // be the folder.
    QTest::newRow("--style=, folder") << QStringList{u"--style=fusion"_qs, u"ordner"_qs} << start << 0 << given
                                      << u"ordner"_qs << QString();
    // "-display" takes the argument after it and "-reverse" takes none. If ":7" were not swallowed
    // it would count as a folder, and if "-reverse" swallowed one, "-k" would be lost and the
    // folder would stay Current.
    QTest::newRow("-display, -reverse, -k")
        << QStringList{u"-display"_qs, u":7"_qs, u"-reverse"_qs, u"-k"_qs} << start << 0 << own << QString() << QString();
    // "fusion" belongs to "-style". Counted as a folder, it would make two with "Bücher" and the
    // row would fail as the one with two folders does.
    QTest::newRow("-style, folder") << QStringList{u"-style"_qs, u"fusion"_qs, u"Bücher"_qs} << start << 0 << given
                                    << u"Bücher"_qs << QString();
    QTest::newRow("Qt option and an unknown one")
        << QStringList{u"-reverse"_qs, u"-x"_qs} << fail << exitUsage << current << QString()
        << u"bibliothek: unbekannte Option „-x“"_qs + hint;
    // After "--" nothing is an option any more, so "-reverse" is taken as a folder name. The test
    // makes no such folder, hence the message about a folder and not about an option.
    QTest::newRow("a folder named like a Qt option after --")
        << QStringList{u"--"_qs, u"-reverse"_qs} << fail << exitUsage << current << QString()
        << u"bibliothek: der Ordner „-reverse“ lässt sich nicht öffnen: Datei oder Verzeichnis nicht gefunden"_qs + hint;
    QTest::newRow("folder and -k") << QStringList{u"ordner"_qs, u"-k"_qs} << fail << exitUsage << current
                                   << QString()
                                   << u"bibliothek: entweder ein Ordner oder --katalogordner, nicht beides"_qs + hint;
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, args);
    // These are the names the rows refer to: two folders and one plain file. "fehlt" is
    // deliberately not made.
    QVERIFY(QDir().mkdir(QStringLiteral("ordner")));
    QVERIFY(QDir().mkdir(u"Bücher"_qs));
    writeBytes(QStringLiteral("datei.txt"), "x");
    // Taken after the test's own files are made, so that a later difference can only come from
    // parseCommandLine(). Hidden entries are listed too.
    const QStringList before = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // The list has to begin with the program's name, as QCoreApplication::arguments() does; the
    // rows leave it out.
    args.prepend(QStringLiteral("bibliothek"));
    const StartRequest r = parseCommandLine(args);
    // QTEST compares with the named column of the current row, so these values need no QFETCH.
    QTEST(int(r.action), "action");
    QTEST(r.exitCode, "exitCode");
    QTEST(r.text, "text");
    QTEST(int(r.folder), "folder");
    QTEST(r.path, "path");
    // Reading the options changes nothing on disk and leaves the folder.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // Parsing only reports the folder in the request; entering it is left to enterFolder() or
    // enterOwnFolder().
    QCOMPARE(QDir::currentPath(), m_folder->path());
}

void TestCommandLine::ownFolderNeedsHome_data()
{
    QTest::addColumn<bool>("unset");
    QTest::newRow("HOME unset") << true;
    QTest::newRow("HOME empty") << false;
}

// Without a home the own catalogue folder is refused, before anything is
// made on disk.
void TestCommandLine::ownFolderNeedsHome()
{
    // Both forms must be refused alike: a variable that is missing and one that is set to nothing.
    // init() sets HOME again before the next row.
    QFETCH(bool, unset);
    if (unset)
        qunsetenv("HOME");
    else
        qputenv("HOME", QByteArray());
    const StartRequest r = parseCommandLine({u"bibliothek"_qs, u"-k"_qs});
    QCOMPARE(int(r.action), int(StartRequest::Action::Fail));
    // This is exitFolderFailed and not exitUsage: the command line itself is right, the
    // surroundings are not. The message therefore ends without the hint to --help.
    QCOMPARE(r.exitCode, exitFolderFailed);
    QCOMPARE(r.text, u"bibliothek: --katalogordner braucht die Umgebungsvariable HOME, sie ist nicht gesetzt "
                     "oder leer\n"_qs);
    QCOMPARE(int(r.folder), int(StartRequest::Folder::Current));
}

// A folder whose name is no valid UTF-8 is found by its bytes, entered,
// and the catalogue in it loads, saves with its backup and takes its lock.
void TestCommandLine::folderNameOfAnyBytes()
{
    // The literal is split because a hex escape takes every hex digit that follows: "\xfccher"
    // would read the "c" as part of the number. The single byte 0xFC is "ü" in Windows-1252 but
    // cannot occur in UTF-8.
    const QByteArray name = "Vereinsb\xfc" "cher";
    // Made with the system call, since QDir takes text and would encode the name itself. The files
    // inside are handled by bytes for the same reason.
    QVERIFY(::mkdir(name.constData(), 0755) == 0);
    const QByteArray inside = m_folder->path().toUtf8() + '/' + name;
    const QByteArray catalogue = fixtures::dataFileBytes(fixtures::threeBooks());
    {
        const int fd = ::open((inside + "/buchkart.dat").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, catalogue.constData(), size_t(catalogue.size())) == catalogue.size());
        ::close(fd);
    }
    // The arguments go in twice, as text and as the bytes they came from, in the same order. The
    // text of this name need not turn back into the same bytes, so the folder has to be taken from
    // the raw list, which rawPath confirms.
    const QList<QByteArray> raw{"bibliothek", inside};
    const StartRequest r = parseCommandLine({u"bibliothek"_qs, QFile::decodeName(inside)}, raw);
    QCOMPARE(int(r.action), int(StartRequest::Action::Start));
    QCOMPARE(int(r.folder), int(StartRequest::Folder::Given));
    QCOMPARE(r.rawPath, inside);
    // The result is an error text, and none is expected. From here on relative names such as
    // buchkart.dat mean the files in this folder.
    QCOMPARE(enterFolder(r.rawPath), QString());
    {
        // The block ends the program before its files are deleted below. Program is declared after
        // the answerer and so destroyed first, while a box could still be answered.
        BoxAnswerer boxes;
        Program p;
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(p.m->anzahl(), qint16(3));
        QVERIFY(p.w.forTests().dataFile.locked());
        // The new year is typed into record 1 and saved straight away, without a step to another
        // record, so the save has to pick up the field's text too.
        p.goTo(1);
        p.w.ui.adrJahr->setText(u"1999"_qs);
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(!p.w.isWindowModified());
        QVERIFY(readBytes(u"buchkart.dat"_qs).contains("\r\n1999\r\n"));
        // The backup holds the file exactly as it was before the save, with the old year.
        QCOMPARE(readBytes(u"buchkart.bak"_qs), catalogue);
    }
    // Emptied by its bytes: the temporary folder is removed by text.
    QVERIFY(::unlink("buchkart.dat") == 0 && ::unlink("buchkart.bak") == 0);
    // The dated copy of the save, by bytes too.
    QVERIFY(std::filesystem::remove_all("Sicherungen") == 2);
    // Leaves the folder before it is removed; otherwise the process would be left in a current
    // folder that no longer exists.
    QVERIFY(QDir::setCurrent(m_folder->path()));
    // rmdir() succeeds on an empty folder only, so this also shows that the program left nothing
    // behind beyond what was just deleted.
    QVERIFY(::rmdir(inside.constData()) == 0);
}

void TestCommandLine::helpListsEveryOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("-h") << QStringList{u"-h"_qs};
    QTest::newRow("--help") << QStringList{u"--help"_qs};
    // Help wins over what else is given, even a folder that is not there.
    QTest::newRow("with a missing folder") << QStringList{u"fehlt"_qs, u"--help"_qs};
    // Both options print and exit 0, so only the text tells which one won; the test looks for the
    // help lines.
    QTest::newRow("with --version") << QStringList{u"--version"_qs, u"-h"_qs};
}

void TestCommandLine::helpListsEveryOption()
{
    QFETCH(QStringList, args);
    args.prepend(u"bibliothek"_qs);
    const StartRequest r = parseCommandLine(args);
    QCOMPARE(int(r.action), int(StartRequest::Action::Print));
    QCOMPARE(r.exitCode, 0);
    // Qt names the program as it was started.
    QCOMPARE(usageLine(r.text), u"Aufruf: %1 [Optionen] [ORDNER]"_qs.arg(QCoreApplication::arguments().constFirst()));
    const QStringList lines = r.text.split(QLatin1Char('\n'));
    // Each expected line must occur whole, so the column widths and the point where the long
    // description wraps count as well. Order and further lines are not checked.
    for (const QString &expected :
         {u"Optionen:"_qs, u"  -h, --help           Zeigt diese Hilfe und endet."_qs,
          u"  --version            Zeigt Namen und Version des Programms und endet."_qs,
          u"  -k, --katalogordner  Arbeitet im eigenen Katalogordner „Bibliothek“ im"_qs,
          u"                       Dokumente-Ordner; legt ihn an, wenn er fehlt."_qs, u"Argumente:"_qs,
          u"  ORDNER               Arbeitet in diesem Ordner statt im aktuellen."_qs})
        QVERIFY2(lines.contains(expected), qPrintable(r.text));
}

void TestCommandLine::documentsFolderFromUserDirs()
{
    // No user-dirs file: the documents folder is ~/Documents.
    QCOMPARE(ownCatalogueFolder(), home() + u"/Documents/Bibliothek"_qs);
    // A German desktop names it in the user-dirs file.
    QVERIFY(QDir().mkpath(home() + u"/.config"_qs));
    // The file is written between two calls in one process, so the second result also shows that
    // ownCatalogueFolder() looks anew each time and expands $HOME in the entry.
    writeBytes(home() + u"/.config/user-dirs.dirs"_qs, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    QCOMPARE(ownCatalogueFolder(), home() + u"/Dokumente/Bibliothek"_qs);
}

void TestCommandLine::ownFolderMade_data()
{
    QTest::addColumn<bool>("withReadme");
    QTest::newRow("readme installed") << true;
    QTest::newRow("no readme installed") << false;
}

void TestCommandLine::ownFolderMade()
{
    QFETCH(bool, withReadme);
    const QString folder = ownCatalogueFolder();
    // Not even the parent exists yet, so enterOwnFolder() has to make two levels, Documents and
    // Bibliothek.
    QVERIFY(!QFileInfo::exists(home() + u"/Documents"_qs));

    BoxAnswerer boxes;
    // An empty path stands for no installed readme. That is no error: the folder is still made and
    // entered, and no box appears.
    QVERIFY(enterOwnFolder(withReadme ? readme() : QString()));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(QDir::currentPath(), folder);
    // Hidden entries are included, so a leftover temporary file of the copy would show up here.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             withReadme ? QStringList{u"liesmich.txt"_qs} : QStringList());
    if (withReadme) {
        QCOMPARE(readBytes(u"liesmich.txt"_qs), readmeBytes);
        // The copy belongs to the user, who must be able to edit it.
        QVERIFY(QFileInfo(u"liesmich.txt"_qs).permissions() & QFile::WriteOwner);
    }
}

void TestCommandLine::ownFolderKeepsWhatIsThere()
{
    const QString folder = ownCatalogueFolder();
    QVERIFY(QDir().mkpath(folder));
    // Differs from readmeBytes, so a readme copied over it would be noticed.
    const QByteArray ownReadme = "Unsere eigene Anleitung\r\n";
    const QByteArray catalogue = fixtures::dataFileBytes({{u"Brandner, Hedwig"_qs, u"Die Mühle"_qs,
                                                            u"A-001"_qs, u"1987"_qs, u"S"_qs}});
    writeBytes(folder + u"/liesmich.txt"_qs, ownReadme);
    writeBytes(folder + u"/buchkart.dat"_qs, catalogue);

    BoxAnswerer boxes;
    QVERIFY(enterOwnFolder(readme()));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(readBytes(u"liesmich.txt"_qs), ownReadme);
    QCOMPARE(readBytes(u"buchkart.dat"_qs), catalogue);
    // The list comes sorted by name. Entering the folder adds nothing to it, no backup either.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"buchkart.dat"_qs, u"liesmich.txt"_qs}));
}

// "-k" started as main() starts it: the window shows the catalogue of the
// own folder, not that of the folder it was started from.
void TestCommandLine::startInOwnFolder()
{
    const QString folder = ownCatalogueFolder();
    QVERIFY(QDir().mkpath(folder));
    // Two books here and three in the folder of the start, so the count shown tells which
    // catalogue was loaded.
    writeBytes(folder + u"/buchkart.dat"_qs, fixtures::dataFileBytes(fixtures::twoBooks()));
    writeBytes(u"buchkart.dat"_qs, fixtures::dataFileBytes(fixtures::threeBooks()));

    BoxAnswerer boxes;
    StartRequest request;
    request.folder = StartRequest::Folder::Own;
    // The returned object owns the running program and ends it with this scope. It is null when
    // the start fails, as ownFolderThatCannotBeMade() shows.
    const std::unique_ptr<StartedProgram> program = startProgram(*qApp, request);
    QVERIFY(program);
    // Part of the start is still outstanding when startProgram() returns. QTRY_VERIFY runs the
    // event loop until it is done; the labels and the boxes are checked only after that.
    QTRY_VERIFY(!program->window->forTests().startup.pending());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(program->window->ui.lblAnzahl->text(), u"2"_qs);
    QCOMPARE(program->window->ui.adrLfd->text(), u"0"_qs);
}

void TestCommandLine::ownFolderThatCannotBeMade_data()
{
    // Where a file stands in the way; root may write anywhere, so no test
    // can take the right to write away.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // The two rows differ in where the file stands: in the middle of the path here, at its very
    // end in the next. Each has its own reason in the message.
    QTest::newRow("documents folder is a file")
        << u"Documents"_qs << u"Ein Teil des Pfads ist eine Datei, kein Ordner"_qs;
    QTest::newRow("Bibliothek is a file")
        << u"Documents/Bibliothek"_qs << u"Dort liegt eine Datei, kein Ordner"_qs;
}

void TestCommandLine::ownFolderThatCannotBeMade()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // Makes only the folders above the blocking file. For "Documents" path() is ".", so nothing
    // new is needed; for "Documents/Bibliothek" it is "Documents", which is made.
    QVERIFY(QDir(home()).mkpath(QFileInfo(file).path()));
    writeBytes(home() + QLatin1Char('/') + file, "kein Ordner");
    const QString folder = ownCatalogueFolder();

    // The start as "-k" asks for it: the box, and no window.
    BoxAnswerer boxes;
    StartRequest request;
    request.folder = StartRequest::Folder::Own;
    QVERIFY(!startProgram(*qApp, request));
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    // arg() with both values fills them in one pass, so a percent sign in the folder's path would
    // not be taken for a place to fill.
    QCOMPARE(boxes.seen[0].text, u"Der Katalogordner %1 lässt sich nicht anlegen: %2.\nDas Programm wird beendet."_qs
                                     .arg(folder, reason));
    // A failed start leaves the current folder alone and, as the next line checks, does not
    // replace the file in the way.
    QCOMPARE(QDir::currentPath(), m_folder->path());
    QCOMPARE(readBytes(home() + QLatin1Char('/') + file), QByteArray("kein Ordner"));
}

void TestCommandLine::readmeThatCannotBeCopiedIsNamed()
{
    // A folder where the readme should be cannot be copied; the program
    // still starts in the folder it made.
    const QString folder = ownCatalogueFolder();
    const QString broken = m_folder->filePath(u"liesmich-ordner"_qs);
    QVERIFY(QDir().mkdir(broken));

    BoxAnswerer boxes;
    // True despite the box: a readme that fails to copy is a warning, while a folder that cannot
    // be made ends the start.
    QVERIFY(enterOwnFolder(broken));
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    // Only the beginning is compared, which names source and target folder; the reason after the
    // colon is left open.
    QVERIFY2(boxes.seen[0].text.startsWith(u"%1 lässt sich nicht nach %2 kopieren: "_qs.arg(broken, folder)),
             qPrintable(boxes.seen[0].text));
    QCOMPARE(QDir::currentPath(), folder);
    // The failed copy leaves no partial file behind, hidden or not.
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestCommandLine::readmeFoundBesideTheProgram()
{
    // An installation under any prefix: <prefix>/bin and <prefix>/share.
    const QString prefix = m_folder->filePath(u"opt/bib"_qs);
    QVERIFY(QDir().mkpath(prefix + u"/bin"_qs));
    QVERIFY(QDir().mkpath(prefix + u"/share/bibliothek"_qs));
    writeBytes(prefix + u"/share/bibliothek/liesmich.txt"_qs, readmeBytes);
    // The argument is the folder of the program file, and the readme is sought beside it under
    // share. The comparison is by text, so the result must not contain "bin/..".
    QCOMPARE(installedReadme(prefix + u"/bin"_qs), prefix + u"/share/bibliothek/liesmich.txt"_qs);
}

void TestCommandLine::windowIconInTaskBarSizes()
{
    // The sizes task bars show, square, with a transparent corner around the
    // drawn shelf: the very pixels of the icon theme's pictures.
    const QIcon icon = QApplication::windowIcon();
    // Exactly these two sizes in this order; a further or missing picture fails here, before any
    // pixels are compared.
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{48, 48}, {64, 64}}));
    for (const QSize &size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // The pictures are read from the source tree, with the width as the number in the file
        // name, for instance 48.
        const QImage theme(QStringLiteral(BIB_SOURCE_DIR "/resources/icons/de.quellborn.bibliothek-%1.png")
                               .arg(size.width()));
        // Both are brought to one pixel format first, since images in different formats can
        // compare unequal although they look the same.
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 theme.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QVERIFY(image.hasAlphaChannel());
        // Two opposite corners must be fully transparent and the centre fully opaque, so an icon
        // on a filled square or an empty picture would fail.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
}

// Builds the QApplication that startProgram() gets as qApp. The moc file has to be included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCommandLine)
#include "tst_gui_commandline.moc"
