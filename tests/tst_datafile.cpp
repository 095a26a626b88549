// The data file and the text-line rules it is read by: what a load puts into
// the table, and the bytes a save writes back.

#include "catalogue/datafile.h"
#include "support/fixtures.h"
#include "textio/codepage.h"
#include "textio/posixfile.h"
#include "textio/readfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <memory>

using fixtures::cp1252;
using catalogue::Autor;
using catalogue::LoadReport;
using catalogue::Catalogue;
using catalogue::catalogueBytes;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::loadCatalogue;
using catalogue::loadCatalogueFile;
using catalogue::maxLoadBytes;
using catalogue::maxRecords;
using catalogue::saveCatalogueFile;

class TestDataFile : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void lineRules_data();
    void lineRules();
    void loadAndSave_data();
    void loadAndSave();
    void unassignedBytesSurvive();
    void everyByteDecodes();
    void everyByteValueSurvives();
    void hugeFileLoadsItsHead();
    void capacity_data();
    void capacity();
    void readOnce_data();
    void readOnce();
    void convertedTwice_data();
    void convertedTwice();
    void staleRowsAreNotWritten();
    void unencodableCharactersAreReported();
    void fileLayer();
    void changeCheckOfALargeFile_data();
    void changeCheckOfALargeFile();
};

