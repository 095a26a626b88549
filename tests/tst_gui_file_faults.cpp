// The files besides the catalogue. Written ones (the export and the two
// reports) when the disk works against the program: a read-only folder, a
// full disk. Each command shows the real warning box, leaves an older file of
// the same name byte for byte as it was, leaves no half-written file behind
// and changes nothing else; once the fault is gone the same click writes the
// file. The import file when it cannot be read or holds binary junk.

#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "viewer/textviewer.h"

#include <QTest>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Catalogue;
using catalogue::fieldCount;

// Clicks the program's export, report and import buttons against a small catalogue and checks the
// message boxes, the files on disk and the state of the window afterwards. Each test is a pair of
// slots: the one ending in _data fills a table, and Qt Test runs its partner once for each row.
// The tests share these three records and follow one order: enter the folder, write the files,
// create the BoxAnswerer, then start the Program, so that the files are in place at start and a
// box raised that early is recorded too.
static const QList<QStringList> records = {
    {QStringLiteral("Brandner, Hedwig"), QStringLiteral("Die Mühle am Kaltenbach"), QStringLiteral("A-001"),
     QStringLiteral("1987"), QStringLiteral("S")},
    {QStringLiteral("Okonkwo, Lisa"), QStringLiteral("Sternenstaub"), QStringLiteral("A-002"),
     QStringLiteral("2004"), QStringLiteral("T")},
    {QStringLiteral("Weißgerber, Anton"), QStringLiteral("Alte Märchen"), QStringLiteral("A-005"),
     QStringLiteral("1952"), QStringLiteral("SG")},
};

// The folder used throughout is not declared here; it comes from the base class.
class TestFileFaults : public FaultTest {
    Q_OBJECT

private slots:
    void writeFails_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("viewer"); // the command opens the viewer on its file
        QTest::addColumn<QString>("fault");

