// "buchkart.dat" when the disk or the file works against the program: the
// save cannot write, the start cannot read, the file holds binary junk.
// Every case shows the real warning box and leaves the file's bytes as they
// were; nothing the user typed is lost.

#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QFileInfo>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::Titel;

// Each box about a file names it with its folder and gives the reason.
static QString fileAndReason(const QString &file, const QString &reason)
{
    return QStringLiteral("\nDatei: %1\nGrund: %2").arg(QFileInfo(file).absoluteFilePath(), reason);
}
static QString saveFailed(const QString &reason)
{
    return QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n"
                          "Die bisherige Datei ist unverändert.")
        + fileAndReason(QStringLiteral("buchkart.dat"), reason);
}
static QString unreadable(const QString &reason)
{
    return QStringLiteral("Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                          "Das Programm beginnt mit einem leeren Katalog; "
                          "die Datei bleibt unverändert.")
        + fileAndReason(QStringLiteral("buchkart.dat"), reason);
}
// Held by the running program, so that a second one on the folder warns.
static const QString lockFile = QStringLiteral("buchkart.dat.lock");
static const QString incomplete = QStringLiteral("buchkart.dat hat eine Zeile; das sind keine ganzen Einträge zu je 5 Zeilen.\n"
                                                 "Ab einer Stelle können die Felder der Einträge verschoben sein. "
                                                 "Die fehlenden Felder des letzten Eintrags wurden leer ergänzt.\n"
                                                 "Vor dem Speichern wird nachgefragt.");

static const QList<QStringList> oldRecords = fixtures::twoBooks();

using fixtures::numberedRecords;

