// The program at the edges of its table: 2000 and 2001 records in the data
// file and in the import file, "Neu-Eintrag" into the last free row, the
// running number at and beyond every limit, and the commands that start
// from a row above the last record. Nothing may reach outside rows 0 to
// 2000, and nothing may be lost.

#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QTest>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::Titel;
using catalogue::dataFileName;
using mainwindow::anzeigen;

static QByteArray csvLines(const QList<QStringList> &records)
{
    QByteArray out;
    for (const QStringList &r : records)
        out += fixtures::cp1252(r.join(u';')) + "\r\n";
    return out;
}

class TestLimits : public GuiTest {
    Q_OBJECT
private slots:
    void dataFile_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("2000 records") << 2000 << QStringList();
        QTest::newRow("2001 records") << 2001
                                      << QStringList{QStringLiteral(
                                             "buchkart.dat enthält mehr als 2000 Einträge.\n"
                                             "Geladen wurden die ersten 2000; die weiteren Einträge "
                                             "wurden nicht geladen.")};
    }
    // A full file loads whole; one record more loads the first 2000 and
    // says so. Either way the last row of the table is the last record,
    // reachable in both directions, and the file is not touched.
    void dataFile()
    {
        QFETCH(int, records);
        QFETCH(QStringList, warnings);
        const QList<QStringList> all = fixtures::numberedRecords(records);
        const QByteArray file = fixtures::dataFileBytes(all);
        writeBytes(dataFileName, file);

        BoxAnswerer boxes;
        Program p;
        QStringList seen;
        for (const SeenBox &b : boxes.seen)
            seen << b.text;
        QCOMPARE(seen, warnings);
        QCOMPARE(p.m->anzahl(), qint16(2000));
        QCOMPARE(p.w.ui.lblAnzahl->text(), QStringLiteral("2000"));

        p.w.ui.cmdzurueck->click();
        QCOMPARE(p.w.forTests().browsing.lfd, qint16(2000));
        QCOMPARE(p.w.ui.adrLfd->text(), QStringLiteral("2000"));
        QCOMPARE(p.shown(), all[1999]);
        p.w.ui.cmdVor->click();
        QCOMPARE(p.w.forTests().browsing.lfd, qint16(1));
        QCOMPARE(p.shown(), all[0]);
        QCOMPARE(readBytes(dataFileName), file);
    }

    void importFile_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("2000 lines") << 2000;
        QTest::newRow("2001 lines") << 2001;
    }
    // 2000 lines become the catalogue and are saved whole; 2001 lines are
    // refused and the catalogue, its file and the window stay as they were.
    void importFile()
    {
        QFETCH(int, lines);
        const QByteArray file = fixtures::dataFileBytes(fixtures::numberedRecords(3));
        writeBytes(dataFileName, file);
        QList<QStringList> imported = fixtures::numberedRecords(lines);
        for (QStringList &r : imported)
            r[0] = QStringLiteral("Import ") + r[0];
        writeBytes(QStringLiteral("buchkart.csv"), csvLines(imported));

        BoxAnswerer boxes;
        Program p;
        p.goTo(2);
        p.w.ui.cmdImport->click();
        if (lines > 2000) {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].text, QStringLiteral("Excel-Import aus buchkart.csv nicht möglich\n"
                                                         "Mehr als 2000 Zeilen\nDatei: ")
                                             + QDir::current().absoluteFilePath(QStringLiteral("buchkart.csv")));
            QCOMPARE(p.m->anzahl(), qint16(3));
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(2));
            QCOMPARE(p.w.ui.lblAnzahl->text(), QStringLiteral("3"));
            QCOMPARE(p.row(3), fixtures::numberedRecords(3)[2]);
            QCOMPARE(p.row(4), QStringList(5));
            p.w.ui.cmdSpeichern->click();
            QCOMPARE(readBytes(dataFileName), file);
            return;
        }
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(p.m->anzahl(), qint16(2000));
        QCOMPARE(p.w.ui.lblAnzahl->text(), QStringLiteral("2000"));
        p.w.ui.cmdzurueck->click(); // from no record to the last one
        QCOMPARE(p.w.forTests().browsing.lfd, qint16(2000));
        QCOMPARE(p.shown(), imported[1999]);
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(imported));
    }

    // "Neu-Eintrag" fills the last free row; the next one is refused without
    // losing what was typed into the new record, and the save keeps all
    // 2000, which the next start loads without a word.
    void newRecordIntoLastRow()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::numberedRecords(1999)));
        {
            BoxAnswerer boxes;
            Program p;
            p.w.ui.cmdNeu->click();
            QVERIFY(boxes.seen.isEmpty());
            QCOMPARE(p.m->anzahl(), qint16(2000));
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(2000));
            QCOMPARE(p.w.ui.mAnzahl->text(), QStringLiteral("2000"));
            QCOMPARE(p.shown(), QStringList(5));
            p.w.ui.adrAutor->setText(QStringLiteral("Neu, Nora"));
            p.w.ui.adrNr->setText(QStringLiteral("A-2000"));

            p.w.ui.cmdNeu->click();
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
            QCOMPARE(boxes.seen[0].text, QStringLiteral("Der Katalog ist voll: Er fasst höchstens 2000 Einträge.\n"
                                                        "Es wurde kein neuer Eintrag angelegt."));
            QCOMPARE(p.m->anzahl(), qint16(2000));
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(2000));
            QCOMPARE(p.w.ui.adrAutor->text(), QStringLiteral("Neu, Nora"));
            p.w.ui.cmdSpeichern->click();
            QCOMPARE(boxes.seen.size(), 1);
        }
        QList<QStringList> expected = fixtures::numberedRecords(1999);
        expected << QStringList{QStringLiteral("Neu, Nora"), QString(), QStringLiteral("A-2000"), QString(), QString()};
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));

        BoxAnswerer boxes;
        Program again;
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(again.m->anzahl(), qint16(2000));
    }

    void runningNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row"); // -1: refused
        // How the typed text becomes a number (16-bit bounds included) is
        // tried row by row in tst_records; here the bounds of the rows shown.
        QTest::newRow("-1") << QStringLiteral("-1") << -1;
        QTest::newRow("0") << QStringLiteral("0") << 0;
        QTest::newRow("3, the last record") << QStringLiteral("3") << 3;
        QTest::newRow("4, above the last record") << QStringLiteral("4") << -1;
        QTest::newRow("2000") << QStringLiteral("2000") << -1;
        QTest::newRow("2001") << QStringLiteral("2001") << -1;
        QTest::newRow("letters") << QStringLiteral("zwölf") << -1;
    }
    // Only rows of the table are shown; any other number is refused with a
    // box and leaves the current record, and what is typed into it, alone.
    void runningNumber()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::numberedRecords(3)));
        QFETCH(QString, typed);
        QFETCH(int, row);
        BoxAnswerer boxes;
        Program p;
        p.goTo(2);
        p.w.ui.adrTitel->setText(QStringLiteral("geändert"));
        p.type(p.w.ui.txtNrsuch, typed);
        QCOMPARE(p.w.ui.txtNrsuch->text(), typed);
        p.w.ui.cmdNrSuch->click();

        if (row < 0) {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
            QCOMPARE(boxes.seen[0].text,
                     QStringLiteral("Die laufende Nummer muss eine ganze Zahl von 0 bis 3 sein."));
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(2));
            QCOMPARE(p.w.ui.adrTitel->text(), QStringLiteral("geändert"));
            // The next step writes the edit into the record it belongs to.
            p.w.ui.cmdVor->click();
            QCOMPARE(p.m->field(2, Titel), QStringLiteral("geändert"));
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(3));
        } else {
            QVERIFY(boxes.seen.isEmpty());
            QCOMPARE(p.w.forTests().browsing.lfd, qint16(row));
            QCOMPARE(p.w.ui.adrLfd->text(), QString::number(row));
            QCOMPARE(p.shown(), p.row(row));
            // The edit went into its record before the other row was shown.
            QCOMPARE(p.m->field(2, Titel), QStringLiteral("geändert"));
        }
    }

    void fromRowAboveLast_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("lfd");       // afterwards
        QTest::addColumn<QString>("row2000"); // Autor of row 2000 afterwards
        QTest::newRow("Vorwärts") << QStringLiteral("cmdVor") << 1 << QStringLiteral("Notiz");
        QTest::newRow("Zurück") << QStringLiteral("cmdzurueck") << 1999 << QStringLiteral("Notiz");
        QTest::newRow("Suchen") << QStringLiteral("cmdSuchen") << 2 << QStringLiteral("Notiz");
        QTest::newRow("Eintrag löschen") << QStringLiteral("cndLoesch") << 2000 << QString();
    }
    // From row 2000, the last row of the table and no record: each command
    // stays inside the table, no record changes, and the save writes the
    // three records and nothing of row 2000.
    void fromRowAboveLast()
    {
        QFETCH(QString, command);
        QFETCH(int, lfd);
        QFETCH(QString, row2000);
        const QByteArray file = fixtures::dataFileBytes(fixtures::numberedRecords(3));
        writeBytes(dataFileName, file);
        BoxAnswerer boxes({QMessageBox::Yes});
        Program p;
        p.w.ui.txtSuchen->setText(QStringLiteral("titel 2"));
        // No command leads above the last record any more; should row 2000
        // be current all the same, the commands must still stay inside the
        // table.
        p.w.forTests().browsing.lfd = 2000;
        anzeigen(p.w.forTests());
        p.w.ui.adrAutor->setText(QStringLiteral("Notiz"));
        p.w.findChild<QPushButton *>(command)->click();

        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(p.w.forTests().browsing.lfd, qint16(lfd));
        QCOMPARE(p.w.ui.adrLfd->text(), QString::number(lfd));
        QCOMPARE(p.m->anzahl(), qint16(3));
        QCOMPARE(p.m->field(2000, Autor), row2000);
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(p.row(r), fixtures::numberedRecords(3)[r - 1]);
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(readBytes(dataFileName), file);
    }
};

QTEST_MAIN(TestLimits)
#include "tst_gui_limits.moc"
