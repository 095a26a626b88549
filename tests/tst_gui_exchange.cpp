// "Excel Import .csv" and "Excel Export .txt" through the window's buttons,
// with the boxes the user sees and the files left behind.

#include "catalogue/datafile.h"
#include "exchange/import.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using fixtures::cp1252;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::Titel;
using catalogue::fieldCount;
using catalogue::maxRecords;
using exchange::maxImportBytes;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;
using Records = QList<QStringList>;

namespace {

// The umlauts and the ß make the encoding visible: the data file and the export can only match if
// both are written byte for byte as expected. The list counts from 0 but the catalogue from 1, so
// startRecords[1] is record 2.
const Records startRecords{
    {QStringLiteral("Brandner, Hedwig"), QStringLiteral("Die Mühle am Kaltenbach"), QStringLiteral("A-001"),
     QStringLiteral("1987"), QStringLiteral("S")},
    {QStringLiteral("Okonkwo, Lisa"), QStringLiteral("Sternenstaub über Lübeck"), QStringLiteral("A-002"),
     QStringLiteral("2004"), QStringLiteral("T")},
    {QStringLiteral("Weißgerber, Anton"), QStringLiteral("Alte Märchen"), QStringLiteral("A-003"),
     QStringLiteral("1952"), QStringLiteral("SG")},
};

// The first line of the import's box: a missing file is named as missing,
// one that is there but of no use as such.
const QString importMissing = QStringLiteral("buchkart.csv fehlt, Excel-Import nicht möglich");
const QString importRefused = QStringLiteral("Excel-Import aus buchkart.csv nicht möglich");

// Everything the window shows as text.
QStringList shownTexts(const FrmBiblio &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->objectName() + u'=' + l->text();
    for (int f = 1; f <= fieldCount; ++f)
        out << w.ui.edit(f)->text();
    return out;
}

bool sameState(const Catalogue &a, qint16 lfdA, const Catalogue &b, qint16 lfdB)
{
    return a.rows() == b.rows() && a.anzahl() == b.anzahl() && lfdA == lfdB;
}

} // namespace

class TstGuiExchange : public GuiTest {
    Q_OBJECT
private slots:
    void cleanup();
    void importReplacesCatalogue();
    void importFailureChangesNothing_data();
    void importFailureChangesNothing();
    void exportWritesTable();
    void exportFailure();
    void exportLossyCharacters();

private:
    // Starts the program on startRecords with record 2 shown and an edit
    // in its title that was not written back.
    void startWithRecordTwoShown();

    std::unique_ptr<Program> m_program;
    Catalogue *m = nullptr;
    FrmBiblio *w = nullptr;
    // What buchkart.dat holds at the start. Import and export must leave these bytes alone; only a
    // save may write the file.
    QByteArray m_dataFile;
};

void TstGuiExchange::cleanup()
{
    // The program goes before the base class clears up, so that no window outlives the
    // surroundings it was started in. It also has to be gone before the next start: make_unique
    // builds the new Program before the assignment would destroy an old one, and two would exist
    // for a moment.
    m_program.reset();
    m = nullptr;
    w = nullptr;
    GuiTest::cleanup();
}

void TstGuiExchange::startWithRecordTwoShown()
{
    m_dataFile = fixtures::dataFileBytes(startRecords);
    m_program = std::make_unique<Program>(startRecords);
    m = m_program->m;
    w = &m_program->w;
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), m_dataFile);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(m->anzahl(), qint16(3));
    w->forTests().browsing.lfd = 2;
    anzeigen(w->forTests());
    w->ui.adrTitel->setText(QStringLiteral("Sternenstaub über Kiel"));
}