// The rows turn on one question: does the text hold a CR? If so, CR and CR LF end lines and a lone
// LF is an ordinary character; if there is none, every LF ends a line.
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
    // Four line ends give four lines, the last one empty. An end closes a line and does not open
    // another, so "a\r\n" above is one line and not two.
    QTest::newRow("empty lines count") << QStringLiteral("\r\n\r\nx\r\n\r\n")
                                       << QStringList{QString(), QString(), u"x"_qs, QString()};
    // The first CR ends "a", and the CR LF after it ends an empty line. Taking CR CR LF as a
    // single line end would lose a field and shift all that follow.
    QTest::newRow("CR CR LF is an empty line") << QStringLiteral("a\r\r\nb")
                                               << QStringList{u"a"_qs, QString(), u"b"_qs};
    // No text means no lines at all, not one empty line; otherwise an empty file could look like
    // the start of a record.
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
    // The expected lastRecordIncomplete: true where the text stops inside a record and the load
    // fills the missing fields with empty strings.
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<QByteArray>("saved");

    // One record is five lines, here in exactly the form a save writes. That is why it serves both
    // as input and as the expected output of many rows below.
    const QByteArray one = "Autor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n";
    const QList<QStringList> oneRec{{u"Autor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs, u"S"_qs}};

    QTest::newRow("empty file") << QByteArray() << QList<QStringList>{} << false << QByteArray();
    QTest::newRow("one record") << one << oneRec << false << one;
    QTest::newRow("two records") << one + one << (oneRec + oneRec) << false << one + one;
    // chopped(2) takes off the final CR LF. The fifth field still counts as complete, and the save
    // puts the line end back.
    QTest::newRow("no CR LF after the last line")
        << one.chopped(2) << oneRec << false << one;
    QTest::newRow("CR alone ends lines") << QByteArray("Autor\rTitel\rA-001\r1999\rS\r") << oneRec << false << one;
    // The CRs in the file make the lone LF part of the field. It must come back as a bare LF,
    // since a CR LF there would make six lines of five.
    QTest::newRow("lone LF inside a field")
        << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n")
        << QList<QStringList>{{u"Au\ntor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs, u"S"_qs}}
        << false << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n");
    // Nothing is trimmed: leading and trailing blanks, a line of three blanks, an empty line and a
    // single blank are five different field values.
    QTest::newRow("blanks kept") << QByteArray("  lead\r\ntrail  \r\n   \r\n\r\n \r\n")
                                 << QList<QStringList>{{u"  lead"_qs, u"trail  "_qs, u"   "_qs, QString(), u" "_qs}}
                                 << false << QByteArray("  lead\r\ntrail  \r\n   \r\n\r\n \r\n");
    // Five empty lines are a whole record and are kept, while one to four after the last record
    // are dropped in the rows further down.
    QTest::newRow("empty fields") << QByteArray("\r\n\r\n\r\n\r\n\r\n")
                                  << QList<QStringList>{{QString(), QString(), QString(), QString(), QString()}}
                                  << false << QByteArray("\r\n\r\n\r\n\r\n\r\n");
    const QStringList umlaut{u"Weißgerber, Änne"_qs, u"Über Öfen für 5 €"_qs, u"Ä-001"_qs, u"1952"_qs, u"SG"_qs};
    // The literal is split after \xDC and \xD6 because a hex escape swallows every hex digit that
    // follows: the b of "ber" and the f of "fen" would otherwise become part of the number.
    QTest::newRow("umlauts, ß and € in Windows-1252")
        << fixtures::dataFileBytes({umlaut}) << QList<QStringList>{umlaut} << false
        << QByteArray("Wei\xDF" "gerber, \xC4nne\r\n\xDC" "ber \xD6" "fen f\xFCr 5 \x80\r\n\xC4-001\r\n1952\r\nSG\r\n");
    QTest::newRow("a BOM marks UTF-8 and is dropped")
        << QByteArray("\xEF\xBB\xBFx\r\nb\r\nc\r\nd\r\ne\r\n")
        << QList<QStringList>{{u"x"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}} << false
        << QByteArray("x\r\nb\r\nc\r\nd\r\ne\r\n");
    // Both UTF-8 rows below expect these bytes: whatever code the text arrives in, a save writes
    // Windows-1252, without a mark and with CR LF ends.
    const QByteArray umlautCp1252 = fixtures::dataFileBytes({umlaut});
    QTest::newRow("UTF-8 from an editor, stored as Windows-1252")
        << QStringLiteral("Weißgerber, Änne\r\nÜber Öfen für 5 €\r\nÄ-001\r\n1952\r\nSG\r\n").toUtf8()
        << QList<QStringList>{umlaut} << false << umlautCp1252;
    QTest::newRow("UTF-8 with BOM, LF ends, empty line at the end")
        << "\xEF\xBB\xBF" + QStringLiteral("Weißgerber, Änne\nÜber Öfen für 5 €\nÄ-001\n1952\nSG\n\n").toUtf8()
        << QList<QStringList>{umlaut} << false << umlautCp1252;
    QTest::newRow("UTF-8 without umlauts is the same as ASCII") << one << oneRec << false << one;
    // Letters Windows-1252 does not have: no file of this program, so its
    // bytes are Windows-1252 and are written back unchanged.
    const QByteArray beyond = QStringLiteral("Dvořák, Zdeněk\r\nМосква\r\nN\u2028X\r\n\r\nS\r\n").toUtf8();
    // The expected fields are the same bytes decoded as Windows-1252. Each part of the split still
    // ends in its CR, which chopped(1) removes, and mid(0, 5) leaves out the empty part after the
    // last LF. The Cyrillic "с" is D1 81, so this row also needs the unassigned byte 81 to
    // survive.
    QStringList beyondFields;
    for (const QByteArray &line : beyond.split('\n').mid(0, 5))
        beyondFields << textio::decode(line.chopped(1));
    QTest::newRow("UTF-8 beyond Windows-1252 is Windows-1252, byte for byte")
        << beyond << QList<QStringList>{beyondFields} << false << beyond;
    // German text in Windows-1252 never is UTF-8: an umlaut's byte would
    // have to be followed by one from 0x80 to 0xBF.
    const QStringList german{u"Jürgen Müller"_qs, u"Ärger, Öl, Übermaß"_qs, u"ß-1"_qs, u"«1952»"_qs, u"Ä€"_qs};
    // The code is judged for the whole file. The last field is C4 80, which alone would be a valid
    // UTF-8 pair, but the FC in "Jürgen" is followed by a plain "r", so the file is not UTF-8.
    QTest::newRow("Windows-1252 German stays Windows-1252")
        << fixtures::dataFileBytes({german}) << QList<QStringList>{german} << false << fixtures::dataFileBytes({german});
    const QStringList looksLike{u"MÃ¼ller"_qs, u"Jürgen"_qs, u"A"_qs, u"B"_qs, u"C"_qs};
    // "Ã¼" is C3 BC, valid UTF-8 for "ü". The FC of "Jürgen" in the next field breaks UTF-8, so
    // the pair stays two characters.
    QTest::newRow("Windows-1252 with a pair like \"Ã¼\" and an umlaut")
        << fixtures::dataFileBytes({looksLike}) << QList<QStringList>{looksLike} << false
        << fixtures::dataFileBytes({looksLike});
    // The one misreading left: a Windows-1252 file whose only non-ASCII
    // text is such pairs reads as UTF-8. No catalogue holds that.
    QTest::newRow("Windows-1252 of \"Ã¼\" alone reads as UTF-8")
        << QByteArray("M\xC3\xBCller\r\nT\r\nN\r\nJ\r\nK\r\n")
        << QList<QStringList>{{u"Müller"_qs, u"T"_qs, u"N"_qs, u"J"_qs, u"K"_qs}} << false
        << QByteArray("M\xFCller\r\nT\r\nN\r\nJ\r\nK\r\n");
    // C3 BC is a valid pair, but the second C3 is followed by "l". One bad sequence turns the
    // whole file to Windows-1252, the valid pair included; decoding each sequence for itself would
    // change the bytes on the next save.
    QTest::newRow("broken UTF-8 is Windows-1252")
        << QByteArray("M\xC3\xBC\xC3ller\r\nT\r\nN\r\nJ\r\nK\r\n")
        << QList<QStringList>{{u"MÃ¼Ãller"_qs, u"T"_qs, u"N"_qs, u"J"_qs, u"K"_qs}} << false
        << QByteArray("M\xC3\xBC\xC3ller\r\nT\r\nN\r\nJ\r\nK\r\n");
    // C0 AF is "/" spelled in two bytes, which UTF-8 forbids. A lenient decoder would accept it,
    // and the save would then write other bytes than it read.
    QTest::newRow("overlong UTF-8 is Windows-1252")
        << QByteArray("\xC0\xAF\xC3\xA4\r\nT\r\nN\r\nJ\r\nK\r\n")
        << QList<QStringList>{{QStringLiteral("\u00C0\u00AF\u00C3\u00A4"), u"T"_qs, u"N"_qs, u"J"_qs, u"K"_qs}} << false
        << QByteArray("\xC0\xAF\xC3\xA4\r\nT\r\nN\r\nJ\r\nK\r\n");
    // ED A0 80 would be the surrogate U+D800, which is not a character and not allowed in UTF-8.
    // As Windows-1252 the three bytes are U+00ED, U+00A0 and the euro sign.
    QTest::newRow("UTF-8 surrogate is Windows-1252")
        << QByteArray("\xED\xA0\x80\xC3\xA4\r\nT\r\nN\r\nJ\r\nK\r\n")
        << QList<QStringList>{{QStringLiteral("\u00ED\u00A0\u20AC\u00C3\u00A4"), u"T"_qs, u"N"_qs, u"J"_qs, u"K"_qs}}
        << false << QByteArray("\xED\xA0\x80\xC3\xA4\r\nT\r\nN\r\nJ\r\nK\r\n");
    // With the LF kept there are five lines, a whole record; with it as a line end there would be
    // six. The save writes the lone CR after "T" as CR LF but leaves the LF alone.
    QTest::newRow("mixed line ends: a CR makes LF a character")
        << QByteArray("A\r\nT\rN\nX\r\nJ\r\nK")
        << QList<QStringList>{{u"A"_qs, u"T"_qs, u"N\nX"_qs, u"J"_qs, u"K"_qs}} << false
        << QByteArray("A\r\nT\r\nN\nX\r\nJ\r\nK\r\n");
    QTest::newRow("LF-only file from Linux") << QByteArray("Autor\nTitel\nA-001\n1999\nS\n") << oneRec << false << one;
    // Two of five lines are there, so three empty fields are added and the report says so. The
    // save writes them out as three more CR LF, which makes the record whole for the next load.
    QTest::newRow("cut-short record completed")
        << one + "Zweiter\r\nTitel 2\r\n"
        << (oneRec + QList<QStringList>{{u"Zweiter"_qs, u"Titel 2"_qs, QString(), QString(), QString()}})
        << true << one + "Zweiter\r\nTitel 2\r\n\r\n\r\n\r\n";
    QTest::newRow("empty line after the last record is dropped") << one + "\r\n" << oneRec << false << one;
    // Four is the most that can be dropped: a fifth empty line would complete a record of empty
    // fields.
    QTest::newRow("four empty lines, CR alone") << one + "\r\r\r\r" << oneRec << false << one;
    QTest::newRow("LF-only file, empty lines at the end")
        << QByteArray("Autor\nTitel\nA-001\n1999\nS\n\n\n") << oneRec << false << one;
    // Five empty lines are a record of empty fields, as "Neu-Eintrag" saves.
    QTest::newRow("six empty lines: an empty record, one dropped")
        << one + "\r\n\r\n\r\n\r\n\r\n\r\n"
        << (oneRec + QList<QStringList>{{QString(), QString(), QString(), QString(), QString()}}) << false
        << one + "\r\n\r\n\r\n\r\n\r\n";
    // A line with a single blank is not empty, so it is kept as data and the other four fields are
    // filled up.
    QTest::newRow("a blank after the last record is a record cut short")
        << one + " \r\n" << (oneRec + QList<QStringList>{{u" "_qs, QString(), QString(), QString(), QString()}})
        << true << one + " \r\n\r\n\r\n\r\n\r\n";
    // Read with the LF as a line end the file is whole: a Linux editor's
    // empty line after the last record.
    QTest::newRow("a lone LF after the last record is an empty line")
        << one + "\n" << oneRec << false << one;

    // Line ends mixed as editors and "cat >>" leave them: read by whole
    // records.
    const QByteArray lf = "Autor\nTitel\nA-001\n1999\nS\n";
    const QByteArray cr = "Autor\rTitel\rA-001\r1999\rS\r";
    // With CR and CR LF alone as line ends this file has two lines, no whole record. With LF as an
    // end too it has fifteen, three whole records, so that reading is taken.
    QTest::newRow("LF file with one CR LF line")
        << lf + "Autor\nTitel\r\nA-001\n1999\nS\n" + lf << (oneRec + oneRec + oneRec) << false << one + one + one;
    QTest::newRow("LF file with a CR LF line at its end")
        << lf + lf + "Autor\nTitel\nA-001\n1999\nS\r\n" << (oneRec + oneRec + oneRec) << false << one + one + one;
    // Fifteen lines and then the whole LF record as a sixteenth: not a multiple of five. Counting
    // LF as an end gives twenty lines, four records.
    QTest::newRow("CR LF file with a LF record appended")
        << one + one + one + lf << (oneRec + oneRec + oneRec + oneRec) << false << one + one + one + one;
    // Here the counts are eleven lines against fifteen. The missing final LF does not matter,
    // since the last line counts without its end.
    QTest::newRow("CR LF file with a LF record appended, no last line end")
        << one + one + lf.chopped(1) << (oneRec + oneRec + oneRec) << false << one + one + one;
    QTest::newRow("CR file with a LF record appended") << cr + lf << (oneRec + oneRec) << false << one + one;
    QTest::newRow("CR LF, CR and LF records")
        << one + cr + one + lf << (oneRec + oneRec + oneRec + oneRec) << false << one + one + one + one;
    // A LF inside a field is kept where the file is whole with it, also
    // when reading it as a line end would give whole records too.
    QTest::newRow("a LF in a field stays")
        << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n") + one
        << (QList<QStringList>{{u"Au\ntor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs, u"S"_qs}} + oneRec) << false
        << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n") + one;
    // The case where both readings fit: five lines with the LFs kept, ten with them as line ends.
    // Keeping them has to be tried first, or one record would turn into two wrong ones.
    const QStringList fiveLfs{u"a\nb"_qs, u"c\nd"_qs, u"e\nf"_qs, u"g\nh"_qs, u"i\nj"_qs};
    QTest::newRow("five LFs in fields stay") << fixtures::dataFileBytes({fiveLfs}) << QList<QStringList>{fiveLfs}
                                             << false << fixtures::dataFileBytes({fiveLfs});
    // Neither reading gives whole records: the file is read as written
    // here, the LF in the field kept, and the load says so.
    QTest::newRow("LF in a field and a LF record appended")
        << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n") + lf
        << QList<QStringList>{{u"Au\ntor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs, u"S"_qs},
                              {QString::fromLatin1(lf), QString(), QString(), QString(), QString()}}
        << true << QByteArray("Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n") + lf + "\r\n\r\n\r\n\r\n\r\n";
    // Eleven lines, whichever way they are read. Only empty lines at the end are dropped, so the
    // one at the start becomes the first author and the last "S" begins a third record that lacks
    // four fields.
    QTest::newRow("a blank line at the start shifts every field")
        << "\r\n" + one + one
        << QList<QStringList>{{QString(), u"Autor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs},
                              {u"S"_qs, u"Autor"_qs, u"Titel"_qs, u"A-001"_qs, u"1999"_qs},
                              {u"S"_qs, QString(), QString(), QString(), QString()}}
        << true << "\r\n" + one + one + "\r\n\r\n\r\n\r\n";

    // Files another program wrote, in the codes it writes.
    const QStringList spass{u"Spaß…"_qs, u"ß“"_qs, u"Ä©"_qs, u"Müller"_qs, u"S"_qs};
    // DF 85, DF 93 and C4 A9 in the first three fields are well-formed UTF-8 pairs. The FC of
    // "Müller", followed by "l", is not, and it decides for the whole file.
    const QByteArray spassCp1252 = fixtures::dataFileBytes({spass});
    QTest::newRow("Windows-1252 that is UTF-8 by chance") << spassCp1252 << QList<QStringList>{spass} << false
                                                          << spassCp1252;
    QTest::newRow("UTF-8 of the same letters")
        << QStringLiteral("Spaß…\r\nß“\r\nÄ©\r\nMüller\r\nS\r\n").toUtf8() << QList<QStringList>{spass} << false
        << spassCp1252;
    // U+FEFF at the front becomes the byte order mark: FF FE with the low byte first, FE FF with
    // the high byte first. All characters here fit in one 16-bit unit, so the loop below can write
    // two bytes for each.
    const QString spassText = QStringLiteral("\uFEFFSpaß…\r\nß“\r\nÄ©\r\nMüller\r\nS\r\n");
    QByteArray le, be;
    for (QChar c : spassText) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 LE with its mark") << le << QList<QStringList>{spass} << false << spassCp1252;
    QTest::newRow("UTF-16 BE with its mark") << be << QList<QStringList>{spass} << false << spassCp1252;
    // The odd byte cannot form a unit and reads as U+FFFD. It follows a complete line end, so it
    // starts a second record with four fields missing. Windows-1252 has no such character, hence
    // the "?" in the saved bytes.
    QTest::newRow("UTF-16 LE, a unit cut at the end")
        << le + "x" << (QList<QStringList>{spass, {u"\uFFFD"_qs, QString(), QString(), QString(), QString()}}) << true
        << spassCp1252 + "?\r\n\r\n\r\n\r\n\r\n";
}

void TestDataFile::loadAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QStringList>, records);
    QFETCH(bool, incomplete);
    QFETCH(QByteArray, saved);

    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*m, file);
    QCOMPARE(report.lastRecordIncomplete, incomplete);
    QVERIFY(!report.recordsLeftOut);
    QVERIFY(!report.tooLarge);
    QCOMPARE(int(m->anzahl()), int(records.size()));
    for (qsizetype r = 0; r < records.size(); ++r)
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(m->field(r + 1, f), records[r][f - 1]);
    QCOMPARE(m->field(records.size() + 1, Autor), QString());
    QList<int> lossy;
    QCOMPARE(catalogueBytes(*m, &lossy), saved);

    // What was saved loads back to the same table, or, where characters
    // were replaced by "?", saves again to the same bytes.
    auto again = std::make_unique<Catalogue>();
    loadCatalogue(*again, saved);
    QCOMPARE(again->anzahl(), m->anzahl());
    for (int r = 1; r <= m->anzahl(); ++r)
        if (!lossy.contains(r))
            QCOMPARE(again->row(r), m->row(r));
    QCOMPARE(catalogueBytes(*again), saved);
}

void TestDataFile::unassignedBytesSurvive()
{
    QByteArray file;
    for (char c : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        file += QByteArray("x") + c + "y\r\n";
    auto m = std::make_unique<Catalogue>();
    loadCatalogue(*m, file);
    QCOMPARE(int(m->anzahl()), 1);
    QCOMPARE(m->field(1, Autor).size(), 3);
    bool lossy = false;
    QCOMPARE(textio::encode(m->field(1, Autor), &lossy), QByteArray("x\x81y"));
    QVERIFY(!lossy);
    QCOMPARE(catalogueBytes(*m), file);
}

// Every byte value in a field (the CR as the line end, the LF as a lone LF
// inside a field): loaded and saved again, the file is the same byte for
// byte, read as Windows-1252 as before.
void TestDataFile::everyByteValueSurvives()
{
    QByteArray all;
    for (int b = 0; b <= 0xFF; ++b)
        if (b != '\r')
            all += char(b);
    QByteArray high;
    for (int b = 0xFF; b >= 0x80; --b)
        high += char(b);
    const QByteArray file = all + "\r\n" + high + "\r\nc\r\nd\r\ne\r\n";
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*m, file);
    QVERIFY(!report.lastRecordIncomplete);
    QCOMPARE(int(m->anzahl()), 1);
    QCOMPARE(m->field(1, Autor).size(), all.size());
    QCOMPARE(m->field(1, Autor).right(2), u"\u00FE\u00FF"_qs);
    QList<int> lossy;
    QCOMPARE(catalogueBytes(*m, &lossy), file);
    QVERIFY(lossy.isEmpty());
}

// A file far larger than a catalogue loads its first 2000 records and is
// read no further than the first text after them.
void TestDataFile::hugeFileLoadsItsHead()
{
    QByteArray file;
    for (int r = 1; r <= maxRecords; ++r)
        file += "A" + QByteArray::number(r) + "\r\nT\r\nN\r\nJ\r\nK\r\n";
    const qsizetype head = file.size();
    file += "noch ein Eintrag\r\n" + QByteArray(8 << 20, 'x');
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*m, device);
    QCOMPARE(int(m->anzahl()), maxRecords);
    QVERIFY(report.recordsLeftOut);
    QVERIFY(!report.tooLarge);
    QVERIFY2(device.pos() <= head + 64 * 1024, qPrintable(QString::number(device.pos())));

    // A single line longer than any catalogue: nothing is loaded, and the
    // load stops reading there.
    QByteArray line(maxLoadBytes + 1, 'x');
    QBuffer one(&line);
    QVERIFY(one.open(QIODevice::ReadOnly));
    const LoadReport big = loadCatalogue(*m, one);
    QVERIFY(big.tooLarge);
    QCOMPARE(int(m->anzahl()), 0);
    QVERIFY(one.pos() <= maxLoadBytes + 64 * 1024);
}

void TestDataFile::capacity_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QByteArray>("after"); // what follows the records
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("2000 records") << 2000 << 2000 << QByteArray() << false;
    // Looked at only up to the load's limit: what follows is not known.
    QTest::newRow("2000 records, 17 MB of empty lines")
        << 2000 << 2000 << QByteArray(17 << 19, '\n').replace("\n", "\r\n") << false;
    QTest::newRow("2001 records") << 2001 << 2000 << QByteArray() << true;
    QTest::newRow("2500 records") << 2500 << 2000 << QByteArray() << true;
    QTest::newRow("2000 records, 1 MB of empty lines")
        << 2000 << 2000 << QByteArray(1 << 20, '\n').replace("\n", "\r\n") << false;
    QTest::newRow("2000 records, empty lines, then text")
        << 2000 << 2000 << QByteArray(1 << 20, '\r') + "x" << true;
    QTest::newRow("2000 records, a lone LF after them") << 2000 << 2000 << QByteArray("\r\n\n") << true;
    QTest::newRow("1999 records, cut short by the file's end") << 1999 << 1999 << QByteArray("A\r\n") << false;
}

void TestDataFile::capacity()
{
    QFETCH(int, records);
    QFETCH(int, loaded);
    QFETCH(QByteArray, after);
    QFETCH(bool, leftOut);
    QByteArray file, firstLoaded;
    for (int r = 1; r <= records; ++r) {
        const QByteArray rec = "A" + QByteArray::number(r) + "\r\nT\r\nN\r\nJ\r\nK\r\n";
        file += rec;
        if (r <= loaded)
            firstLoaded += rec;
    }
    file += after;
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*m, file);
    const bool cutShort = after == "A\r\n";
    QCOMPARE(int(m->anzahl()), loaded + (cutShort ? 1 : 0));
    QCOMPARE(report.recordsLeftOut, leftOut);
    const bool beyondLimit = file.size() > maxLoadBytes && !leftOut;
    QCOMPARE(report.notReadToEnd, beyondLimit);
    QVERIFY(report.bytesRead <= maxLoadBytes + 64 * 1024);
    QCOMPARE(report.lastRecordIncomplete, cutShort);
    QCOMPARE(m->field(loaded, Autor), u"A%1"_qs.arg(loaded));
    QCOMPARE(catalogueBytes(*m), firstLoaded + (cutShort ? QByteArray("A\r\n\r\n\r\n\r\n\r\n") : QByteArray()));
}

// A device that counts what is read from it.
class CountingBuffer : public QBuffer {
public:
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = QBuffer::readData(data, maxSize);
        bytesRead += qMax<qint64>(n, 0);
        return n;
    }
};

// A real catalogue is read once, not looked through and then read again;
// of a larger file only what is kept is read a second time.
void TestDataFile::readOnce_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("fieldLength");
    QTest::addColumn<bool>("once");
    QTest::newRow("2000 books") << 2000 << 20 << true;
    QTest::newRow("2000 books of 300 characters a field") << 2000 << 300 << false;
}