        struct Command {
            const char *button, *name, *warning;
            bool viewer;
        };
        // The wording differs on purpose: the export's warning names the kept file again, the two
        // reports' warnings only speak of an existing file.
        const Command commands[] = {
            {"cmdExport", "buchkart.txt",
             "buchkart.txt konnte nicht geschrieben werden.\nEine vorhandene Datei buchkart.txt ist unverändert.",
             false},
            {"cmdNr", "bibnummern.txt",
             "bibnummern.txt konnte nicht geschrieben werden.\nEine schon vorhandene Datei ist unverändert.", true},
            {"cmdNrfehl", "bibfehl.txt",
             "bibfehl.txt konnte nicht geschrieben werden.\nEine schon vorhandene Datei ist unverändert.", true},
        };
        // Every command meets both faults, which gives 3 x 2 = 6 rows with tags such as
        // "bibfehl.txt, disk full". A command added to the table gets both rows by itself.
        for (const Command &c : commands) {
            for (const char *fault : {"read-only folder", "disk full"}) {
                QTest::addRow("%s, %s", c.name, fault)
                    << QString::fromLatin1(c.button) << QString::fromLatin1(c.name)
                    << QString::fromUtf8(c.warning) << c.viewer << QString::fromLatin1(fault);
            }
        }
    }
    void writeFails()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, warning);
        QFETCH(bool, viewer);
        QFETCH(QString, fault);

        const bool diskFull = fault == QLatin1String("disk full");
        // When the fault cannot be set up, failure() holds the reason and the row is skipped, not
        // failed.
        faults::WriteFault writeFault(diskFull, folder, "size=128k");
        if (!writeFault.failure().isEmpty())
            QSKIP(qPrintable(writeFault.failure()));
        // The names below are relative, so they lead into the folder under test only from here on.
        QVERIFY(QDir::setCurrent(folder));
        const QByteArray catalogue = fixtures::dataFileBytes(records);
        writeBytes(QStringLiteral("buchkart.dat"), catalogue);
        // The byte e4 is "ä" in Latin-1 and not valid UTF-8 in this place, so a file that was
        // decoded and written again as UTF-8 would no longer compare equal.
        const QByteArray older = "eine \xe4ltere Fassung\r\n";
        writeBytes(name, older);
        QStringList expected = {name, QStringLiteral("buchkart.dat")};
        // Armed only now, because the catalogue and the older file must still get onto the disk.
        QVERIFY(writeFault.arm());
        expected << writeFault.leftovers();
        // Lists compare element by element in order, so the names must be sorted before they are
        // held against the folder's entries.
        expected.sort();

        BoxAnswerer boxes;
        Program p;
        // Starting the program with the fault in force must raise no box; otherwise the count of 1
        // below would prove nothing about the click.
        QVERIFY(boxes.seen.isEmpty());
        // Two steps make record 2 current, so a command that moved or reset the position would
        // show up in the checks on lfd and A-002.
        p.w.ui.cmdVor->click();
        p.w.ui.cmdVor->click();
        p.w.findChild<QPushButton *>(button)->click();

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        // The file with its folder, and why.
        QCOMPARE(boxes.seen[0].text,
                 warning + QStringLiteral("\nDatei: %1/%2\nGrund: %3")
                               .arg(folder, name,
                                    diskFull ? QStringLiteral("Kein Speicherplatz auf dem Gerät")
                                             : QStringLiteral("Das Dateisystem ist nur lesbar")));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(readBytes(name), older);
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), catalogue);
        // The whole listing is compared, so a temporary file left by the failed write would be
        // found under whatever name it has.
        QCOMPARE(faults::entries(folder), expected);
        // After a failed write a report must not even create the viewer.
        QVERIFY(!p.w.forTests().textViewer);
        QVERIFY(viewerFile(p.w).isEmpty());
        QCOMPARE(p.m->anzahl(), qint16(3));
        QCOMPARE(p.w.forTests().browsing.lfd, qint16(2));
        QCOMPARE(p.w.ui.adrNr->text(), QStringLiteral("A-002"));

        // The fault gone, the same click writes the file.
        QVERIFY(writeFault.disarm());
        p.w.findChild<QPushButton *>(button)->click();
        // The list of boxes keeps growing, so a count still at 1 means that the second click
        // raised none.
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(readBytes(name) != older);
        // Being different from the older text would also be true of an empty file; a record's
        // number shows that catalogue data arrived.
        QVERIFY(readBytes(name).contains("A-002"));
        // Once the fault is gone this file is no longer expected in the folder. Where it was not
        // in the list, removeOne changes nothing.
        expected.removeOne(QStringLiteral("fueller"));
        QCOMPARE(faults::entries(folder), expected);
        if (viewer) {
            QVERIFY(p.w.forTests().textViewer && p.w.forTests().textViewer->isVisible());
            QCOMPARE(viewerFile(p.w), name);
        }
    }

    void folderSyncAfterWrite_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<bool>("told");
        for (const auto &[button, name] : {std::pair{"cmdExport", "buchkart.txt"}, std::pair{"cmdNr", "bibnummern.txt"},
                                           std::pair{"cmdNrfehl", "bibfehl.txt"}}) {
            // Both rows fail the same step and differ only in the error number: EIO must be told
            // to the user, EINVAL must pass in silence.
            QTest::addRow("%s, EIO", name) << QString::fromLatin1(button) << QString::fromLatin1(name) << EIO << true;
            QTest::addRow("%s, EINVAL", name) << QString::fromLatin1(button) << QString::fromLatin1(name) << EINVAL
                                              << false;
        }
    }
    // A file written whose folder could not be synced is there: the export
    // and the reports say it may not yet be safe on the disk (nothing where
    // the file system cannot sync folders at all), and a report opens in
    // the viewer all the same.
    void folderSyncAfterWrite()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(int, errnum);
        QFETCH(bool, told);
        QVERIFY(QDir::setCurrent(folder));
        writeBytes(QStringLiteral("buchkart.dat"), fixtures::dataFileBytes(records));
        writeBytes(name, "eine \xe4ltere Fassung\r\n");
        BoxAnswerer boxes;
        Program p;
        // Set up after the program has started, so the start itself runs without the failure.
        faults::FailedSteps failed;
        failed.fail(textio::WriteStep::FolderSync, errnum);
        p.w.findChild<QPushButton *>(button)->click();

        // The reason is fixed to the text for EIO, which is enough because the box is compared
        // only in the rows where told is true.
        const QString box = QStringLiteral("%1 wurde gespeichert, ist aber womöglich noch nicht sicher auf dem "
                                           "Datenträger: Der Ordner ließ sich nicht auf den Datenträger "
                                           "schreiben.\nOrdner: %2\nGrund: Ein-/Ausgabefehler")
                                .arg(name, folder);
        QCOMPARE(boxes.seen.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
            QCOMPARE(boxes.seen[0].text, box);
        }
        QVERIFY(readBytes(name).contains("A-002"));
        // The export opens no viewer; both reports must open it, in the EIO rows as well, where
        // the box came first.
        if (button != QLatin1String("cmdExport")) {
            QVERIFY(p.w.forTests().textViewer && p.w.forTests().textViewer->isVisible());
            QCOMPARE(viewerFile(p.w), name);
        }
    }

    void importBadFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // One inner list for each record expected after the import, with its five fields in order.
        QTest::addColumn<QList<QStringList>>("imported"); // empty: the import fails

        // The length is given because the text holds zero bytes: without it QByteArray would stop
        // after "A". The -1 leaves out only the terminator the compiler adds.
        static const char nul[] = "A\0;B;C\0;D;E\0\r\n\0;\0;\0;\0;\0\r\n";
        const QChar z(u'\0');
        QTest::newRow("NUL bytes")
            << QByteArray(nul, sizeof nul - 1)
            << QList<QStringList>{{QStringLiteral("A") + z, QStringLiteral("B"), QStringLiteral("C") + z,
                                   QStringLiteral("D"), QStringLiteral("E") + z},
                                  {z, z, z, z, z}};

        // Each byte must become the character of the same number: c3 28 gives "Ã(" and is not
        // rejected as broken UTF-8, and ef bb bf inside a field stays three characters instead of
        // vanishing as a byte order mark.
        const QByteArray odd("\x81;\x8d\x8f;\x90\x9d;\xc3\x28;\xef\xbb\xbf\xff\xfe\r\n");
        QTest::newRow("invalid sequences")
            << odd
            << QList<QStringList>{{QString(QChar(0x81)), QString(QChar(0x8d)) + QChar(0x8f),
                                   QString(QChar(0x90)) + QChar(0x9d), QStringLiteral("\u00c3("),
                                   QStringLiteral("\u00ef\u00bb\u00bf\u00ff\u00fe")}};

        // 1 << 20 is 1048576 bytes. The row below uses it twice, so its single line is over 2 MB
        // long; its sixth field "weg" is missing from the expected record because fields after the
        // fifth are dropped.
        const QByteArray mb(1 << 20, 'M');
        QTest::newRow("1 MB lines")
            << "A;" + mb + ";C;D;" + mb + ";weg\r\n"
            << QList<QStringList>{{QStringLiteral("A"), QString::fromLatin1(mb), QStringLiteral("C"),
                                   QStringLiteral("D"), QString::fromLatin1(mb)}};

        // 7919 is odd, so i * 7919 runs through all 256 byte values in every 256 steps, 16 times
        // in 4096. The value of ";" (59), first met at i = 117, is replaced by 0, so no line can
        // be split into fields.
        QByteArray junk;
        for (int i = 0; i < 4096; ++i)
            junk += char((i * 7919) % 256 == ';' ? 0 : (i * 7919) % 256);
        QTest::newRow("binary junk without semicolons") << junk << QList<QStringList>();
        QTest::newRow("1 MB without semicolons") << mb << QList<QStringList>();
        // The content is a valid record, so only the missing permission can make this import fail.
        QTest::newRow("unreadable (mode 000)") << QByteArray("A;B;C;D;E\r\n") << QList<QStringList>();
    }
    // A binary file is imported as the text it holds, when every line has
    // its five fields, and each field comes through the edit fields into the
    // data file unchanged; otherwise the one warning and nothing changes.
    void importBadFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<QStringList>, imported);
        // The row is recognised by its tag, so a new name for it must still begin with
        // "unreadable".
        const bool unreadable = QByteArray(QTest::currentDataTag()).startsWith("unreadable");
        if (unreadable && faults::isRoot())
            QSKIP("root reads a file of mode 000; run the tests as another user to check this");
        QVERIFY(QDir::setCurrent(folder));
        const QByteArray catalogue = fixtures::dataFileBytes(records);
        writeBytes(QStringLiteral("buchkart.dat"), catalogue);
        writeBytes(QStringLiteral("buchkart.csv"), content);
        // An empty permission set is mode 000. It is applied after the content has been written.
        if (unreadable)
            QVERIFY(QFile::setPermissions(QStringLiteral("buchkart.csv"), QFileDevice::Permissions()));

        BoxAnswerer boxes;
        Program p;
        p.w.ui.cmdVor->click();
        p.w.ui.cmdVor->click();
        // Taken after the two steps and right before the click, so any difference found later
        // comes from the import.
        const auto before = std::make_unique<Catalogue>(*p.m);
        const qint16 lfdBefore = p.w.forTests().browsing.lfd;
        p.w.ui.cmdImport->click();

        if (imported.isEmpty()) {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
            // Neither junk file has a ";" in its first line.
            QCOMPARE(boxes.seen[0].text, QStringLiteral("Excel-Import aus buchkart.csv nicht möglich\n")
                                             + (unreadable ? QStringLiteral("Datei nicht lesbar: Keine Berechtigung")
                                                           : QStringLiteral("Zeile 1 hat weniger als fünf Felder"))
                                             + QStringLiteral("\nDatei: ") + QDir(folder).absoluteFilePath(QStringLiteral("buchkart.csv")));
            // Although the title is "Warnung", the import's box carries the question icon, unlike
            // the boxes of the failed writes.
            QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
            QVERIFY(p.m->rows() == before->rows());
            QCOMPARE(p.m->anzahl(), before->anzahl());
            QCOMPARE(p.w.forTests().browsing.lfd, lfdBefore);
            QCOMPARE(p.w.ui.lblAnzahl->text(), QStringLiteral("3"));
        } else {
            QVERIFY(boxes.seen.isEmpty());
            // The import replaces the catalogue and does not add to it: the row "NUL bytes" must
            // end with 2 records, not 3 + 2.
            QCOMPARE(p.m->anzahl(), qint16(imported.size()));
            // Every record through the edit fields, then saved.
            for (int r = 1; r <= imported.size(); ++r) {
                p.w.ui.cmdVor->click();
                QCOMPARE(p.w.forTests().browsing.lfd, qint16(r));
                // Fields are counted from 1 and the expected lists from 0, hence the -1 on both
                // indexes.
                for (int f = 1; f <= fieldCount; ++f)
                    QCOMPARE(p.w.ui.edit(f)->text(), imported[r - 1][f - 1]);
            }
            // Stepping on writes the edit fields back into the record being left, and saving does
            // so for the last one, so the file compared below holds what the edit fields gave
            // back.
            p.w.ui.cmdSpeichern->click();
            QVERIFY(boxes.seen.isEmpty());
            QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), fixtures::dataFileBytes(imported));
        }
        // The owner's read permission must return before the last line, which reads the file to
        // show that the import left it unchanged.
        if (unreadable)
            QVERIFY(QFile::setPermissions(QStringLiteral("buchkart.csv"), QFileDevice::ReadOwner));
        else if (imported.isEmpty())
            QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), catalogue);
        QCOMPARE(readBytes(QStringLiteral("buchkart.csv")), content);
    }
};

QTEST_MAIN(TestFileFaults)
#include "tst_gui_file_faults.moc"
