// Work that others may have done on the catalogue is not saved over
// silently: a second window on the same folder is warned at start, and a
// save over a data file that another program or window changed, replaced
// or created since asks first, "Nein" preselected and keeping the file.

#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <unistd.h>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Kz;
using catalogue::backupFileName;
using catalogue::dataFileName;
using catalogue::fieldCount;

namespace {

const QList<QStringList> twoBooks = fixtures::twoBooks();

QString here(const QString &name)
{
    return QDir::current().absoluteFilePath(name);
}

QString alreadyOpen()
{
    return QStringLiteral("Der Katalog ist schon in einem anderen Fenster geöffnet.\n"
                          "Datei: %1\n"
                          "Speichert das andere Fenster, wird vor dem Überschreiben hier nachgefragt. "
                          "Solange das andere Fenster läuft, legt dieses keine Wiederherstellungskopie an: "
                          "Nicht gespeicherte Änderungen hier sind nicht gegen einen Absturz geschützt. "
                          "Endet das andere Fenster, übernimmt dieses bei der nächsten Änderung die Sperre "
                          "und die Kopie.")
        .arg(here(dataFileName));
}

QString changedQuestion(bool appeared)
{
    return (appeared ? QStringLiteral("buchkart.dat ist seit dem Start des Programms von einem anderen "
                                      "Programm angelegt worden.")
                     : QStringLiteral("buchkart.dat ist seit dem Laden oder letzten Speichern von einem "
                                      "anderen Programm geändert oder ersetzt worden."))
        + QStringLiteral("\nDatei: %1\nSoll die Datei trotzdem durch den angezeigten Katalog ersetzt werden?")
              .arg(here(dataFileName));
}

void checkQuestion(const SeenBox &box, const QString &text)
{
    QCOMPARE(box.title, QStringLiteral("Warnung"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
}

} // namespace

class TestLostUpdate : public GuiTest {
    Q_OBJECT
private slots:
    // Two windows on one folder: the second is warned at start and goes on.
    // Each save after the other's asks first; "Nein" keeps the other's file,
    // "Ja" replaces it and the replaced file is the backup.
    void twoProgramsInOneFolder()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(twoBooks));
        // One answerer at a time: each answers every box that appears.
        auto boxes = std::make_unique<BoxAnswerer>();
        Program first;
        QVERIFY(boxes->seen.isEmpty());
        boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        Program second;
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes->seen[0].text, alreadyOpen());
        QCOMPARE(boxes->seen[0].icon, QMessageBox::Warning);
        QCOMPARE(second.m->anzahl(), qint16(2)); // it went on

        // The first window saves a change: nobody else wrote, no question.
        boxes = std::make_unique<BoxAnswerer>();
        first.goTo(1);
        first.w.ui.adrJahr->setText(QStringLiteral("1988"));
        first.w.ui.cmdSpeichern->click();
        QVERIFY(boxes->seen.isEmpty());
        boxes.reset();
        QList<QStringList> firstSaved = twoBooks;
        firstSaved[0][3] = QStringLiteral("1988");
        const QByteArray firstBytes = fixtures::dataFileBytes(firstSaved);
        QCOMPARE(readBytes(dataFileName), firstBytes);

        // The second window saves another change over it: asked, "Nein".
        BoxAnswerer answers({QMessageBox::No, QMessageBox::Yes});
        second.goTo(2);
        second.w.ui.adrKz->setText(QStringLiteral("G"));
        second.w.ui.cmdSpeichern->click();
        QCOMPARE(answers.seen.size(), 1);
        checkQuestion(answers.seen[0], changedQuestion(false));
        QCOMPARE(readBytes(dataFileName), firstBytes);
        QCOMPARE(second.m->field(2, Kz), QStringLiteral("G")); // kept in memory
        QCOMPARE(second.w.forTests().browsing.lfd, qint16(2));

