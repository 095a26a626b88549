// The data file and the text-line rules it is read by: what a load puts into
// the table, and the bytes a save writes back.

#include "catalogue/datafile.h"
#include "support/fixtures.h"
#include "textio/codepage.h"
#include "textio/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTest>
#include <memory>

using fixtures::cp1252;

class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    void lineRules_data();
    void lineRules();
    void loadAndSave_data();
    void loadAndSave();
    void unassignedBytesSurvive();
    void everyByteDecodes();
    void capacity_data();
    void capacity();
    void staleRowsAreNotWritten();
    void unencodableCharactersAreReported();
    void fileLayer();
};

void TestDataFile::lineRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("CR alone") << QStringLiteral("a\rb\r") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("lone LF stays in the line") << QStringLiteral("a\nb\r\nc")
                                               << QStringList{u"a\nb"_qs, u"c"_qs};
    QTest::newRow("last line without end") << QStringLiteral("a\r\nlast") << QStringList{u"a"_qs, u"last"_qs};
    QTest::newRow("no empty line after final CR LF") << QStringLiteral("a\r\n") << QStringList{u"a"_qs};
    QTest::newRow("empty lines count") << QStringLiteral("\r\n\r\nx\r\n\r\n")
                                       << QStringList{QString(), QString(), u"x"_qs, QString()};
    QTest::newRow("CR CR LF is an empty line") << QStringLiteral("a\r\r\nb")
                                               << QStringList{u"a"_qs, QString(), u"b"_qs};
    QTest::newRow("empty text") << QString() << QStringList{};
    QTest::newRow("LF only: a Linux file") << QStringLiteral("a\nb\n\nc") << QStringList{u"a"_qs, u"b"_qs, QString(), u"c"_qs};
    QTest::newRow("LF only, final LF") << QStringLiteral("a\nb\n") << QStringList{u"a"_qs, u"b"_qs};
}

void TestDataFile::lineRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(textio::splitLines(text), lines);
}

