// The spreadsheet export "buchkart.txt" byte for byte, and the import of
// "buchkart.csv" with the files a spreadsheet program writes.

#include "exchange/export.h"
#include "exchange/import.h"
#include "support/fixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using fixtures::cp1252;
using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::Row;
using catalogue::Titel;
using catalogue::exportFileName;
using catalogue::importFileName;
using catalogue::maxRecords;
using exchange::ImportResult;
using exchange::ImportStatus;
using exchange::exportFile;
using exchange::importFile;
using exchange::maxImportBytes;
using Records = QList<QStringList>;

// Lets the tables below hold an ImportStatus as a column, which QFETCH then reads back by type.
// The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(exchange::ImportStatus)

namespace {

// A sheet saved as "CSV (semicolon separated)" on Windows: CR LF, a header
// row, text cells in double quotes, numbers bare, empty cells as nothing, a
// cell with a line break (LF) inside its quotes, and a ";" inside a cell.
const QString windowsSheet = QStringLiteral(
    "\"Autor\";\"Titel\";\"Buch-Nr\";\"Jahr\";\"Fach\"\r\n"
    "\"Brandner, Hedwig\";\"Die Mühle am Kaltenbach\";\"A-001\";1987;\"S\"\r\n"
    "\"Weißgerber, Anton\";\"Alte Märchen; neu erzählt\";\"A-003\";1952;\"SG\"\r\n"
    "\"Quell, Benedikt\";\"Das \"\"große\"\" Kochbuch\";\"A-006\";2011;\r\n"
    "\"Zander, Margarete\";\"Gärten\nim Winter\";\"A-007\";1978;\"U\"\r\n"
    "\"Haberl, Josef\";;;;\r\n");

// The same sheet saved on Linux: LF alone ends every line, the last too.
// (A line break inside a cell would end the line there, so there is none.)
const QString linuxSheet = QStringLiteral(
    "\"Autor\";\"Titel\";\"Buch-Nr\";\"Jahr\";\"Fach\"\n"
    "\"Brandner, Hedwig\";\"Die Mühle am Kaltenbach\";\"A-001\";1987;\"S\"\n"
    "\"Weißgerber, Anton\";\"Alte Märchen; neu erzählt\";\"A-003\";1952;\"SG\"\n"
    "\"Quell, Benedikt\";\"Das \"\"große\"\" Kochbuch\";\"A-006\";2011;\n"
    "\"Haberl, Josef\";;;;\n");

// Each of these lines gives exactly five fields when cut at ";", so the expected text keeps the
// quotes just as the file has them.
const QStringList sheetHeader{u"\"Autor\""_qs, u"\"Titel\""_qs, u"\"Buch-Nr\""_qs, u"\"Jahr\""_qs,
                              u"\"Fach\""_qs};
const QStringList sheetBrandner{u"\"Brandner, Hedwig\""_qs, u"\"Die Mühle am Kaltenbach\""_qs,
                                u"\"A-001\""_qs, u"1987"_qs, u"\"S\""_qs};
// The ";" inside the quoted title would make six fields: read as the
// spreadsheet quoted it, the line has five, without their quotes. Every
// other line keeps its quotes.
const QStringList sheetWeissgerber{u"Weißgerber, Anton"_qs, u"Alte Märchen; neu erzählt"_qs,
                                   u"A-003"_qs, u"1952"_qs, u"SG"_qs};
// The doubled quotes stay doubled because this line is cut at ";" and not unquoted. It ends in
// ";", so the fifth field is empty and not absent.
const QStringList sheetQuell{u"\"Quell, Benedikt\""_qs, u"\"Das \"\"große\"\" Kochbuch\""_qs,
                             u"\"A-006\""_qs, u"2011"_qs, QString()};
// Expected from the Windows sheet alone: there CR LF ends a line, so the LF inside the cell is
// plain text.
const QStringList sheetZander{u"\"Zander, Margarete\""_qs, u"\"Gärten\nim Winter\""_qs,
                              u"\"A-007\""_qs, u"1978"_qs, u"\"U\""_qs};
// The four ";" after the name give four empty fields, so a row with an author and nothing else
// still counts as a complete line.
const QStringList sheetHaberl{u"\"Haberl, Josef\""_qs, QString(), QString(), QString(), QString()};

QByteArray numberedLines(int n)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += "Autor " + QByteArray::number(i) + ";Titel;A-" + QByteArray::number(i) + ";1990;S\r\n";
    return out;
}