void TestDataFile::readOnce()
{
    QFETCH(int, records);
    QFETCH(int, fieldLength);
    QFETCH(bool, once);
    QByteArray file;
    const QByteArray field(fieldLength, 'x');
    for (int r = 0; r < records * fieldCount; ++r)
        file += field + "\r\n";
    CountingBuffer in;
    in.setData(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*m, in);
    QCOMPARE(int(m->anzahl()), records);
    QCOMPARE(report.bytesRead, qint64(file.size()));
    QCOMPARE(in.bytesRead, once ? qint64(file.size()) : 2 * qint64(file.size()));
    // The fingerprint taken as it was read is the one a save looks for.
    textio::ContentHasher whole;
    whole.add(file);
    QCOMPARE(report.bytesHash, textio::contentHash(file));
    QCOMPARE(report.bytesHash, whole.result());
}

// A file whose every line end is CR CR LF, as two conversions to Windows
// line ends leave it: each CR CR LF is one line end, the load says so, and
// the save writes CR LF. A file with other line ends among them is read by
// the other rules.
void TestDataFile::convertedTwice_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("doubled");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("leftOut");
    QByteArray three, many;
    for (int r = 1; r <= 3; ++r)
        three += "A" + QByteArray::number(r) + "\r\nT\r\nN\r\nJ\r\nK\r\n";
    for (int r = 1; r <= maxRecords + 1; ++r)
        many += "A" + QByteArray::number(r) + "\r\nT\r\nN\r\nJ\r\nK\r\n";
    const auto twice = [](QByteArray bytes) { return bytes.replace("\r\n", "\r\r\n"); };
    QTest::newRow("three books") << twice(three) << true << 3 << three << false;
    QTest::newRow("the last line without its end") << twice(three).chopped(3) << true << 3 << three << false;
    QTest::newRow("a lone LF inside a field stays")
        << twice("A\nB\r\nT\r\nN\r\nJ\r\nK\r\n") << true << 1 << QByteArray("A\nB\r\nT\r\nN\r\nJ\r\nK\r\n")
        << false;
    QTest::newRow("2001 books: the first 2000 load") << twice(many) << true << maxRecords
                                                     << many.left(many.lastIndexOf("A2001")) << true;
    // One CR LF among them: the lines are what the CRs make of them.
    QTest::newRow("one line end CR LF") << twice(three).replace(0, 5, "A1\r\n") << false << 6
                                        << QByteArray() << false;
}