void TstGuiExchange::importReplacesCatalogue()
{
    startWithRecordTwoShown();
    // A sheet saved on Windows: header row, quoted text cells, CR LF.
    fixtures::writeBytes(u"buchkart.csv"_qs, cp1252(QStringLiteral(
        "\"Autor\";\"Titel\";\"Buch-Nr\";\"Jahr\";\"Fach\"\r\n"
        "\"Quell, Benedikt\";\"Kochen für große Runden\";\"A-006\";2011;\"G\"\r\n"
        "\"Zander, Margarete\";\"Der Gärtner von Ostheim\";\"A-007\";1978;\"U\"\r\n"
        "\"Haberl, Josef\";\"Wege durchs Moor\";\"A-008\";1965;\r\n")));
    const Records imported{
        {QStringLiteral("\"Autor\""), QStringLiteral("\"Titel\""), QStringLiteral("\"Buch-Nr\""),
         QStringLiteral("\"Jahr\""), QStringLiteral("\"Fach\"")},
        {QStringLiteral("\"Quell, Benedikt\""), QStringLiteral("\"Kochen für große Runden\""),
         QStringLiteral("\"A-006\""), QStringLiteral("2011"), QStringLiteral("\"G\"")},
        {QStringLiteral("\"Zander, Margarete\""), QStringLiteral("\"Der Gärtner von Ostheim\""),
         QStringLiteral("\"A-007\""), QStringLiteral("1978"), QStringLiteral("\"U\"")},
        {QStringLiteral("\"Haberl, Josef\""), QStringLiteral("\"Wege durchs Moor\""),
         QStringLiteral("\"A-008\""), QStringLiteral("1965"), QString()},
    };
    QStringList shown = shownTexts(*w);
    BoxAnswerer boxes;

    QTest::mouseClick(w->ui.cmdImport, Qt::LeftButton);

    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(m->anzahl(), qint16(4));
    QCOMPARE(w->forTests().browsing.lfd, qint16(0));
    for (int r = 1; r <= 4; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(m->field(r, f), imported[r - 1][f - 1]);
    // The window shows row 0, no longer the record that is gone: the two
    // count labels change, adrLfd shows 0 and the edit fields are empty;
    // the shelf counts show what they showed.
    QCOMPARE(w->ui.mAnzahl->text(), u"4"_qs);
    QCOMPARE(w->ui.lblAnzahl->text(), u"4"_qs);
    shown.replaceInStrings(QRegularExpression(u"^(mAnzahl|lblAnzahl)=.*"_qs), u"\\1=4"_qs);
    shown.replaceInStrings(QRegularExpression(u"^adrLfd=.*"_qs), u"adrLfd=0"_qs);
    for (int f = 1; f <= fieldCount; ++f)
        shown[shown.size() - f].clear();
    QCOMPARE(shownTexts(*w), shown);
    QCOMPARE(w->ui.adrLfd->text(), u"0"_qs);
    QCOMPARE(w->ui.adrTitel->text(), QString());
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), m_dataFile);

    // A year typed now and a step forward land in row 0, which is shown,
    // not in a record of the import; saving writes the imported catalogue.
    w->ui.adrJahr->setText(u"1999"_qs);
    QTest::mouseClick(w->ui.cmdVor, Qt::LeftButton);
    QCOMPARE(w->ui.adrLfd->text(), u"1"_qs);
    QCOMPARE(m->field(0, Jahr), u"1999"_qs);
    QCOMPARE(m->field(1, Jahr), imported[0][3]);
    QTest::mouseClick(w->ui.cmdSpeichern, Qt::LeftButton);
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), fixtures::dataFileBytes(imported));
}

void TstGuiExchange::importFailureChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("how");   // "file", "missing" or "folder"
    QTest::addColumn<QString>("reason"); // the box's second line
    QTest::newRow("missing file") << QByteArray() << u"missing"_qs << u"Datei nicht gefunden"_qs;
    QTest::newRow("unreadable (a folder of that name)")
        << QByteArray() << u"folder"_qs << u"Datei nicht lesbar: Ist ein Verzeichnis"_qs;
    // Which line of a Windows file the reader finds short is tried row by
    // row in tst_exchange; here each reason the box gives, and the line it
    // names in a Linux and a UTF-8 file.
    QTest::newRow("a line of four fields after good ones")
        << QByteArray("A;B;C;D;E\r\nF;G;H;I;J\r\nK;L;M;N\r\n") << u"file"_qs
        << u"Zeile 3 hat weniger als fünf Felder"_qs;
    // No line is no catalogue; taken over, the next save would empty the data file.
    QTest::newRow("an empty file") << QByteArray() << u"file"_qs << u"Die Datei enthält keine Zeile"_qs;
    QTest::newRow("Linux file with a short line") << QByteArray("A;B;C;D;E\nF;G\n") << u"file"_qs
                                                  << u"Zeile 2 hat weniger als fünf Felder"_qs;
    QByteArray utf8;
    for (int i = 1; i <= 16; ++i)
        utf8 += "Müller;Straße;A-" + QByteArray::number(i) + ";1990;S\r\n";
    QTest::newRow("UTF-8 file, line 17 short") << utf8 + "Müller;Straße\r\n" << u"file"_qs
                                               << u"Zeile 17 hat weniger als fünf Felder"_qs;
    QByteArray tooLong;
    for (int i = 1; i <= maxRecords + 1; ++i)
        tooLong += "Autor;Titel;A-" + QByteArray::number(i) + ";1990;S\r\n";
    QTest::newRow("2001 lines") << tooLong << u"file"_qs << u"Mehr als 2000 Zeilen"_qs;
    QTest::newRow("larger than any catalogue") << QByteArray(maxImportBytes + 1, ';') << u"file"_qs
                                               << u"Datei zu groß: mehr als 16 MB"_qs;
}