        // "Ja" replaces it; the first window's file is the backup.
        second.w.ui.cmdSpeichern->click();
        QCOMPARE(answers.seen.size(), 2);
        checkQuestion(answers.seen[1], changedQuestion(false));
        QList<QStringList> secondSaved = twoBooks;
        secondSaved[1][4] = QStringLiteral("G");
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(secondSaved));
        QCOMPARE(readBytes(backupFileName), firstBytes);

        // Its own save is no change by another: saving again asks nothing.
        second.w.ui.cmdSpeichern->click();
        QCOMPARE(answers.seen.size(), 2);
        // The first window now is the one asked.
        answers.seen.clear();
        first.w.ui.cmdSpeichern->click();
        QCOMPARE(answers.seen.size(), 1);
        checkQuestion(answers.seen[0], changedQuestion(false));
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(secondSaved));
    }

    void outsideChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("appeared");
        QTest::newRow("same size, other bytes") << "edited" << true << false;
        QTest::newRow("appended a record") << "appended" << true << false;
        QTest::newRow("replaced by a copy of the same bytes") << "replaced" << true << false;
        QTest::newRow("created after the start") << "created" << true << true;
        QTest::newRow("removed: nothing to lose") << "removed" << false << false;
        QTest::newRow("only read by another program") << "read" << false << false;
    }
    // Another program works on buchkart.dat while this one runs.
    void outsideChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, asked);
        QFETCH(bool, appeared);
        const QByteArray loaded = fixtures::dataFileBytes(twoBooks);
        if (change != QLatin1String("created"))
            writeBytes(dataFileName, loaded);
        auto startBoxes = std::make_unique<BoxAnswerer>();
        Program p;
        QVERIFY(startBoxes->seen.isEmpty());
        startBoxes.reset();

        QByteArray outside = loaded;
        if (change == QLatin1String("edited")) {
            outside.replace("1987", "1789");
            writeBytes(dataFileName, outside);
        } else if (change == QLatin1String("appended")) {
            outside += "Neu\r\nvon au\xdf" "en\r\nA-003\r\n2020\r\nU\r\n";
            writeBytes(dataFileName, outside);
        } else if (change == QLatin1String("replaced")) {
            writeBytes(QStringLiteral("kopie"), loaded);
            QVERIFY(::rename("kopie", "buchkart.dat") == 0);
        } else if (change == QLatin1String("created")) {
            outside = fixtures::dataFileBytes({twoBooks[1]});
            writeBytes(dataFileName, outside);
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(dataFileName));
        } else {
            QCOMPARE(readBytes(dataFileName), loaded);
        }

        // The last record edited; started without a file, a first one.
        if (p.m->anzahl() == 0)
            p.w.ui.cmdNeu->click();
        else
            p.goTo(p.m->anzahl());
        p.w.ui.adrAutor->setText(QStringLiteral("Hier geändert"));
        const QByteArray mine = [&] {
            QList<QStringList> records = change == QLatin1String("created")
                ? QList<QStringList>{QStringList(fieldCount, QString())}
                : twoBooks;
            records.last()[0] = QStringLiteral("Hier geändert");
            return fixtures::dataFileBytes(records);
        }();
        BoxAnswerer boxes({QMessageBox::No, QMessageBox::Yes});
        p.w.ui.cmdSpeichern->click();
        if (!asked) {
            QVERIFY(boxes.seen.isEmpty());
            QCOMPARE(readBytes(dataFileName), mine);
            return;
        }
        QCOMPARE(boxes.seen.size(), 1);
        checkQuestion(boxes.seen[0], changedQuestion(appeared));
        QCOMPARE(readBytes(dataFileName), outside);
        QVERIFY(!QFileInfo::exists(backupFileName));
        QCOMPARE(p.w.ui.adrAutor->text(), QStringLiteral("Hier geändert"));

        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(readBytes(dataFileName), mine);
        QCOMPARE(readBytes(backupFileName), outside);
    }

    // A lock left by a program that was killed is taken over without a box;
    // a third window then is warned by this one's lock.
    void staleLockTakenOver()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(twoBooks));
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
        // The lock file as QLockFile writes it: process, program, machine.
        writeBytes(QStringLiteral("buchkart.dat.lock"),
                   QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                       + QSysInfo::machineHostName().toUtf8() + '\n');
        {
            auto boxes = std::make_unique<BoxAnswerer>();
            Program p;
            QVERIFY(boxes->seen.isEmpty());
            QVERIFY(readBytes(QStringLiteral("buchkart.dat.lock")).startsWith(QByteArray::number(::getpid()) + '\n'));
            boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Ok});
            Program q;
            QCOMPARE(boxes->seen.size(), 1);
            QCOMPARE(boxes->seen[0].text, alreadyOpen());
        }
        // Both gone: the lock is let go.
        QVERIFY(!QFileInfo::exists(QStringLiteral("buchkart.dat.lock")));
    }

    // buchkart.dat -> a -> b: the save writes b, the links stay links, and
    // the next save asks nothing.
    void linkChainSaved()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("echt")));
        writeBytes(QStringLiteral("echt/b"), fixtures::dataFileBytes(twoBooks));
        QVERIFY(QFile::link(QStringLiteral("echt/b"), QStringLiteral("a")));
        QVERIFY(QFile::link(QStringLiteral("a"), dataFileName));
        BoxAnswerer boxes;
        Program p;
        QCOMPARE(p.m->anzahl(), qint16(2));
        p.goTo(1);
        p.w.ui.adrNr->setText(QStringLiteral("A-100"));
        p.w.ui.cmdSpeichern->click();
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes.seen.isEmpty());
        QList<QStringList> saved = twoBooks;
        saved[0][2] = QStringLiteral("A-100");
        QCOMPARE(readBytes(QStringLiteral("echt/b")), fixtures::dataFileBytes(saved));
        QCOMPARE(QFileInfo(dataFileName).symLinkTarget(), here(QStringLiteral("a")));
        QCOMPARE(QFileInfo(QStringLiteral("a")).symLinkTarget(), here(QStringLiteral("echt/b")));
        QCOMPARE(readBytes(backupFileName), fixtures::dataFileBytes(saved)); // the one before: same bytes
    }
};

QTEST_MAIN(TestLostUpdate)
#include "tst_gui_lost_update.moc"