void TestDataFile::convertedTwice()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, doubled);
    QFETCH(int, anzahl);
    QFETCH(QByteArray, saved);
    QFETCH(bool, leftOut);
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogue(*m, file);
    QCOMPARE(report.doubledLineEnds, doubled);
    QCOMPARE(int(m->anzahl()), anzahl);
    QCOMPARE(report.recordsLeftOut, leftOut);
    if (!doubled)
        return;
    QVERIFY(!report.lastRecordIncomplete);
    QCOMPARE(catalogueBytes(*m), saved);

    // The same from the file, read in pieces.
    const QString name = m_folder->filePath(dataFileName);
    fixtures::writeBytes(name, file);
    auto fromFile = std::make_unique<Catalogue>();
    QVERIFY(loadCatalogueFile(*fromFile, name).doubledLineEnds);
    QCOMPARE(catalogueBytes(*fromFile), saved);
}

void TestDataFile::staleRowsAreNotWritten()
{
    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, {{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs},
                              {u"stale"_qs, u"x"_qs, u"y"_qs, u"z"_qs, u"w"_qs}});
    m->setField(0, Autor, u"typed while no record was current"_qs);
    m->setAnzahl(1); // the second record was deleted, its row keeps a copy
    QCOMPARE(catalogueBytes(*m), QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n"));
}