// A field written down in the UTF-8 source, plain or as a QString.
struct Field {
    // Both constructors are left implicit so that one braced list can mix plain literals and
    // QStrings. The literal goes through fromUtf8, so umlauts in the source survive.
    Field(const char *text) : s(QString::fromUtf8(text)) {}
    Field(const QString &text) : s(text) {}
    QString s;
};

// Makes one record in the order Autor, Titel, Nr, Jahr, Kz. The number of fields is not checked
// here, so a row with four would show up only as a failed comparison.
QStringList rec(std::initializer_list<Field> fields)
{
    QStringList out;
    for (const Field &f : fields)
        out << f.s;
    return out;
}

// Turns catalogue rows into the plain lists the tables hold. Elements 1 to 5 are the fields;
// element 0 is left out and so is not compared.
Records recordsOf(const QList<Row> &rows)
{
    Records out;
    for (const Row &r : rows)
        out.append({r[1], r[2], r[3], r[4], r[5]});
    return out;
}

// Everything a failed import must leave alone.
bool sameState(const Catalogue &a, const Catalogue &b)
{
    // The revision is compared besides the contents, so a failed import that leaves equal rows but
    // a different revision still fails the test.
    return a.rows() == b.rows() && a.anzahl() == b.anzahl() && a.revision() == b.revision();
}

} // namespace

// The tests share one catalogue and work with relative file names in the current folder. They
// count on a folder without leftovers: exportFailure() expects to find no file in it at the end.
class TstExchange : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void init();
    void exportBytes_data();
    void exportBytes();
    void exportFileReplaces();
    void exportFullCatalogue();
    void exportFailure();
    void readImport_data();
    void readImport();
    void importTakesOver();
    void shippedSampleHasNoHeader();
    void importFailureLeavesState_data();
    void importFailureLeavesState();

private:
    std::unique_ptr<Catalogue> m;
};

// QTest runs this slot before each test function and each data row, so no row sees the records of
// the one before. It stands in for the base class's init(), which therefore has to be called here
// by hand.
void TstExchange::init()
{
    FolderTest::init();
    m = std::make_unique<Catalogue>();
}

// Gives the exact bytes for a list of records: five fields in double quotes with commas between
// them, then "-" as a sixth, then CR LF. Umlauts are written as their Windows-1252 bytes, such as
// \xfc for "ü".
void TstExchange::exportBytes_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no records: no bytes") << Records{} << QByteArray();
    QTest::newRow("all fields empty") << Records{rec({"", "", "", "", ""})}
                                      << QByteArray("\"\",\"\",\"\",\"\",\"\",\"-\"\r\n");
    QTest::newRow("quote doubled; comma, blanks and umlauts unchanged")
        << Records{rec({u"Müller, Hans"_qs, u"Das \"rote\" Buch"_qs, u" A-001 "_qs, u"1987"_qs, u"SÄ"_qs})}
        << QByteArray("\"M\xfcller, Hans\",\"Das \"\"rote\"\" Buch\",\" A-001 \",\"1987\",\"S\xc4\",\"-\"\r\n");
    // A quote is doubled and the field is then enclosed, so a lone quote becomes four. Two quotes,
    // x and a quote become 1 + 4 quotes, x, then 2 + 1 quotes.
    QTest::newRow("quotes at the ends of a field")
        << Records{rec({"\"", "\"\"x\"", "", "", ""})}
        << QByteArray("\"\"\"\",\"\"\"\"\"x\"\"\",\"\",\"\",\"\",\"-\"\r\n");
    // "b" stands before "a" on purpose: an export that sorted by author would swap the two lines.
    QTest::newRow("records in table order")
        << Records{rec({"b", "2", "B-2", "2001", "G"}), rec({"a", "1", "A-1", "1999", ""})}
        << QByteArray("\"b\",\"2\",\"B-2\",\"2001\",\"G\",\"-\"\r\n"
                      "\"a\",\"1\",\"A-1\",\"1999\",\"\",\"-\"\r\n");
    QTest::newRow("a semicolon is no separator here")
        << Records{rec({"a;b", "", "", "", ""})} << QByteArray("\"a;b\",\"\",\"\",\"\",\"\",\"-\"\r\n");
}