// Each row: the file's bytes, the records they load as, and the bytes a save
// of that catalogue writes.
void TestDataFile::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray one = "Autor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n";
    const QList<QStringList> oneRec{{u"Autor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs, u"S"_qs}};

    QTest::newRow("empty file") << QByteArray() << QList<QStringList>{} << false << QByteArray();
    QTest::newRow("one record") << one << oneRec << false << one;
    QTest::newRow("two records") << one + one << (oneRec + oneRec) << false << one + one;
    QTest::newRow("no CR LF after the last line")
        << one.chopped(2) << oneRec << false << one;
    QTest::newRow("CR alone ends lines") << QByteArray("Autor\rTitel\rA-001\r1999\rS\r") << oneRec << false << one;
    QTest::newRow("lone LF inside a field")
        << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n")
        << QList<QStringList>{{u"Au\ntor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs, u"S"_qs}}
        << false << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n");
    QTest::newRow("blanks kept") << QByteArray("  lead\r\ntrail  \r\n   \r\n\r\n \r\n")
                                 << QList<QStringList>{{u"  lead"_qs, u"trail  "_qs, u"   "_qs, QString(), u" "_qs}}
                                 << false << QByteArray("  lead\r\ntrail  \r\n   \r\n\r\n \r\n");
    QTest::newRow("empty fields") << QByteArray("\r\n\r\n\r\n\r\n\r\n")
                                  << QList<QStringList>{{QString(), QString(), QString(), QString(), QString()}}
                                  << false << QByteArray("\r\n\r\n\r\n\r\n\r\n");
    const QStringList umlaut{u"Weißgerber, Änne"_qs, u"Über Öfen für 5 €"_qs, u"Ä-001"_qs, u"1952"_qs, u"SG"_qs};
    QTest::newRow("umlauts, ß and € in Windows-1252")
        << fixtures::dataFileBytes({umlaut}) << QList<QStringList>{umlaut} << false
        << QByteArray("Wei\xDF" "gerber, \xC4nne\r\n\xDC" "ber \xD6" "fen f\xFCr 5 \x80\r\n\xC4-001\r\n1952\r\nSG\r\n");
    QTest::newRow("a BOM is read as characters")
        << QByteArray("\xEF\xBB\xBFx\r\nb\r\nc\r\nd\r\ne\r\n")
        << QList<QStringList>{{u"\u00EF\u00BB\u00BFx"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}} << false
        << QByteArray("\xEF\xBB\xBFx\r\nb\r\nc\r\nd\r\ne\r\n");
    QTest::newRow("LF-only file from Linux") << QByteArray("Autor\nTitel\nA-001\n1999\nS\n") << oneRec << false << one;
    QTest::newRow("cut-short record completed")
        << one + "Zweiter\r\nTitel 2\r\n"
        << (oneRec + QList<QStringList>{{u"Zweiter"_qs, u"Titel 2"_qs, QString(), QString(), QString()}})
        << true << one + "Zweiter\r\nTitel 2\r\n\r\n\r\n\r\n";
    QTest::newRow("empty line after the last record")
        << one + "\r\n" << (oneRec + QList<QStringList>{{QString(), QString(), QString(), QString(), QString()}})
        << true << one + "\r\n\r\n\r\n\r\n\r\n";
}

void TestDataFile::loadAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QStringList>, records);
    QFETCH(bool, incomplete);
    QFETCH(QByteArray, saved);

    auto m = std::make_unique<Module1>();
    m->lfd = 7;
    const LoadReport report = loadCatalogue(*m, file);
    QCOMPARE(report.lastRecordIncomplete, incomplete);
    QCOMPARE(report.recordsLeftOut, 0);
    QCOMPARE(int(m->anzahl), int(records.size()));
    QCOMPARE(int(m->lfd), 0);
    for (qsizetype r = 0; r < records.size(); ++r)
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(m->bestand[r + 1][f], records[r][f - 1]);
    QCOMPARE(m->bestand[records.size() + 1][Autor], QString());
    QCOMPARE(catalogueBytes(*m), saved);

    // What was saved loads back to the same table.
    auto again = std::make_unique<Module1>();
    loadCatalogue(*again, saved);
    QCOMPARE(again->anzahl, m->anzahl);
    for (int r = 1; r <= m->anzahl; ++r)
        QCOMPARE(again->bestand[r], m->bestand[r]);
}

void TestDataFile::unassignedBytesSurvive()
{
    QByteArray file;
    for (char c : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        file += QByteArray("x") + c + "y\r\n";
    auto m = std::make_unique<Module1>();
    loadCatalogue(*m, file);
    QCOMPARE(int(m->anzahl), 1);
    QCOMPARE(m->bestand[1][Autor].size(), 3);
    bool lossy = false;
    QCOMPARE(textio::encode(m->bestand[1][Autor], &lossy), QByteArray("x\x81y"));
    QVERIFY(!lossy);
    QCOMPARE(catalogueBytes(*m), file);
}

void TestDataFile::capacity_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("2000 records") << 2000 << 2000 << 0;
    QTest::newRow("2001 records") << 2001 << 2000 << 1;
    QTest::newRow("2500 records") << 2500 << 2000 << 500;
}

void TestDataFile::capacity()
{
    QFETCH(int, records);
    QFETCH(int, loaded);
    QFETCH(int, leftOut);
    QByteArray file, firstLoaded;
    for (int r = 1; r <= records; ++r) {
        const QByteArray rec = "A" + QByteArray::number(r) + "\r\nT\r\nN\r\nJ\r\nK\r\n";
        file += rec;
        if (r <= loaded)
            firstLoaded += rec;
    }
    auto m = std::make_unique<Module1>();
    const LoadReport report = loadCatalogue(*m, file);
    QCOMPARE(int(m->anzahl), loaded);
    QCOMPARE(report.recordsLeftOut, leftOut);
    QCOMPARE(m->bestand[2000][Autor], u"A2000"_qs);
    QCOMPARE(catalogueBytes(*m), firstLoaded);
}

void TestDataFile::staleRowsAreNotWritten()
{
    auto m = std::make_unique<Module1>();
    fixtures::setRecords(*m, {{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs},
                              {u"stale"_qs, u"x"_qs, u"y"_qs, u"z"_qs, u"w"_qs}});
    m->bestand[0][Autor] = u"typed while no record was current"_qs;
    m->anzahl = 1; // the second record was deleted, its row keeps a copy
    QCOMPARE(catalogueBytes(*m), QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n"));
}

void TestDataFile::unencodableCharactersAreReported()
{
    auto m = std::make_unique<Module1>();
    fixtures::setRecords(*m, {{u"ok"_qs, u""_qs, u""_qs, u""_qs, u""_qs},
                              {u"漢字"_qs, u"x"_qs, u""_qs, u""_qs, u""_qs},
                              {u"Ärger"_qs, u""_qs, u""_qs, u""_qs, u"😀"_qs}});
    QList<int> lossy;
    const QByteArray bytes = catalogueBytes(*m, &lossy);
    QCOMPARE(lossy, (QList<int>{2, 3}));
    QCOMPARE(bytes, QByteArray("ok\r\n\r\n\r\n\r\n\r\n??\r\nx\r\n\r\n\r\n\r\n\xC4rger\r\n\r\n\r\n\r\n?\r\n"));
}

void TestDataFile::fileLayer()
{
    const fixtures::WorkingFolder folder;
    QVERIFY(folder.isValid());

    auto m = std::make_unique<Module1>();
    LoadReport report = loadCatalogueFile(*m);
    QCOMPARE(report.status, textio::ReadStatus::Missing);
    QCOMPARE(int(m->anzahl), 0);

    fixtures::setRecords(*m, {{u"Ä"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}});
    QVERIFY(saveCatalogueFile(*m));
    QCOMPARE(fixtures::readBytes(dataFileName), QByteArray("\xC4\r\nb\r\nc\r\nd\r\ne\r\n"));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{dataFileName});

    // A folder in the file's place can be neither read nor replaced.
    QVERIFY(QFile::remove(dataFileName));
    QVERIFY(QDir().mkdir(dataFileName));
    report = loadCatalogueFile(*m);
    QCOMPARE(report.status, textio::ReadStatus::Unreadable);
    QCOMPARE(int(m->anzahl), 0);
    QVERIFY(!saveCatalogueFile(*m));
    QVERIFY(QFileInfo(dataFileName).isDir());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Each of the 256 bytes reads as the character Qt's Windows-1252 decoder
// gives it, alone and among plain letters, whether or not the text holds a
// byte between 0x80 and 0x9F (where the code page is not Latin-1).
void TestDataFile::everyByteDecodes()
{
    for (int b = 0; b < 256; ++b) {
        for (const QByteArray &around : {QByteArray(), QByteArray("ab\xe4"), QByteArray("ab\x80")}) {
            const QByteArray bytes = around + char(b) + around;
            QStringDecoder reference("windows-1252");
            QCOMPARE(textio::decode(bytes), reference.decode(bytes));
        }
    }
    QCOMPARE(textio::decode("M\xfcller \x80 \x84x\x93"), u"Müller € „x“"_qs);
}

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