void TestDataFile::unencodableCharactersAreReported()
{
    auto m = std::make_unique<Catalogue>();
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
    auto m = std::make_unique<Catalogue>();
    LoadReport report = loadCatalogueFile(*m);
    QCOMPARE(report.status, textio::ReadStatus::Missing);
    QCOMPARE(int(m->anzahl()), 0);

    fixtures::setRecords(*m, {{u"Ä"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}});
    QVERIFY(saveCatalogueFile(*m));
    QCOMPARE(fixtures::readBytes(dataFileName), QByteArray("\xC4\r\nb\r\nc\r\nd\r\ne\r\n"));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{dataFileName});

    // A folder in the file's place can be neither read nor replaced.
    QVERIFY(QFile::remove(dataFileName));
    QVERIFY(QDir().mkdir(dataFileName));
    report = loadCatalogueFile(*m);
    QCOMPARE(report.status, textio::ReadStatus::Unreadable);
    QCOMPARE(int(m->anzahl()), 0);
    QVERIFY(!saveCatalogueFile(*m));
    QVERIFY(QFileInfo(dataFileName).isDir());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// The check before a save looks at no more of a large file than the load
// did: its size, inode and times tell a change anywhere.
void TestDataFile::changeCheckOfALargeFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("unchanged") << u"none"_qs << true;
    // The hardest row: the load did not read this byte, and size and modification time are put
    // back afterwards.
    QTest::newRow("a byte beyond the part read, size and time kept") << u"tail"_qs << false;
    QTest::newRow("a byte in the part read, size and time kept") << u"head"_qs << false;
    QTest::newRow("a byte appended") << u"append"_qs << false;
}