void TstExchange::exportBytes()
{
    QFETCH(Records, records);
    QFETCH(QByteArray, bytes);
    fixtures::setRecords(*m, records);
    // Row 0 and the rows above anzahl are no records.
    m->setField(0, Autor, u"getippt"_qs);
    // With no records this is row 1, so the empty case also shows that the count decides what is
    // written and not what the rows hold.
    m->setField(records.size() + 1, Autor, u"alt"_qs);
    QList<int> lossy;
    QCOMPARE(exchange::exportBytes(*m, &lossy), bytes);
    // Every character in the table exists in Windows-1252, so no record may be reported as lossy.
    QVERIFY(lossy.isEmpty());
}

void TstExchange::exportFileReplaces()
{
    // The old file is longer than the new one: the two records give 25 bytes each, 50 together, so
    // a file written over without being cut would keep 450 "x".
    fixtures::writeBytes(exportFileName, QByteArray(500, 'x'));
    fixtures::setRecords(*m, {rec({"a", "b", "c", "d", "e"}), rec({u"Ωmega"_qs, "", "", "", ""})});
    QList<int> lossy;
    QVERIFY(exportFile(*m, exportFileName, &lossy));
    QCOMPARE(fixtures::readBytes(u"buchkart.txt"_qs),
             QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"-\"\r\n\"?mega\",\"\",\"\",\"\",\"\",\"-\"\r\n"));
    // Records are counted from 1: the "Ω" that turned into "?" stands in the second one.
    QCOMPARE(lossy, QList<int>{2});

    // No records still means a successful export that replaces the 50 bytes by an empty file. The
    // list of lossy records may be left out of the call.
    m->setAnzahl(0);
    QVERIFY(exportFile(*m));
    QCOMPARE(QFileInfo(u"buchkart.txt"_qs).size(), 0);
}

void TstExchange::exportFullCatalogue()
{
    fixtures::fillNumbered(*m, maxRecords);
    QVERIFY(exportFile(*m));
    const QByteArray bytes = fixtures::readBytes(exportFileName);
    // The fields hold no CR LF of their own, so the number of line ends is the number of records.
    QCOMPARE(bytes.count("\r\n"), maxRecords);
    // The Buch-Nr is padded to three digits and grows beyond them, so the first record has "A-001"
    // and the last "A-2000". The start of "Autor 2" shows that nothing stands between two lines.
    QVERIFY(bytes.startsWith("\"Autor 1\",\"Titel 1\",\"A-001\",\"1901\",\"S\",\"-\"\r\n\"Autor 2\""));
    QVERIFY(bytes.endsWith("\r\n\"Autor 2000\",\"Titel 2000\",\"A-2000\",\"1980\",\"S\",\"-\"\r\n"));
}

