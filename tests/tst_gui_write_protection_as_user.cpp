// Files the user may not write are not replaced, whatever the folder
// allows: the box names the file and the reason, and the file keeps its
// bytes and its mode. A folder that takes no new file still lets a file the
// user may write be rewritten in place. Root writes every file, so this
// runs as another user (ctest starts it through as_user.sh).

#include "app/catalogfolder.h"
#include "app/commandline.h"
#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Jahr;
using catalogue::Titel;
using catalogue::backupFileName;
using catalogue::dataFileName;

namespace {

const QList<QStringList> twoBooks = fixtures::twoBooks();

struct stat statOf(const QString &name)
{
    struct stat st {};
    ::stat(QFile::encodeName(name).constData(), &st);
    return st;
}

} // namespace

class TestWriteProtection : public GuiTest {
    Q_OBJECT
    QString folder;

private slots:
    void initTestCase()
    {
        if (faults::isRoot())
            QSKIP("root writes every file whatever its mode; ctest runs this as another user through "
                  "tests/as_user.sh, which needs setpriv");
    }
    void init()
    {
        // Made by this process, so owned by the user it runs as; the
        // folder inside it is the one a test takes write permission from.
        GuiTest::init();
        folder = m_folder->filePath(QStringLiteral("bib"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir::setCurrent(folder));
    }
    void cleanup()
    {
        // Writable again, so that it can be removed with the working folder.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        GuiTest::cleanup();
    }

    void modeReadOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Datei speichern") << "cmdSpeichern" << "buchkart.dat"
                                         << "buchkart.dat konnte nicht gespeichert werden.\n"
                                            "Die bisherige Datei ist unverändert.";
        QTest::newRow("Excel Export .txt") << "cmdExport" << "buchkart.txt"
                                           << "buchkart.txt konnte nicht geschrieben werden.\n"
                                              "Eine vorhandene Datei buchkart.txt ist unverändert.";
        QTest::newRow("Vergebene Buch-Nr.") << "cmdNr" << "bibnummern.txt"
                                            << "bibnummern.txt konnte nicht geschrieben werden.\n"
                                               "Eine schon vorhandene Datei ist unverändert.";
        QTest::newRow("Fehlende Buch-Nr.") << "cmdNrfehl" << "bibfehl.txt"
                                           << "bibfehl.txt konnte nicht geschrieben werden.\n"
                                              "Eine schon vorhandene Datei ist unverändert.";
    }
    // Mode 444 in a folder the user may write: a rename would replace the
    // file all the same; it is left as it was.
    void modeReadOnly()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QByteArray catalogue = fixtures::dataFileBytes(twoBooks);
        writeBytes(dataFileName, catalogue);
        const QByteArray older = name == dataFileName ? catalogue : QByteArray("eine \xe4ltere Fassung\r\n");
        writeBytes(name, older);
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0444) == 0);
        const ino_t inode = statOf(name).st_ino;

        BoxAnswerer boxes;
        Program p;
        QVERIFY(boxes.seen.isEmpty());
        const QStringList before = faults::entries(folder);
        p.goTo(2);
        p.w.ui.adrTitel->setText(QStringLiteral("Sternenstaub, überarbeitet"));
        p.w.findChild<QPushButton *>(button)->click();

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.seen[0].text, text + QStringLiteral("\nDatei: %1/%2\nGrund: Keine Berechtigung").arg(folder, name));
        QCOMPARE(readBytes(name), older);
        QCOMPARE(statOf(name).st_ino, inode);
        QCOMPARE(statOf(name).st_mode & 07777, mode_t(0444));
        QCOMPARE(faults::entries(folder), before); // no backup, no temporary file
        QVERIFY(!p.w.forTests().textViewer);
        // Nothing typed is lost: in the table after a save, in the field otherwise.
        QCOMPARE(p.w.ui.adrTitel->text(), QStringLiteral("Sternenstaub, überarbeitet"));
        if (button == QLatin1String("cmdSpeichern"))
            QCOMPARE(p.m->field(2, Titel), QStringLiteral("Sternenstaub, überarbeitet"));
    }

    // Someone else's catalogue, readable by all, in the user's own folder:
    // the folder would let a rename replace it; it is left as it was.
    void someoneElsesFile()
    {
        const QString foreign = qEnvironmentVariable("BIB_FOREIGN_FOLDER");
        if (foreign.isEmpty())
            QSKIP("only as_user.sh, run as root, can put someone else's file in place");
        QVERIFY(QDir::setCurrent(foreign));
        const QByteArray before = readBytes(dataFileName);
        const struct stat st = statOf(dataFileName);
        QVERIFY(st.st_uid != ::geteuid());

        auto boxes = std::make_unique<BoxAnswerer>();
        Program p;
        QVERIFY(boxes->seen.isEmpty());
        QCOMPARE(p.m->anzahl(), qint16(1));
        boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1988"));
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen[0].text, QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n"
                                                     "Die bisherige Datei ist unverändert.\n"
                                                     "Datei: %1/buchkart.dat\nGrund: Keine Berechtigung")
                                          .arg(foreign));
        QCOMPARE(readBytes(dataFileName), before);
        QCOMPARE(statOf(dataFileName).st_ino, st.st_ino);
        QCOMPARE(statOf(dataFileName).st_uid, st.st_uid);
        QCOMPARE(faults::entries(foreign), (QStringList{dataFileName, QStringLiteral("buchkart.dat.lock")}));
        QCOMPARE(p.m->field(1, Jahr), QStringLiteral("1988"));
    }

    // Someone else's catalogue that this user may write: a new file could
    // not have its owner, so the file itself is rewritten after the backup,
    // and it keeps its owner, mode and inode.
    void someoneElsesWritableFile()
    {
        const QString shared = qEnvironmentVariable("BIB_SHARED_FOLDER");
        if (shared.isEmpty())
            QSKIP("only as_user.sh, run as root, can put someone else's file in place");
        QVERIFY(QDir::setCurrent(shared));
        const QByteArray before = readBytes(dataFileName);
        const struct stat st = statOf(dataFileName);
        QVERIFY(st.st_uid != ::geteuid());

        BoxAnswerer boxes;
        Program p;
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1988"));
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(!p.w.isWindowModified());
        QCOMPARE(readBytes(dataFileName), QByteArray(before).replace("\r\n1987\r\n", "\r\n1988\r\n"));
        QCOMPARE(statOf(dataFileName).st_uid, st.st_uid);
        QCOMPARE(statOf(dataFileName).st_gid, st.st_gid);
        QCOMPARE(statOf(dataFileName).st_ino, st.st_ino);
        QCOMPARE(statOf(dataFileName).st_mode & 07777, mode_t(0666));
        QCOMPARE(readBytes(backupFileName), before);
        QCOMPARE(faults::entries(shared), (QStringList{QStringLiteral("Sicherungen"), backupFileName, dataFileName,
                                                       QStringLiteral("buchkart.dat.lock")}));
    }

    // A catalogue the user may write but not read: the start says so, and
    // "Ja" to the save's question saves it; no backup can be read from it,
    // and the box about that names buchkart.dat, the file that could not
    // be read.
    void writeOnlyFileSavedWithoutBackup()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(twoBooks));
        QVERIFY(::chmod("buchkart.dat", 0200) == 0);
        BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(p.m->anzahl(), qint16(0));
        p.w.ui.cmdNeu->click();
        p.w.ui.adrAutor->setText(QStringLiteral("Neu, Nora"));
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 3);
        QCOMPARE(boxes.seen[1].icon, QMessageBox::Question);
        QCOMPARE(boxes.seen[2].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[2].text, QStringLiteral("buchkart.dat wurde gespeichert, aber es wurde keine Sicherung "
                                                    "buchkart.bak aufbewahrt.\nDatei: %1/buchkart.dat\n"
                                                    "Grund: Keine Berechtigung")
                                         .arg(folder));
        QVERIFY(!p.w.isWindowModified());
        QCOMPARE(statOf(dataFileName).st_mode & 07777, mode_t(0200));
        QVERIFY(::chmod("buchkart.dat", 0600) == 0);
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes({{QStringLiteral("Neu, Nora"), QString(), QString(),
                                                                    QString(), QString()}}));
        QCOMPARE(faults::entries(folder), (QStringList{dataFileName, QStringLiteral("buchkart.dat.lock")}));
    }

    // The folder takes no new file, the file may be written: it is written
    // in place, keeps its mode, and no backup can be made beside it. Where
    // there is no file yet, nothing can be made at all, and that is said.
    void folderReadOnly()
    {
        const QByteArray catalogue = fixtures::dataFileBytes(twoBooks);
        writeBytes(dataFileName, catalogue);
        QVERIFY(::chmod("buchkart.dat", 0640) == 0);
        const ino_t inode = statOf(dataFileName).st_ino;
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

        // One answerer at a time: each answers every box that appears.
        auto boxes = std::make_unique<BoxAnswerer>();
        Program p;
        QVERIFY(boxes->seen.isEmpty());
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1988"));
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes->seen.isEmpty());
        QList<QStringList> saved = twoBooks;
        saved[0][3] = QStringLiteral("1988");
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(saved));
        QCOMPARE(statOf(dataFileName).st_ino, inode);
        QCOMPARE(statOf(dataFileName).st_mode & 07777, mode_t(0640));
        QCOMPARE(faults::entries(folder), QStringList{dataFileName});
        // Its own write in place is no change by another: no question.
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes->seen.isEmpty());
        boxes.reset();

        // A shorter catalogue leaves no tail of the longer one.
        auto yes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Yes});
        p.goTo(2);
        p.w.ui.cndLoesch->click();
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(yes->seen.size(), 1);
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes({saved[0]}));
        yes.reset();

        // The export has no file yet: the folder takes none.
        BoxAnswerer failed({QMessageBox::Ok});
        p.w.ui.cmdExport->click();
        QCOMPARE(failed.seen.size(), 1);
        QCOMPARE(failed.seen[0].text, QStringLiteral("buchkart.txt konnte nicht geschrieben werden.\n"
                                                     "Eine vorhandene Datei buchkart.txt ist unverändert.\n"
                                                     "Datei: %1/buchkart.txt\nGrund: Keine Berechtigung")
                                          .arg(folder));
        QCOMPARE(faults::entries(folder), QStringList{dataFileName});
    }

    // A folder that is there, inside one of someone else's that this user
    // may not enter: the command line and the start give the system's
    // reason, not that the folder is missing.
    void folderInsideAClosedOne()
    {
        const QString closed = qEnvironmentVariable("BIB_CLOSED_FOLDER");
        if (closed.isEmpty())
            QSKIP("only as_user.sh, run as root, can put a folder inside one of someone else's");
        const QByteArray bytes = QFile::encodeName(closed);
        const app::StartRequest r = app::parseCommandLine({QStringLiteral("bibliothek"), closed}, {"bibliothek", bytes});
        QCOMPARE(int(r.action), int(app::StartRequest::Action::Fail));
        QCOMPARE(r.exitCode, app::exitUsage);
        QCOMPARE(r.text, QStringLiteral("bibliothek: der Ordner „%1“ lässt sich nicht öffnen: Keine Berechtigung\n"
                                        "Hilfe: bibliothek --help\n")
                             .arg(closed));
        QCOMPARE(app::enterFolder(bytes), QStringLiteral("Keine Berechtigung"));
        QCOMPARE(QDir::currentPath(), folder);
    }

    // The folder takes no new file, nor a new backup: a backup that may be
    // written is rewritten in place first and holds the catalogue as it was
    // before this save; one that may not stays as it was, and the box says
    // that it is older.
    void folderReadOnlyBackup_data()
    {
        QTest::addColumn<int>("backupMode");
        QTest::addColumn<bool>("secondName"); // the catalogue has a hard link, which is kept
        QTest::addColumn<bool>("kept");
        QTest::newRow("a backup that may be written") << 0640 << false << true;
        QTest::newRow("a backup that may not be written") << 0440 << false << false;
        QTest::newRow("a catalogue with a second name, a backup that may be written") << 0640 << true << true;
    }
    void folderReadOnlyBackup()
    {
        QFETCH(int, backupMode);
        QFETCH(bool, secondName);
        QFETCH(bool, kept);
        const QByteArray catalogue = fixtures::dataFileBytes(twoBooks);
        const QByteArray older = fixtures::dataFileBytes({twoBooks[1]});
        writeBytes(dataFileName, catalogue);
        if (secondName)
            QVERIFY(::link("buchkart.dat", "zweiter.dat") == 0);
        writeBytes(backupFileName, older);
        QVERIFY(::chmod("buchkart.bak", mode_t(backupMode)) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

        auto boxes = std::make_unique<BoxAnswerer>();
        Program p;
        QVERIFY(boxes->seen.isEmpty());
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1988"));
        p.w.ui.cmdSpeichern->click();
        QList<QStringList> saved = twoBooks;
        saved[0][3] = QStringLiteral("1988");
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(saved));
        if (kept) {
            QVERIFY(boxes->seen.isEmpty());
            QCOMPARE(readBytes(backupFileName), catalogue);
        } else {
            QCOMPARE(boxes->seen.size(), 1);
            QCOMPARE(boxes->seen[0].title, QStringLiteral("Warnung"));
            QCOMPARE(boxes->seen[0].text,
                     QStringLiteral("buchkart.dat wurde gespeichert, aber es wurde keine Sicherung buchkart.bak "
                                    "aufbewahrt.\nDie vorhandene buchkart.bak ist älter: Sie enthält nicht den "
                                    "Katalog von vor diesem Speichern.\nDatei: %1/buchkart.bak\n"
                                    "Grund: Keine Berechtigung")
                         .arg(folder));
            QCOMPARE(readBytes(backupFileName), older);
        }
        QCOMPARE(statOf(backupFileName).st_mode & 07777, mode_t(backupMode));
        if (secondName)
            QCOMPARE(statOf(QStringLiteral("zweiter.dat")).st_ino, statOf(dataFileName).st_ino);
        QCOMPARE(faults::entries(folder), secondName ? (QStringList{backupFileName, dataFileName, QStringLiteral("zweiter.dat")})
                                                     : (QStringList{backupFileName, dataFileName}));
    }
};

QTEST_MAIN(TestWriteProtection)
#include "tst_gui_write_protection_as_user.moc"