void TestDataFile::changeCheckOfALargeFile()
{
    QFETCH(QString, change);
    QFETCH(bool, same);
    QByteArray file;
    for (int r = 1; r <= maxRecords + 1; ++r)
        file += "A" + QByteArray::number(r) + "\r\nT\r\nN\r\nJ\r\nK\r\n";
    file += QByteArray(4 << 20, 'x');
    fixtures::writeBytes(dataFileName, file);
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogueFile(*m);
    QVERIFY(report.recordsLeftOut);
    QVERIFY(report.state.hashed < file.size() / 2);
    QCOMPARE(report.state.hashed, report.bytesRead);

    const QByteArray name = QFile::encodeName(dataFileName);
    struct stat before;
    QCOMPARE(::stat(name.constData(), &before), 0);
    if (change != u"none") {
        QFile f(dataFileName);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(change == u"head" ? 1 : change == u"tail" ? file.size() - 1 : file.size()));
        QCOMPARE(f.write("y"), qint64(1));
        f.close();
        if (change != u"append") {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        }
    }
    QCOMPARE(textio::fileState(dataFileName, &report.state) == report.state, same);
}

// Each of the 256 bytes reads as the character Qt's Windows-1252 decoder
// gives it, alone and among plain letters, whether or not the text holds a
// byte between 0x80 and 0x9F (where the code page is not Latin-1).
void TestDataFile::everyByteDecodes()
{
    for (int b = 0; b < 256; ++b) {
        // Alone, between bytes that are the same in Latin-1, and beside 80, which is not. A
        // decoder with a quicker way for text without 80 to 9F is thus tried on both ways.
        for (const QByteArray &around : {QByteArray(), QByteArray("ab\xe4"), QByteArray("ab\x80")}) {
            const QByteArray bytes = around + char(b) + around;
            // Made anew for each comparison, because a QStringDecoder keeps state from one call to
            // the next.
            QStringDecoder reference("windows-1252");
            QCOMPARE(textio::decode(bytes), reference.decode(bytes));
        }
    }
    // A fixed expectation beside the comparison with Qt: 80 is the euro sign, 84 and 93 are the
    // German quotation marks.
    QCOMPARE(textio::decode("M\xfcller \x80 \x84x\x93"), u"Müller € „x“"_qs);
}

// Runs the slots under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
