// What the start makes of the lock beside the catalogue that another
// program left, and of a catalogue name that leads nowhere: a lock no
// running program holds is taken over, one from another computer with a
// box naming that computer, a folder at the lock's name is named; the
// user goes on in every case, and nothing at those names is lost.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "mainwindow/recovery.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::dataFileName;

static const QString lockName = QStringLiteral("buchkart.dat.lock");

class TestLocks : public GuiTest {
    Q_OBJECT
private slots:
    void leftLock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("box"); // %1: the data file, %2: the lock; empty: no box
        // Which lock is taken over is tried row by row in tst_cataloguefile;
        // here one taken over silently, one unreadable, one with a box.
        QTest::newRow("no lock text") << QByteArray("Einkaufsliste\nBrot\n") << false << QString();
        QTest::newRow("unreadable") << QByteArray("4711\nbibliothek\n") << true << QString();
        QTest::newRow("another computer")
            << QByteArray("4711\nbibliothek\nausleihe-pc\n") << false
            << QStringLiteral("Der Katalog war zuletzt auf dem Computer \u201eausleihe-pc\u201c geöffnet, und von "
                              "hier aus lässt sich nicht prüfen, ob das Programm dort noch läuft.\nDatei: %1\n"
                              "Dieses Fenster arbeitet weiter und hat die Sperre übernommen. Hat das andere "
                              "Programm die Datei inzwischen gespeichert, wird vor dem Überschreiben hier "
                              "nachgefragt.");
    }
    // A lock file no running program on this computer holds is taken over:
    // the start says nothing more than the row's box, the catalogue loads,
    // and the lock now names this program.
    void leftLock()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, unreadable);
        QFETCH(QString, box);
        if (unreadable && ::geteuid() == 0)
            QSKIP("root reads a file of mode 000; run the tests as another user to check this");
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
        writeBytes(lockName, content);
        if (unreadable)
            QVERIFY(::chmod("buchkart.dat.lock", 0) == 0);

        BoxAnswerer boxes;
        Program p;
        QStringList texts;
        for (const SeenBox &b : boxes.seen) {
            texts << b.text;
            QCOMPARE(b.title, QStringLiteral("Warnung"));
            QCOMPARE(b.icon, QMessageBox::Warning);
        }
        QCOMPARE(texts, box.isEmpty() ? QStringList() : QStringList{box.arg(m_folder->filePath(dataFileName))});
        QCOMPARE(p.m->anzahl(), qint16(3));
        QVERIFY(p.w.forTests().dataFile.locked());
        QVERIFY(readBytes(lockName).startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
    }

    // A folder at the lock's name is neither taken for a running program
    // nor removed; the start names it, and saving works as ever.
    void folderAtLockName()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
        QVERIFY(QDir().mkdir(lockName));
        writeBytes(lockName + QStringLiteral("/notiz"), "bleibt");

        auto boxes = std::make_unique<BoxAnswerer>();
        Program p;
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes->seen[0].text,
                 QStringLiteral("Die Sperrdatei des Katalogs lässt sich nicht anlegen: An ihrer Stelle steht ein "
                                "Ordner.\nOrdner: %1\nEin zweites Fenster auf diesem Katalog wird darum nicht "
                                "gewarnt, und dieses Fenster legt keine Wiederherstellungskopie an: Nicht "
                                "gespeicherte Änderungen sind nicht gegen einen Absturz geschützt. Der Ordner "
                                "bleibt unverändert.")
                     .arg(m_folder->filePath(lockName)));
        boxes = std::make_unique<BoxAnswerer>();
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1990"));
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes->seen.isEmpty());
        QVERIFY(readBytes(dataFileName).contains("1990"));
        QVERIFY(QFileInfo(lockName).isDir());
        QCOMPARE(readBytes(lockName + QStringLiteral("/notiz")), QByteArray("bleibt"));
    }

    void lockOfARunningProgram_data()
    {
        QTest::addColumn<QString>("how"); // how the folder the program runs in came here
        QTest::addColumn<bool>("openElsewhere");
        QTest::newRow("the same folder") << QStringLiteral("same") << true;
        QTest::newRow("the folder moved") << QStringLiteral("moved") << true;
        QTest::newRow("a copy of the folder (cp -a)") << QStringLiteral("copied") << false;
    }
    // A running program's lock says "open elsewhere" in its folder, also
    // when the folder was moved; a copy of the folder made with its lock
    // file is another catalogue: its copied lock is taken over without a
    // word, and that window keeps the recovery copy.
    void lockOfARunningProgram()
    {
        QFETCH(QString, how);
        QFETCH(bool, openElsewhere);
        QVERIFY(QDir().mkdir(QStringLiteral("a")));
        writeBytes(QStringLiteral("a/buchkart.dat"), fixtures::dataFileBytes(fixtures::threeBooks()));
        QVERIFY(QDir::setCurrent(m_folder->filePath(QStringLiteral("a"))));
        catalogue::OpenedCatalogue running = catalogue::CatalogueFile::open();
        QVERIFY(running.lock->isLocked());
        QVERIFY(QDir::setCurrent(m_folder->path()));
        const QByteArray runningLock = readBytes(QStringLiteral("a/buchkart.dat.lock"));
        QString here = QStringLiteral("a");
        if (how == QStringLiteral("moved")) {
            QVERIFY(QDir().rename(QStringLiteral("a"), QStringLiteral("b")));
            here = QStringLiteral("b");
        } else if (how == QStringLiteral("copied")) {
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("a"), QStringLiteral("b")}), 0);
            here = QStringLiteral("b");
        }
        QVERIFY(QDir::setCurrent(m_folder->filePath(here)));
        {
            BoxAnswerer boxes;
            Program p;
            QStringList texts;
            for (const SeenBox &b : boxes.seen)
                texts << b.text;
            QCOMPARE(texts.size(), openElsewhere ? 1 : 0);
            if (openElsewhere)
                QVERIFY(texts[0].startsWith(QStringLiteral("Der Katalog ist schon in einem anderen Fenster geöffnet.")));
            QCOMPARE(p.w.forTests().dataFile.holdsLock(), !openElsewhere);
            p.goTo(1);
            p.w.ui.adrJahr->setText(QStringLiteral("1990"));
            p.w.forTests().recovery->writeNow();
            QCOMPARE(QFileInfo::exists(QStringLiteral("buchkart.dat.wiederherstellung")), !openElsewhere);
        }
        QVERIFY(QDir::setCurrent(m_folder->path()));
        QVERIFY(running.lock->isLocked());
        const QString runningFolder = how == QStringLiteral("moved") ? QStringLiteral("b") : QStringLiteral("a");
        QCOMPARE(readBytes(runningFolder + QStringLiteral("/buchkart.dat.lock")), runningLock);
        // The running program ends where it runs: its lock goes by its name there.
        QVERIFY(QDir::setCurrent(m_folder->filePath(runningFolder)));
        running.lock.reset();
        QVERIFY(QDir::setCurrent(m_folder->path()));
        QVERIFY(!QFileInfo::exists(runningFolder + QStringLiteral("/buchkart.dat.lock")));
    }

    // A buchkart.dat that is a link to nothing starts an empty catalogue
    // with a box that says where the link points; the link stays.
    void danglingDataFileLink()
    {
        QVERIFY(::symlink("archiv/buchkart.dat", "buchkart.dat") == 0);
        BoxAnswerer boxes;
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[0].text,
                 QStringLiteral("buchkart.dat ist ein Verweis auf \u201earchiv/buchkart.dat\u201c, aber dort gibt es "
                                "keine Datei.\nDatei: %1\nDas Programm beginnt mit einem leeren Katalog; der "
                                "Verweis bleibt unverändert.")
                     .arg(m_folder->filePath(dataFileName)));
        QCOMPARE(p.m->anzahl(), qint16(0));
        QCOMPARE(QFileInfo(dataFileName).symLinkTarget(), m_folder->filePath(QStringLiteral("archiv/buchkart.dat")));
    }
};

QTEST_MAIN(TestLocks)
#include "tst_gui_locks.moc"