void TstGuiExchange::importFailureChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    startWithRecordTwoShown();
    if (how == u"file"_qs)
        fixtures::writeBytes(u"buchkart.csv"_qs, bytes);
    else if (how == u"folder"_qs)
        QVERIFY(QDir().mkdir(u"buchkart.csv"_qs));
    const auto before = std::make_unique<Catalogue>(*m);
    const qint16 lfdBefore = w->forTests().browsing.lfd;
    const QStringList shown = shownTexts(*w);
    BoxAnswerer boxes({QMessageBox::Ok});

    QTest::mouseClick(w->ui.cmdImport, Qt::LeftButton);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[0].text,
             (how == u"missing"_qs ? importMissing : importRefused) + u'\n' + reason + u"\nDatei: "_qs + QDir::current().absoluteFilePath(u"buchkart.csv"_qs));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(sameState(*m, w->forTests().browsing.lfd, *before, lfdBefore));
    QCOMPARE(shownTexts(*w), shown);
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), m_dataFile);

    // A save afterwards writes the catalogue that was there before. Saving
    // writes the edit fields back into record 2 first, so its title is put
    // back as it was.
    w->ui.adrTitel->setText(startRecords[1][1]);
    QTest::mouseClick(w->ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), m_dataFile);
}

void TstGuiExchange::exportWritesTable()
{
    startWithRecordTwoShown();
    fixtures::writeBytes(u"buchkart.txt"_qs, QByteArray(400, 'x'));
    const auto before = std::make_unique<Catalogue>(*m);
    const qint16 lfdBefore = w->forTests().browsing.lfd;
    const QStringList shown = shownTexts(*w);
    BoxAnswerer boxes;

    QTest::mouseClick(w->ui.cmdExport, Qt::LeftButton);

    QVERIFY(boxes.seen.isEmpty());
    // Record 2 goes out as the table holds it, without the edit in the window.
    QCOMPARE(fixtures::readBytes(u"buchkart.txt"_qs),
             QByteArray("\"Brandner, Hedwig\",\"Die M\xfchle am Kaltenbach\",\"A-001\",\"1987\",\"S\",\"-\"\r\n"
                        "\"Okonkwo, Lisa\",\"Sternenstaub \xfc" "ber L\xfc" "beck\",\"A-002\",\"2004\",\"T\",\"-\"\r\n"
                        "\"Wei\xdfgerber, Anton\",\"Alte M\xe4rchen\",\"A-003\",\"1952\",\"SG\",\"-\"\r\n"));
    QVERIFY(sameState(*m, w->forTests().browsing.lfd, *before, lfdBefore));
    QCOMPARE(shownTexts(*w), shown);
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), m_dataFile);
}

void TstGuiExchange::exportFailure()
{
    startWithRecordTwoShown();
    QVERIFY(QDir().mkdir(u"buchkart.txt"_qs));
    const auto before = std::make_unique<Catalogue>(*m);
    const qint16 lfdBefore = w->forTests().browsing.lfd;
    const QStringList shown = shownTexts(*w);
    BoxAnswerer boxes({QMessageBox::Ok});

    QTest::mouseClick(w->ui.cmdExport, Qt::LeftButton);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[0].text, u"buchkart.txt konnte nicht geschrieben werden.\n"
                                 "Eine vorhandene Datei buchkart.txt ist unverändert.\n"
                                 "Datei: %1\nGrund: Ist ein Verzeichnis"_qs
                                     .arg(QFileInfo(u"buchkart.txt"_qs).absoluteFilePath()));
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(sameState(*m, w->forTests().browsing.lfd, *before, lfdBefore));
    QCOMPARE(shownTexts(*w), shown);
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs), m_dataFile);
    QVERIFY(QFileInfo(u"buchkart.txt"_qs).isDir());
}

void TstGuiExchange::exportLossyCharacters()
{
    startWithRecordTwoShown();
    m->setField(3, Titel, QStringLiteral("Ωmega"));
    BoxAnswerer boxes({QMessageBox::Ok});

    QTest::mouseClick(w->ui.cmdExport, Qt::LeftButton);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[0].text, u"Einige Zeichen lassen sich in buchkart.txt nicht speichern und "
                                 "wurden dort durch „?“ ersetzt.\nBetroffen: Eintrag 3"_qs);
    QVERIFY(fixtures::readBytes(u"buchkart.txt"_qs)
                .endsWith("\"Wei\xdfgerber, Anton\",\"?mega\",\"A-003\",\"1952\",\"SG\",\"-\"\r\n"));
    QCOMPARE(m->field(3, Titel), u"Ωmega"_qs);
}

// Supplies main() with the application object that widgets need. The .moc include has to follow
// the class, because a Q_OBJECT class defined in a .cpp file gets its generated code that way.
QTEST_MAIN(TstGuiExchange)
#include "tst_gui_exchange.moc"
