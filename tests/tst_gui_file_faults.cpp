// The files the program writes besides its catalogue, when the disk works
// against it: a read-only folder, a full disk. Each command shows the real
// warning box, leaves an older file of the same name byte for byte as it
// was, leaves no half-written file behind and changes nothing else; once
// the fault is gone the same click writes the file.

#include "catalogue/datafile.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "support/boxes.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "viewer/form1.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;

static const QList<QStringList> records = {
    {QStringLiteral("Brandner, Hedwig"), QStringLiteral("Die Mühle am Kaltenbach"), QStringLiteral("A-001"),
     QStringLiteral("1987"), QStringLiteral("S")},
    {QStringLiteral("Okonkwo, Lisa"), QStringLiteral("Sternenstaub"), QStringLiteral("A-002"),
     QStringLiteral("2004"), QStringLiteral("T")},
    {QStringLiteral("Weißgerber, Anton"), QStringLiteral("Alte Märchen"), QStringLiteral("A-005"),
     QStringLiteral("1952"), QStringLiteral("SG")},
};

class TestFileFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp;
    QString folder;

private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        folder = tmp->filePath(QStringLiteral("bib"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir::setCurrent(tmp->path()));
    }
    void cleanup() { QDir::setCurrent(QDir::rootPath()); }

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
        const Command commands[] = {
            {"cmdNr", "bibnummern.txt",
             "bibnummern.txt konnte nicht geschrieben werden.\nEine schon vorhandene Datei ist unverändert.", true},
            {"cmdNrfehl", "bibfehl.txt",
             "bibfehl.txt konnte nicht geschrieben werden.\nEine schon vorhandene Datei ist unverändert.", true},
        };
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

        std::unique_ptr<faults::ReadOnlyFolder> readOnly;
        std::unique_ptr<faults::Tmpfs> small;
        if (fault == QLatin1String("read-only folder")) {
            readOnly = std::make_unique<faults::ReadOnlyFolder>(folder);
            if (!readOnly->ok())
                QSKIP(qPrintable(readOnly->failure));
        } else {
            small = std::make_unique<faults::Tmpfs>(folder, "size=128k");
            if (!small->ok())
                QSKIP(qPrintable(small->failure));
        }
        QVERIFY(QDir::setCurrent(folder));
        const QByteArray catalogue = fixtures::dataFileBytes(records);
        writeBytes(QStringLiteral("buchkart.dat"), catalogue);
        const QByteArray older = "eine \xe4ltere Fassung\r\n";
        writeBytes(name, older);
        QStringList expected = {name, QStringLiteral("buchkart.dat")};
        if (readOnly) {
            QVERIFY(readOnly->setReadOnly(true));
        } else {
            QVERIFY(faults::fillDisk(QStringLiteral("fueller")));
            expected << QStringLiteral("fueller");
        }
        expected.sort();

        auto m = std::make_unique<Module1>();
        FrmBiblio w(*m);
        BoxAnswerer boxes;
        formLoad(w);
        w.show();
        QVERIFY(boxes.seen.isEmpty());
        m->lfd = 2;
        anzeigen(w);
        w.findChild<QPushButton *>(button)->click();

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[0].text, warning);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(readBytes(name), older);
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), catalogue);
        QCOMPARE(faults::entries(folder), expected);
        QVERIFY(!w.form1);
        QVERIFY(m->textDatei.isEmpty());
        QCOMPARE(m->anzahl, qint16(3));
        QCOMPARE(m->lfd, qint16(2));
        QCOMPARE(w.adrNr->text(), QStringLiteral("A-002"));

        // The fault gone, the same click writes the file.
        if (readOnly)
            QVERIFY(readOnly->setReadOnly(false));
        else
            QVERIFY(QFile::remove(QStringLiteral("fueller")));
        w.findChild<QPushButton *>(button)->click();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(readBytes(name) != older);
        QVERIFY(readBytes(name).contains("A-002"));
        QCOMPARE(faults::entries(folder), (QStringList{name, QStringLiteral("buchkart.dat")}));
        if (viewer) {
            QVERIFY(w.form1 && w.form1->isVisible());
            QCOMPARE(m->textDatei, name);
        }
    }
};

QTEST_MAIN(TestFileFaults)
#include "tst_gui_file_faults.moc"