void TstExchange::exportFailure()
{
    // A folder of that name cannot be replaced by the file.
    QVERIFY(QDir().mkdir(exportFileName));
    fixtures::fillNumbered(*m, 3);
    QVERIFY(!exportFile(*m));
    QVERIFY(QFileInfo(exportFileName).isDir());
    // Hidden files are listed too, so a temporary file left behind by the failed export would be
    // found under a dot name as well. The folder itself is not in a list of files.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The failed line is counted from 1 and is 0 when no line is to blame. A failure gives no records,
// even if good lines came before it. Most of the rows test how a line is cut. Exactly five fields
// by ";" are taken as they stand. With more than five, the quoted reading wins if its first five
// fields differ by more than their quotes: "A;B";C;D;E;F gives A;B as the first field. Otherwise
// the plain cut stays, quotes included.
void TstExchange::readImport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImportStatus>("status");
    QTest::addColumn<int>("failedLine");
    QTest::addColumn<Records>("records");
    const auto ok = ImportStatus::Ok;
    const auto shortLine = ImportStatus::ShortLine;

    QTest::newRow("fields after the fifth are ignored")
        << QByteArray("A;B;C;D;E;F;G\r\n") << ok << 0 << Records{rec({"A", "B", "C", "D", "E"})};
    QTest::newRow("empty Titel and Kz") << QByteArray("A;;C;D;\r\n") << ok << 0 << Records{rec({"A", "", "C", "D", ""})};
    QTest::newRow("four fields") << QByteArray("A;B;C;D;E\r\nA;B;C;D\r\n") << shortLine << 2 << Records{};
    QTest::newRow("no semicolon") << QByteArray("A\r\n") << shortLine << 1 << Records{};
    // An empty line is not skipped. It has too few fields like any other short line, and the file
    // is refused.
    QTest::newRow("empty line inside") << QByteArray("A;B;C;D;E\r\n\r\nF;G;H;I;J\r\n") << shortLine << 2
                                       << Records{};
    QTest::newRow("ends with an empty line") << QByteArray("A;B;C;D;E\r\n\r\n") << shortLine << 2 << Records{};
    QTest::newRow("last line without line end")
        << QByteArray("A;B;C;D;E\r\nF;G;H;I;J") << ok << 0
        << Records{rec({"A", "B", "C", "D", "E"}), rec({"F", "G", "H", "I", "J"})};
    // Without an LF in the file the CR has to do the cutting; otherwise this would be one long
    // line and give one record instead of two.
    QTest::newRow("a CR alone ends a line")
        << QByteArray("A;B;C;D;E\rF;G;H;I;J\r") << ok << 0
        << Records{rec({"A", "B", "C", "D", "E"}), rec({"F", "G", "H", "I", "J"})};
    QTest::newRow("LF inside a CR LF file stays in the field")
        << QByteArray("A;B\nx;C;D;E\r\n") << ok << 0 << Records{rec({"A", "B\nx", "C", "D", "E"})};
    QTest::newRow("blanks stay") << QByteArray(" A ; B ;C;D;E ") << ok << 0 << Records{rec({" A ", " B ", "C", "D", "E "})};
    // The literal is in two parts because "A" is a hexadecimal digit and would be read as part of
    // \xbf. If the mark were not dropped, it would stay at the front of the first field.
    QTest::newRow("byte-order mark marks UTF-8 and is dropped")
        << QByteArray("\xef\xbb\xbf" "A;B;C;D;E\r\n") << ok << 0 << Records{rec({u"A"_qs, "B", "C", "D", "E"})};
    QTest::newRow("spreadsheet sheet saved in UTF-8 on Linux")
        << linuxSheet.toUtf8() << ok << 0
        << Records{sheetHeader, sheetBrandner, sheetWeissgerber, sheetQuell, sheetHaberl};
    QTest::newRow("UTF-8 with a byte-order mark, Windows line ends")
        << "\xef\xbb\xbf" + windowsSheet.toUtf8() << ok << 0
        << Records{sheetHeader, sheetBrandner, sheetWeissgerber, sheetQuell, sheetZander, sheetHaberl};
    // These bytes are not valid UTF-8 (\xfc cannot occur in it), which leaves Windows-1252, where
    // \x80 is "€".
    QTest::newRow("Windows-1252 umlauts")
        << QByteArray("M\xfcller;\xc4pfel \x80;A-1;1990;\xdf\r\n") << ok << 0
        << Records{rec({u"Müller"_qs, u"Äpfel €"_qs, "A-1", "1990", u"ß"_qs})};
    // A spreadsheet quotes a field that holds ";" or a quote.
    QTest::newRow("quoted fields with \";\" give five")
        << QByteArray("\"Meier; Hans\";\"Titel; Untertitel\";A-009;1999;S\r\n") << ok << 0
        << Records{rec({"Meier; Hans", "Titel; Untertitel", "A-009", "1999", "S"})};
    // Cutting at ";" gives six fields, so the quoted reading is taken. It removes the outer quotes
    // and turns each doubled quote into one.
    QTest::newRow("doubled quotes inside a quoted field")
        << QByteArray("A;\"Der \"\"Zauberberg\"\", Band 1; Teil 2\";N;J;\r\n") << ok << 0
        << Records{rec({"A", "Der \"Zauberberg\", Band 1; Teil 2", "N", "J", ""})};
    QTest::newRow("an exported line through a spreadsheet, its \"-\" kept")
        << QByteArray("A;\"T; U\";N;J;K;-\r\n") << ok << 0 << Records{rec({"A", "T; U", "N", "J", "K"})};
    // Five fields by ";" already, so nothing is unquoted: the second field keeps its outer quotes
    // and the doubled one.
    QTest::newRow("five fields by \";\": quotes kept")
        << QByteArray("\"A\";\"B\"\"\";C;D;E\r\n") << ok << 0 << Records{rec({"\"A\"", "\"B\"\"\"", "C", "D", "E"})};
    // A column of notes after the five: the quoted reading's first five.
    QTest::newRow("a quoted \";\" and a notes column")
        << QByteArray("\"A;B\";T;1;1990;S;note\r\n") << ok << 0 << Records{rec({"A;B", "T", "1", "1990", "S"})};
    QTest::newRow("a quoted \";\", then two fields more")
        << QByteArray("\"A;B\";C;D;E;F;G\r\n") << ok << 0 << Records{rec({"A;B", "C", "D", "E", "F"})};
    // The plain cut gives eight fields with "E and F" apart. The quoted reading gives six, and its
    // fifth is E;F.
    QTest::newRow("a quoted \";\" in the fifth field, the notes quoted with \";\" too")
        << QByteArray("A;B;C;D;\"E;F\";\"n;o\"\r\n") << ok << 0 << Records{rec({"A", "B", "C", "D", "E;F"})};
    QTest::newRow("notes after the export's \"-\"")
        << QByteArray("A;\"T; U\";N;J;K;-;Notiz\r\n") << ok << 0 << Records{rec({"A", "T; U", "N", "J", "K"})};
    // The open quote comes after the fifth field, so it does not spoil the quoted reading of the
    // first five. An open quote in the first field, tested further down, does.
    QTest::newRow("a quoted \";\", the notes with a quote not closed")
        << QByteArray("\"A;B\";C;D;E;F;\"Notiz\r\n") << ok << 0 << Records{rec({"A;B", "C", "D", "E", "F"})};
    // Both readings give five alike but for the quotes: the quotes stay.
    QTest::newRow("quoted without \";\", and a notes column: cut at every \";\"")
        << QByteArray("\"A\";\"B\";C;D;E;F\r\n") << ok << 0 << Records{rec({"\"A\"", "\"B\"", "C", "D", "E"})};
    QTest::newRow("a quoted \";\" only in the notes: cut at every \";\"")
        << QByteArray("\"A\";B;C;D;E;\"n;o\"\r\n") << ok << 0 << Records{rec({"\"A\"", "B", "C", "D", "E"})};
    // The quote in F"A does not open the field, so it is an ordinary character there.
    QTest::newRow("a quote inside a field that is not quoted stays")
        << QByteArray("\"A;B\";C;D;E;F\"A\r\n") << ok << 0 << Records{rec({"A;B", "C", "D", "E", "F\"A"})};
    QTest::newRow("a quote not closed: cut at every \";\"")
        << QByteArray("\"A;B;C;D;E;F\r\n") << ok << 0 << Records{rec({"\"A", "B", "C", "D", "E"})};
    // An "x" after the closing quote breaks the quoted form. The six plain fields are used, and
    // the title starts in the middle of the quoted text.
    QTest::newRow("text after a closing quote: cut at every \";\"")
        << QByteArray("\"A;B\"x;C;D;E;F\r\n") << ok << 0 << Records{rec({"\"A", "B\"x", "C", "D", "E"})};
    // Codes a spreadsheet or an editor saves in.
    QTest::newRow("Windows-1252 that is UTF-8 by chance")
        << QByteArray("Spa\xdf\x85;\xdf\x93;\xc4\xa9;1999;S\r\n") << ok << 0
        << Records{rec({u"Spaß…"_qs, u"ß“"_qs, u"Ä©"_qs, "1999", "S"})};
    // Being valid UTF-8 does not settle the code: the bytes of the row above are valid UTF-8 too
    // and are still read as Windows-1252. These must come out as umlauts without a byte-order
    // mark.
    QTest::newRow("UTF-8 umlauts") << QByteArray("M\xc3\xbcller;\xc3\x84pfel;A-1;1990;\xc3\x9f\r\n") << ok << 0
                                   << Records{rec({u"Müller"_qs, u"Äpfel"_qs, "A-1", "1990", u"ß"_qs})};
    // The length is passed because the text holds zero bytes, and a plain char string would end at
    // the first of them.
    QTest::newRow("UTF-16 LE, as \"Unicode text\"")
        << QByteArray("\xff\xfeM\0\xfc\0;\0T\0;\0N\0;\0J\0;\0\xac\x20\r\0\n\0", 24) << ok << 0
        << Records{rec({u"Mü"_qs, "T", "N", "J", u"€"_qs})};
    // The mark \xfe\xff puts the high byte first, so "€" is \x20\xac here and \xac\x20 in the row
    // above.
    QTest::newRow("UTF-16 BE")
        << QByteArray("\xfe\xff\0M\0\xfc\0;\0T\0;\0N\0;\0J\0;\x20\xac\0\r\0\n", 24) << ok << 0
        << Records{rec({u"Mü"_qs, "T", "N", "J", u"€"_qs})};
    // No line is no catalogue: taken over, it would empty the data file.
    QTest::newRow("empty file") << QByteArray() << ImportStatus::NoLine << 0 << Records{};
    QTest::newRow("only a line end") << QByteArray("\r\n") << shortLine << 1 << Records{};

    // The header line comes out as the first record: the import does not recognise or skip it.
    QTest::newRow("spreadsheet sheet saved on Windows")
        << cp1252(windowsSheet) << ok << 0
        << Records{sheetHeader, sheetBrandner, sheetWeissgerber, sheetQuell, sheetZander, sheetHaberl};
    QTest::newRow("spreadsheet sheet saved on Linux")
        << cp1252(linuxSheet) << ok << 0
        << Records{sheetHeader, sheetBrandner, sheetWeissgerber, sheetQuell, sheetHaberl};

    Records full;
    for (int i = 1; i <= maxRecords; ++i)
        full.append(rec({u"Autor %1"_qs.arg(i), "Titel", u"A-%1"_qs.arg(i), "1990", "S"}));
    // Exactly maxRecords lines are still accepted; the next row adds one line.
    QTest::newRow("2000 lines") << numberedLines(maxRecords) << ok << 0 << full;
    // The failed line is the first one too many, 2001, and the 2000 good lines before it are not
    // handed out.
    QTest::newRow("2001 lines") << numberedLines(maxRecords + 1) << ImportStatus::TooManyLines
                                << maxRecords + 1 << Records{};
}

