// The catalogue through a real spreadsheet program and back: "Excel Export
// .txt" opened in LibreOffice Calc, saved as CSV with ";", and read by
// "Excel Import .csv" gives the same books, also where a title holds a
// double quote, a comma and a ";".

#include "exchange/export.h"
#include "exchange/import.h"
#include "support/fixtures.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Kz;
using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::Titel;
using catalogue::exportFileName;
using exchange::ImportStatus;
using exchange::exportFile;
using exchange::importFile;

using Records = QList<QStringList>;

class TestSpreadsheetRoundTrip : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
};

void TestSpreadsheetRoundTrip::roundTrip_data()
{
    QTest::addColumn<Records>("records");
    QTest::newRow("quote, comma and semicolon in a title")
        << Records{{u"Müller, Hans"_qs, u"Der \"Zauberberg\", Band 1; Teil 2"_qs, u"A-001"_qs, u"1987"_qs, u"S"_qs},
                   {u"Weißgerber"_qs, u"\"Zitat\" am Anfang"_qs, u"B-002"_qs, u"2001"_qs, QString()},
                   {u"Zander; Margarete"_qs, u"Gärten, Höfe; Wege"_qs, u"C-003"_qs, u"1978"_qs, u"SG"_qs}};
    QTest::newRow("plain books") << Records{{u"Brandner"_qs, u"Die Mühle"_qs, u"A-004"_qs, u"1999"_qs, u"T"_qs}};
}

void TestSpreadsheetRoundTrip::roundTrip()
{
    QFETCH(Records, records);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: scripts/install-deps.sh --tests installs it");

    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, records);
    QVERIFY(exportFile(*m));

    // Opened as the comma list it is (Windows-1252, quotes around text),
    // saved as ";"-separated CSV in the same code, as a user would.
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(soffice, {u"--headless"_qs, u"--norestore"_qs,
                         u"-env:UserInstallation=file://"_qs + m_folder->filePath(u"profil"_qs),
                         u"--infilter=Text - txt - csv (StarCalc):44,34,1,1"_qs,
                         u"--convert-to"_qs, u"csv:Text - txt - csv (StarCalc):59,34,1,1"_qs,
                         u"--outdir"_qs, m_folder->filePath(u"calc"_qs), exportFileName});
    QVERIFY2(calc.waitForFinished(180000), "LibreOffice did not finish");
    const QString csv = m_folder->filePath(u"calc/buchkart.csv"_qs);
    QVERIFY2(calc.exitCode() == 0 && QFile::exists(csv), calc.readAll().constData());

    auto back = std::make_unique<Catalogue>();
    int failedLine = 0;
    QCOMPARE(importFile(*back, csv, &failedLine), ImportStatus::Ok);
    QCOMPARE(int(back->anzahl()), int(records.size()));
    for (int r = 1; r <= back->anzahl(); ++r)
        QCOMPARE((QStringList{back->field(r, Autor), back->field(r, Titel), back->field(r, Nr),
                              back->field(r, Jahr), back->field(r, Kz)}),
                 records[r - 1]);
}

QTEST_GUILESS_MAIN(TestSpreadsheetRoundTrip)
#include "tst_spreadsheet_roundtrip.moc"