static void checkWarning(const SeenBox &box, const QString &text)
{
    QCOMPARE(box.title, QStringLiteral("Warnung"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

class TestDataFileFaults : public FaultTest {
    Q_OBJECT

private slots:
    void saveFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::newRow("read-only folder") << QStringLiteral("readonly") << oldRecords;
        // A small file goes through the write buffer and fails only when
        // it is flushed; a large one fails in the write itself.
        QTest::newRow("disk full, small file") << QStringLiteral("full") << oldRecords;
        QTest::newRow("disk full, 2000 records") << QStringLiteral("full") << numberedRecords(2000);
    }
    // A save that cannot write says so and leaves the old file whole; the
    // change stays in the catalogue and is saved once the fault is gone.
    void saveFails()
    {
        QFETCH(QString, fault);
        QFETCH(QList<QStringList>, records);
        const bool diskFull = fault == QLatin1String("full");
        faults::WriteFault writeFault(diskFull, folder, "size=256k");
        if (!writeFault.failure().isEmpty())
            QSKIP(qPrintable(writeFault.failure()));
        QVERIFY(QDir::setCurrent(folder));
        const QByteArray before = fixtures::dataFileBytes(records);
        writeBytes(QStringLiteral("buchkart.dat"), before);
        QStringList expectedEntries = {QStringLiteral("buchkart.dat")};
        QVERIFY(writeFault.arm());
        expectedEntries << writeFault.leftovers();

        BoxAnswerer boxes;
        Program p;
        QVERIFY(boxes.seen.isEmpty());
        p.goTo(2);
        p.w.ui.adrTitel->setText(QStringLiteral("Sternenstaub, überarbeitet"));
        QCOMPARE(p.m->anzahl(), qint16(records.size()));
        p.w.ui.cmdSpeichern->click();

        QCOMPARE(boxes.seen.size(), 1);
        checkWarning(boxes.seen[0], saveFailed(diskFull ? QStringLiteral("Kein Speicherplatz auf dem Gerät")
                                                        : QStringLiteral("Das Dateisystem ist nur lesbar")));
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), before);
        QCOMPARE(faults::entries(folder), expectedEntries);
        QCOMPARE(p.m->field(2, Titel), QStringLiteral("Sternenstaub, überarbeitet"));
        QCOMPARE(p.w.forTests().browsing.lfd, qint16(2));
        QCOMPARE(p.w.ui.adrTitel->text(), QStringLiteral("Sternenstaub, überarbeitet"));

        QVERIFY(writeFault.disarm());
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 1);
        QList<QStringList> changed = records;
        changed[1][1] = QStringLiteral("Sternenstaub, überarbeitet");
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), fixtures::dataFileBytes(changed));
        // The folder took no lock at the start; the file replaced is the
        // backup, and the dated copy of it.
        QCOMPARE(faults::entries(folder), (QStringList{QStringLiteral("Sicherungen"), QStringLiteral("buchkart.bak"),
                                                       QStringLiteral("buchkart.dat")}));
        QCOMPARE(readBytes(QStringLiteral("buchkart.bak")), before);
    }

    void saveToldTruly_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<bool>("inPlace");      // the folder takes no new file
        QTest::addColumn<bool>("secondName");   // the file has another hard link
        QTest::addColumn<bool>("folderAtBackup");
        QTest::addColumn<QString>("box");       // what the save says; empty: nothing
        QTest::addColumn<QString>("file");      // "new", "old" or "damaged"
        QTest::addColumn<bool>("starStays");
        const QString dat = QStringLiteral("buchkart.dat");
        const auto notSafe = [](const QString &reason) {
            return QStringLiteral("buchkart.dat wurde gespeichert, ist aber womöglich noch nicht sicher auf "
                                  "dem Datenträger: Der Ordner ließ sich nicht auf den Datenträger "
                                  "schreiben.\nOrdner: %1\nGrund: %2")
                .arg(QStringLiteral("%FOLDER%"), reason);
        };
        // The folder is known only once the test runs.
        const auto inFolder = [](const QString &file, const QString &reason) {
            return QStringLiteral("\nDatei: %FOLDER%/%1\nGrund: %2").arg(file, reason);
        };
        const int folderSync = int(textio::WriteStep::FolderSync);
        // A folder the file system cannot sync (EINVAL, or ENOTSUP as
        // tst_safe_write tries) is no fault; a real fault of the sync is told.
        QTest::newRow("folder sync EINVAL") << folderSync << EINVAL << false << false << false << QString() << "new" << false;
        QTest::newRow("folder sync EIO") << folderSync << EIO << false << false << false
                                         << notSafe(QStringLiteral("Ein-/Ausgabefehler")) << "new" << false;
        QTest::newRow("buchkart.bak taken by a folder")
            << int(textio::WriteStep::Done) << 0 << false << false << true
            << QStringLiteral("buchkart.dat wurde gespeichert, aber es wurde keine Sicherung buchkart.bak "
                              "aufbewahrt.")
                + inFolder(QStringLiteral("buchkart.bak"), QStringLiteral("Ist ein Verzeichnis"))
            << "new" << false;
        QTest::newRow("in place, write fails half-way")
            << int(textio::WriteStep::Write) << EIO << true << false << false
            << QStringLiteral("buchkart.dat konnte nicht vollständig geschrieben werden und ist jetzt "
                              "beschädigt.\nEs gibt keine Sicherung buchkart.bak; der Katalog im Programm "
                              "ist vollständig. Bitte erneut speichern.")
                + inFolder(dat, QStringLiteral("Ein-/Ausgabefehler"))
            << "damaged" << true;
        QTest::newRow("in place, sync fails")
            << int(textio::WriteStep::Sync) << EIO << true << false << false
            << QStringLiteral("buchkart.dat wurde neu geschrieben, aber das System konnte nicht bestätigen, "
                              "dass die Datei sicher auf dem Datenträger angekommen ist.\nEs gibt keine "
                              "Sicherung buchkart.bak; der Katalog im Programm ist vollständig. Bitte erneut "
                              "speichern.")
                + inFolder(dat, QStringLiteral("Ein-/Ausgabefehler"))
            << "new" << true;
        QTest::newRow("sync of the new file fails")
            << int(textio::WriteStep::Sync) << EIO << false << false << false
            << QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\nDie bisherige Datei ist unverändert.")
                + inFolder(dat, QStringLiteral("Ein-/Ausgabefehler"))
            << "old" << true;
        QTest::newRow("second hard link, write fails half-way")
            << int(textio::WriteStep::Write) << EIO << false << true << false
            << QStringLiteral("buchkart.dat konnte nicht vollständig geschrieben werden und ist jetzt "
                              "beschädigt.\nDer Katalog vom letzten Speichern ist in buchkart.bak erhalten; "
                              "der Katalog im Programm ist vollständig. Bitte erneut speichern.")
                + inFolder(dat, QStringLiteral("Ein-/Ausgabefehler"))
            << "damaged" << true;
    }
    // Each save says what became of the file, and only that: saved (with
    // what could not be kept or made safe), unchanged, or damaged. The
    // window's "*" goes once the file holds the catalogue, and the next save
    // asks nothing about another program, whatever the first one met.
    void saveToldTruly()
    {
        QFETCH(int, step);
        QFETCH(int, errnum);
        QFETCH(bool, inPlace);
        QFETCH(bool, secondName);
        QFETCH(bool, folderAtBackup);
        QFETCH(QString, box);
        QFETCH(QString, file);
        QFETCH(bool, starStays);
        QVERIFY(QDir::setCurrent(folder));
        const QByteArray before = fixtures::dataFileBytes(oldRecords);
        writeBytes(QStringLiteral("buchkart.dat"), before);
        if (folderAtBackup)
            QVERIFY(QDir().mkdir(QStringLiteral("buchkart.bak")));
        if (secondName)
            QVERIFY(::link("buchkart.dat", "zweitname.dat") == 0);

        auto boxes = std::make_unique<BoxAnswerer>();
        Program p;
        QVERIFY(boxes->seen.isEmpty());
        // A change near the start: a write cut half-way then leaves a file
        // that is neither the old one nor the new.
        p.goTo(1);
        p.w.ui.adrTitel->setText(QStringLiteral("Die Mühle, zweite Auflage"));
        QList<QStringList> changed = oldRecords;
        changed[0][1] = QStringLiteral("Die Mühle, zweite Auflage");
        faults::FailedSteps failed;
        if (inPlace)
            failed.fail(textio::WriteStep::Create, EACCES);
        if (step != int(textio::WriteStep::Done))
            failed.fail(textio::WriteStep(step), errnum);
        p.w.ui.cmdSpeichern->click();

        box.replace(QStringLiteral("%FOLDER%"), QDir::currentPath());
        QCOMPARE(texts(boxes->seen), box.isEmpty() ? QStringList() : QStringList{box});
        for (const SeenBox &b : boxes->seen)
            checkWarning(b, box);
        const QByteArray now = readBytes(QStringLiteral("buchkart.dat"));
        if (file == QLatin1String("new"))
            QCOMPARE(now, fixtures::dataFileBytes(changed));
        else if (file == QLatin1String("old"))
            QCOMPARE(now, before);
        else
            QVERIFY(now != before && now != fixtures::dataFileBytes(changed));
        QCOMPARE(p.w.isWindowModified(), starStays);
        // The file as it was before, wherever the save kept it.
        if (secondName)
            QCOMPARE(readBytes(QStringLiteral("buchkart.bak")), before);

        // The fault gone, the next save writes without a question.
        failed.clear();
        boxes = std::make_unique<BoxAnswerer>();
        p.w.ui.adrJahr->setText(QStringLiteral("2005"));
        changed[0][3] = QStringLiteral("2005");
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(texts(boxes->seen), folderAtBackup ? QStringList{box} : QStringList());
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), fixtures::dataFileBytes(changed));
        QVERIFY(!p.w.isWindowModified());
        // The file the first save damaged did not take the backup's place.
        if (secondName)
            QCOMPARE(readBytes(QStringLiteral("buchkart.bak")), before);
    }

    // A folder named buchkart.dat can be neither read nor replaced: the
    // start says so, the save asks first, fails and says so, and the
    // folder stays as it was, with what it holds.
    void nameTakenByFolder()
    {
        QVERIFY(QDir::setCurrent(folder));
        QVERIFY(QDir().mkdir(QStringLiteral("buchkart.dat")));
        writeBytes(QStringLiteral("buchkart.dat/notiz"), "bleibt\r\n");

        BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        checkWarning(boxes.seen[0], unreadable(QStringLiteral("Ist ein Verzeichnis")));
        QCOMPARE(p.m->anzahl(), qint16(0));

        // Typed with no record current: made the first record, then asked.
        p.w.ui.adrAutor->setText(QStringLiteral("Neu, Nora"));
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 4);
        QVERIFY(boxes.seen[1].text.contains(QStringLiteral("als neuer Eintrag 1 angefügt")));
        QCOMPARE(boxes.seen[2].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[2].icon, QMessageBox::Question);
        QVERIFY(boxes.seen[2].text.startsWith(QStringLiteral("buchkart.dat konnte beim Start nicht gelesen werden.")));
        checkWarning(boxes.seen[3], saveFailed(QStringLiteral("Ist ein Verzeichnis")));
        QCOMPARE(p.m->anzahl(), qint16(1));
        QCOMPARE(p.m->field(1, Autor), QStringLiteral("Neu, Nora"));
        QVERIFY(QFileInfo(QStringLiteral("buchkart.dat")).isDir());
        QCOMPARE(faults::entries(QStringLiteral("buchkart.dat")), QStringList{QStringLiteral("notiz")});
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat/notiz")), QByteArray("bleibt\r\n"));
        QCOMPARE(faults::entries(folder), (QStringList{QStringLiteral("buchkart.dat"), lockFile}));
    }

    void strangeThingAtName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("startReason"); // empty: the box about the link to nothing
        QTest::addColumn<QString>("saveFile");    // named by the failed save
        QTest::addColumn<QString>("saveReason");
        QTest::addColumn<bool>("asked");          // the save asks first
        QTest::newRow("a FIFO") << "fifo" << "Keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)"
                                << "buchkart.dat" << "Keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)"
                                << true;
        QTest::newRow("a link to nothing") << "dangling" << QString() << "fehlt"
                                           << "Datei oder Verzeichnis nicht gefunden" << false;
        QTest::newRow("a link to itself") << "self" << "Zu viele Ebenen symbolischer Links" << "buchkart.dat"
                                          << "Zu viele Ebenen symbolischer Links" << true;
    }
    // Neither the start nor the save waits for a writer or follows links
    // for ever; each says what is wrong with which file, and what stands at
    // the name stays as it was. The catalogue stays in memory.
    void strangeThingAtName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, startReason);
        QFETCH(QString, saveFile);
        QFETCH(QString, saveReason);
        QFETCH(bool, asked);
        QVERIFY(QDir::setCurrent(folder));
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo("buchkart.dat", 0644) == 0);
        else
            QVERIFY(QFile::link(kind == QLatin1String("self") ? QStringLiteral("buchkart.dat")
                                                             : QStringLiteral("fehlt"),
                                QStringLiteral("buchkart.dat")));

        auto boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        Program p;
        QCOMPARE(boxes->seen.size(), 1);
        if (startReason.isEmpty())
            checkWarning(boxes->seen[0],
                         QStringLiteral("buchkart.dat ist ein Verweis auf \u201efehlt\u201c, aber dort gibt es "
                                        "keine Datei.\nDatei: %1\nDas Programm beginnt mit einem leeren "
                                        "Katalog; der Verweis bleibt unverändert.")
                             .arg(QFileInfo(QStringLiteral("buchkart.dat")).absoluteFilePath()));
        else
            checkWarning(boxes->seen[0], unreadable(startReason));
        // Asked first where the file could not be read; the save then fails.
        QList<QMessageBox::StandardButton> saveAnswers{QMessageBox::Ok};
        if (asked)
            saveAnswers.prepend(QMessageBox::Yes);
        boxes = std::make_unique<BoxAnswerer>(saveAnswers);
        p.w.ui.cmdNeu->click();
        p.w.ui.adrAutor->setText(QStringLiteral("Neu, Nora"));
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes->seen.size(), asked ? 2 : 1);
        checkWarning(boxes->seen.last(),
                     QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n"
                                    "Die bisherige Datei ist unverändert.")
                         + fileAndReason(saveFile, saveReason));
        QCOMPARE(p.m->anzahl(), qint16(1));
        QCOMPARE(p.m->field(1, Autor), QStringLiteral("Neu, Nora"));
        QCOMPARE(faults::entries(folder), (QStringList{QStringLiteral("buchkart.dat"), lockFile}));
        const QFileInfo at(QStringLiteral("buchkart.dat"));
        if (kind == QLatin1String("fifo"))
            QVERIFY(!at.isSymLink() && !at.isFile() && at.exists());
        else
            QVERIFY(at.isSymLink());
    }

    // Mode 000 keeps everyone but root out; as root there is nothing to test.
    void unreadableFile()
    {
        if (faults::isRoot())
            QSKIP("root reads a file of mode 000; run the tests as another user to check this");
        QVERIFY(QDir::setCurrent(folder));
        const QByteArray before = fixtures::dataFileBytes(oldRecords);
        writeBytes(QStringLiteral("buchkart.dat"), before);
        QVERIFY(QFile::setPermissions(QStringLiteral("buchkart.dat"), QFileDevice::Permissions()));

        BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::No});
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        checkWarning(boxes.seen[0], unreadable(QStringLiteral("Keine Berechtigung")));
        QCOMPARE(p.m->anzahl(), qint16(0));

        // Saving asks first; "Nein" keeps the file that could not be read.
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen[1].icon, QMessageBox::Question);
        QVERIFY(QFile::setPermissions(QStringLiteral("buchkart.dat"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), before);
        QCOMPARE(faults::entries(folder), (QStringList{QStringLiteral("buchkart.dat"), lockFile}));
    }

    void binaryContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QByteArray>("saved"); // the file after a save
        QTest::addColumn<QString>("question");  // asked by the first save, answered "Ja"

        static const char nulBytes[] = "\0\r\nA\0B\r\n\0\0\0\r\n\r\nx\0\r\n";
        const QByteArray nul(nulBytes, sizeof nulBytes - 1);
        QTest::newRow("NUL bytes") << nul << QStringList() << nul << QString();

        // Bytes that Windows-1252 leaves unassigned, broken UTF-8, a BOM,
        // control characters.
        const QByteArray odd("\x81\x8d\x8f\x90\x9d\r\n\xc3\x28\xed\xa0\x80\r\n\xef\xbb\xbf\xff\xfe\r\n"
                             "\x01\x1b\x7f\t\x0b\x0c\r\n\xf8\x88\x80\x80\x80\r\n");
        QTest::newRow("invalid sequences") << odd << QStringList() << odd << QString();

        QByteArray all;
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n')
                all += char(b);
        const QByteArray everyByte = all + "\r\n" + all + "\r\n\r\n\r\n" + all + "\r\n";
        QTest::newRow("every byte value") << everyByte << QStringList() << everyByte << QString();

        const QByteArray mb(1 << 20, 'M');
        const QByteArray longLines = "Autor\r\n" + mb + "\r\nA-1\r\n" + mb + "\r\nS\r\n";
        QTest::newRow("1 MB lines") << longLines << QStringList() << longLines << QString();

        // One line of 1 MB and no line end: one record cut short.
        QTest::newRow("1 MB, no line end") << mb << QStringList{incomplete}
                                            << mb + "\r\n\r\n\r\n\r\n\r\n"
                                            << QStringLiteral("buchkart.dat hatte beim Start eine Zeile, keine ganzen "
                                                              "Einträge zu je 5 Zeilen; die Einträge können verschoben sein.\n"
                                                              "Soll die Datei trotzdem durch den angezeigten Katalog ersetzt werden?");

        // LF alone inside a file that has CRs is part of the field.
        const QByteArray lf("a\nb\r\n\n\r\n\n\n\r\nc\r\n\nd\n\r\n");
        QTest::newRow("LF inside fields") << lf << QStringList() << lf << QString();
    }
    // The start takes whatever bytes the file holds without touching the
    // file; each record shown and saved again gives back the same bytes.
    void binaryContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, warnings);
        QFETCH(QByteArray, saved);
        QFETCH(QString, question);
        QVERIFY(QDir::setCurrent(folder));
        writeBytes(QStringLiteral("buchkart.dat"), content);

        QList<QMessageBox::StandardButton> answers(warnings.size(), QMessageBox::NoButton);
        BoxAnswerer boxes(answers << QMessageBox::Yes);
        Program p;
        QCOMPARE(texts(boxes.seen), warnings);
        for (const SeenBox &b : boxes.seen)
            checkWarning(b, b.text); // title, icon and button of each
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), content);

        // Through the edit fields and back: what the window shows must be
        // what the file holds, or the save changes the record.
        for (int r = 1; r <= p.m->anzahl(); ++r) {
            p.w.ui.cmdVor->click();
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(r));
            p.w.ui.cmdSpeichern->click();
        }
        QCOMPARE(texts(boxes.seen), question.isEmpty() ? warnings : warnings + QStringList{question});
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), saved);
        QCOMPARE(faults::entries(folder), (QStringList{QStringLiteral("Sicherungen"), QStringLiteral("buchkart.bak"),
                                                       QStringLiteral("buchkart.dat"), lockFile}));
    }
};

QTEST_MAIN(TestDataFileFaults)
#include "tst_gui_datafile_faults.moc"