void TstExchange::readImport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ImportStatus, status);
    QFETCH(int, failedLine);
    QFETCH(Records, records);
    const ImportResult r = exchange::readImport(bytes);
    QCOMPARE(r.status, status);
    QCOMPARE(r.failedLine, failedLine);
    // Compared for the failing rows as well, where the list has to be empty.
    QCOMPARE(recordsOf(r.records), records);
}

void TstExchange::importTakesOver()
{
    fixtures::fillNumbered(*m, 5);
    m->setField(0, Titel, u"getippt"_qs);
    // A copy, taken before the import, to compare the row with afterwards.
    const Row fifth = m->row(5);
    // Sections 0 to 2 are the header and the first two books. section() leaves off the last
    // separator, so the line end is added again.
    fixtures::writeBytes(importFileName, cp1252(windowsSheet.section(u"\r\n"_qs, 0, 2) + u"\r\n"_qs));

    QCOMPARE(importFile(*m), ImportStatus::Ok);
    // QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(m->anzahl(), qint16(3));
    QCOMPARE(recordsOf({m->row(1), m->row(2), m->row(3)}),
             (Records{sheetHeader, sheetBrandner, sheetWeissgerber}));
    // Rows after the new last record and row 0 keep what they held.
    QCOMPARE(m->field(4, Autor), u"Autor 4"_qs);
    QVERIFY(m->row(5) == fifth);
    QCOMPARE(m->field(0, Titel), u"getippt"_qs);
}

// The sample shipped beside the program is one book a line from the first
// line on: a header line would become a book named "Autor".
void TstExchange::shippedSampleHasNoHeader()
{
    // The path is built from the source folder, because the tests look for relative names in the
    // current folder.
    QCOMPARE(importFile(*m, QStringLiteral(BIB_SOURCE_DIR "/demo/buchkart.csv")), ImportStatus::Ok);
    // Without this check an empty catalogue would pass, as the loop below would not run once.
    QVERIFY(m->anzahl() > 0);
    // A header line fails both patterns: "A-001" and "1987" match, "Buch-Nr" and "Jahr" do not.
    static const QRegularExpression number(QStringLiteral("^[A-Z]-\\d{3}$")), year(QStringLiteral("^\\d{4}$"));
    for (int r = 1; r <= m->anzahl(); ++r) {
        QVERIFY2(number.match(m->field(r, Nr)).hasMatch(), qPrintable(m->field(r, Nr)));
        QVERIFY2(year.match(m->field(r, Jahr)).hasMatch(), qPrintable(m->field(r, Jahr)));
    }
}

void TstExchange::importFailureLeavesState_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty with `folder`: nothing
    QTest::addColumn<bool>("folder");
    QTest::addColumn<ImportStatus>("status");
    QTest::newRow("missing file") << QByteArray() << false << ImportStatus::Missing;
    QTest::newRow("unreadable (a folder)") << QByteArray() << true << ImportStatus::Unreadable;
    // Two good lines stand before the short one, so an import that took lines over as it read them
    // would be caught.
    QTest::newRow("short last line") << QByteArray("A;B;C;D;E\r\nF;G;H;I;J\r\nK;L;M;N\r\n") << false
                                     << ImportStatus::ShortLine;
    QTest::newRow("2001 lines") << numberedLines(maxRecords + 1) << false << ImportStatus::TooManyLines;
    // By content this would be one line with enough empty fields to be accepted, so only its size,
    // one byte over the limit, can refuse it.
    QTest::newRow("larger than the limit") << QByteArray(maxImportBytes + 1, ';') << false
                                           << ImportStatus::TooLarge;
}

void TstExchange::importFailureLeavesState()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(ImportStatus, status);
    // A folder takes the place of the file for Unreadable, and for Missing nothing is created. In
    // the other cases the bytes are written.
    if (folder)
        QVERIFY(QDir().mkdir(importFileName));
    else if (status != ImportStatus::Missing)
        fixtures::writeBytes(importFileName, bytes);

    fixtures::fillNumbered(*m, 7);
    m->setField(0, Autor, u"getippt"_qs);
    // Row 8 lies just after the seven records. Row 0 and this one are filled so that a change
    // outside the records shows too.
    m->setField(8, Autor, u"alt"_qs);
    // The copy has to come after the last setField(), or the test's own changes would count as
    // differences.
    auto before = std::make_unique<Catalogue>(*m);

    QCOMPARE(importFile(*m), status);
    QVERIFY(sameState(*m, *before));
}

QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
