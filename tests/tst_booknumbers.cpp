// The two book-number reports, byte for byte, and the number rule of the
// gap test.

#include "reports/booknumbers.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <memory>

using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::gapListFileName;
using catalogue::maxRecords;
using catalogue::numberListFileName;

using namespace fixtures;

namespace {

// The date that report() hands to the print target. Both headers below spell it out again, so the
// three strings have to change together.
const QString fixedDate = QStringLiteral("03.05.2012");
const QString numberHeader = QStringLiteral("Alle bisher vergebenen Bibiliotheks-Nr.    Stand: 03.05.2012");
const QString gapHeader = QStringLiteral("Alle fehlenden Bibliotheks-Nr.    Stand: 03.05.2012");

// Holds two gaps, 002 to 005 in A and 003 to 009 in B, and a change of letter from A-007 to B-001
// that is no gap. Ten is also one more than a line of the number list takes, so the tenth number
// shows the line break.
const QStringList tenNumbers = {
    QStringLiteral("A-001"), QStringLiteral("A-002"), QStringLiteral("A-005"), QStringLiteral("A-006"),
    QStringLiteral("A-007"), QStringLiteral("B-001"), QStringLiteral("B-002"), QStringLiteral("B-003"),
    QStringLiteral("B-009"), QStringLiteral("B-010")};

// Lines as a file holds them: Windows-1252, CR LF after every line.
QByteArray fileOf(const QStringList &lines)
{
    // join() puts CR LF between lines, so the last line needs its own. An empty line in the list
    // comes out as a bare CR LF, which the gap report has before its count.
    return cp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Fills the catalogue with one record per number, in list order: the first number lands in row 1.
// The other four fields are constants, so two cases differ by their numbers alone.
void setNumbers(Catalogue &m, const QStringList &numbers)
{
    QList<QStringList> records;
    for (const QString &nr : numbers)
        records.append({QStringLiteral("Autor"), QStringLiteral("Titel"), nr, QStringLiteral("1990"),
                        QStringLiteral("S")});
    setRecords(m, records);
}

// Runs one of the print functions into a FileTarget and returns the encoded bytes without naming a
// file. The date has to be set before print runs, because it becomes part of the header line.
QByteArray report(const Catalogue &m, void (*print)(const Catalogue &, textio::PrintTarget &))
{
    textio::FileTarget file;
    file.today = [] { return fixedDate; };
    print(m, file);
    return file.bytes();
}

} // namespace

// Checks the reports at three levels: the parsing of a number, the printed bytes of both lists,
// and the files written from them. Most tests are table-driven: Qt Test calls the slot ending in
// _data first, then runs the test of the same name once per row. The print tests compare whole
// reports under a fixed date, while the file tests look for a piece of the report and for the list
// of records whose number lost a character.
class TestBookNumbers : public fixtures::FolderTest {
    Q_OBJECT
    std::unique_ptr<Catalogue> m;

private slots:
    // Qt Test calls this before each data row too, so a stale row or a changed author from one
    // case can't reach the next. This init stands in for the one of the base class, which
    // therefore has to be called by name.
    void init()
    {
        FolderTest::init();
        m = std::make_unique<Catalogue>();
    }

    // The rule these rows pin down: blanks, tabs and line feeds are skipped wherever they stand,
    // then the longest start that reads as a number counts, and text without such a start gives 0
    // instead of an error.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("leading zeros") << "001" << 1.0;
        QTest::newRow("digits then letter") << "12a" << 12.0;
        QTest::newRow("letter first") << "a12" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks anywhere") << " 1 2" << 12.0;
        QTest::newRow("tab and line feed") << "\t7\n3" << 73.0;
        // &H starts a hexadecimal number: 1F is 1 * 16 + 15 = 31.
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        QTest::newRow("hexadecimal small") << "&h1f" << 31.0;
        QTest::newRow("hex without digits") << "&HG" << 0.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // 17 in octal is 1 * 8 + 7 = 15. The 8 is no octal digit and ends the number, it does not
        // make the text invalid.
        QTest::newRow("octal stops at 8") << "&O178" << 15.0;
        // The ampersand needs its H or O. Without one the digits after it are not reached.
        QTest::newRow("ampersand alone") << "&17" << 0.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("decimal point") << "1.5" << 1.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("comma is no point") << "1,5" << 1.0;
        QTest::newRow("exponent") << "2E1" << 20.0;
        QTest::newRow("small exponent letter") << "2e1" << 20.0;
        QTest::newRow("exponent with sign") << "1E-1" << 0.1;
        // An E with no digits behind it is dropped and the 1 before it stays.
        QTest::newRow("exponent without digits") << "1E" << 1.0;
        QTest::newRow("exponent alone") << "E2" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE on doubles allows a tiny relative difference, which 0.1 may need. An expected 0
        // leaves no such room and is met by 0 alone.
        QCOMPARE(reports::leadingNumber(text), value);
    }

    // The number is cut out by position, not by looking for the hyphen: "A-12345" gives "123", and
    // a text of two characters leaves nothing, which counts as 0.
    void numberPart_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<double>("value");
        QTest::newRow("usual") << "A-007" << 7.0;
        QTest::newRow("only characters 3 to 5") << "A-12345" << 123.0;
        QTest::newRow("two characters") << "A1" << 0.0;
        QTest::newRow("three characters") << "A-9" << 9.0;
        QTest::newRow("blank inside") << "A- 12" << 12.0;
    }
    void numberPart()
    {
        QFETCH(QString, nr);
        QFETCH(double, value);
        QCOMPARE(reports::numberPart(nr), value);
    }

    // Numbers stand in nine columns, twelve characters apart: "A-001" is followed by seven blanks.
    // The last number of a line gets no blanks after it.
    void numberList_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("ten records") << tenNumbers
            << QStringList{QStringLiteral("A-001       A-002       A-005       A-006       A-007       "
                                          "B-001       B-002       B-003       B-009"),
                           QStringLiteral("B-010")};
        QTest::newRow("empty catalogue") << QStringList() << QStringList();
        // A full line ends with one CR LF. No empty line may follow when the count is an exact
        // multiple of nine.
        QTest::newRow("nine records fill one line") << tenNumbers.mid(0, 9)
            << QStringList{QStringLiteral("A-001       A-002       A-005       A-006       A-007       "
                                          "B-001       B-002       B-003       B-009")};
        QTest::newRow("twelve characters touch the next")
            << QStringList{QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("X"), QStringLiteral("Y")}
            << QStringList{QStringLiteral("ABCDEFGHIJKLX           Y")};
        // The first number ends at position 13, past the start of column two at 12. X therefore
        // moves to a new line but keeps its column, with twelve blanks before it.
        QTest::newRow("thirteen characters end the line")
            << QStringList{QStringLiteral("ABCDEFGHIJKLM"), QStringLiteral("X"), QStringLiteral("Y")}
            << QStringList{QStringLiteral("ABCDEFGHIJKLM"), QStringLiteral("            X           Y")};
        QTest::newRow("empty number leaves its column blank")
            << QStringList{QStringLiteral("A-001"), QString(), QStringLiteral("A-003")}
            << QStringList{QStringLiteral("A-001                   A-003")};
        QTest::newRow("umlaut") << QStringList{QStringLiteral("Ü-001")} << QStringList{QStringLiteral("Ü-001")};
    }
    void numberList()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, lines);
        setNumbers(*m, numbers);
        QCOMPARE(report(*m, reports::printNumberList), fileOf(QStringList{numberHeader} + lines));
    }

    // Neighbouring records are compared in catalogue order, unsorted. With the same first
    // character, a step in the number part other than 0 or 1 prints "nach" and the number before
    // the gap. A new first character, or the end of the catalogue, prints "ab" and the last number
    // of the group. The count at the end covers the "nach" lines and leaves out the "ab" lines.
    void gapList_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("staleRow"); // the row above anzahl
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("countLine");
        const QString none = QStringLiteral("eingetragen:  0 ");
        const QString one = QStringLiteral("eingetragen:  1 ");
        // 2 to 5 and 3 to 9 are the two gaps counted. A-007 and B-010 close their groups and add
        // nothing to the count.
        QTest::newRow("ten records") << tenNumbers << QString()
            << QStringList{QStringLiteral("    nach A-002"), QStringLiteral("ab A-007"),
                           QStringLiteral("    nach B-003"), QStringLiteral("ab B-010")}
            << QStringLiteral("eingetragen:  2 ");
        QTest::newRow("empty catalogue") << QStringList() << QString() << QStringList() << none;
        QTest::newRow("one record") << QStringList{QStringLiteral("A-001")} << QString()
            << QStringList{QStringLiteral("ab A-001")} << none;
        QTest::newRow("same number") << QStringList{QStringLiteral("A-004"), QStringLiteral("A-004")}
            << QString() << QStringList{QStringLiteral("ab A-004")} << none;
        QTest::newRow("next number") << QStringList{QStringLiteral("A-004"), QStringLiteral("A-005")}
            << QString() << QStringList{QStringLiteral("ab A-005")} << none;
        QTest::newRow("lower number") << QStringList{QStringLiteral("A-003"), QStringLiteral("A-002")}
            << QString() << QStringList{QStringLiteral("    nach A-003"), QStringLiteral("ab A-002")} << one;
        QTest::newRow("half a number above is a gap")
            << QStringList{QStringLiteral("A-1"), QStringLiteral("A-1.5")} << QString()
            << QStringList{QStringLiteral("    nach A-1"), QStringLiteral("ab A-1.5")} << one;
        QTest::newRow("small letter is another group")
            << QStringList{QStringLiteral("a-001"), QStringLiteral("A-002")} << QString()
            << QStringList{QStringLiteral("ab a-001"), QStringLiteral("ab A-002")} << none;
        // A1 and A2 have no third character, so both count as 0. The steps are then 0 to 0 and 0
        // to 1, and neither is a gap.
        QTest::newRow("short numbers count as 0")
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A-1")} << QString()
            << QStringList{QStringLiteral("ab A-1")} << none;
        QTest::newRow("short number then a gap")
            << QStringList{QStringLiteral("A1"), QStringLiteral("A-2")} << QString()
            << QStringList{QStringLiteral("    nach A1"), QStringLiteral("ab A-2")} << one;
        QTest::newRow("empty number before a number")
            << QStringList{QString(), QStringLiteral("A-001")} << QString()
            << QStringList{QStringLiteral("ab "), QStringLiteral("ab A-001")} << none;
        // An empty number in the last row gets no "ab" line of its own, unlike the empty first
        // number in the case above. A-001 still closes its group.
        QTest::newRow("empty number last") << QStringList{QStringLiteral("A-001"), QString()} << QString()
            << QStringList{QStringLiteral("ab A-001")} << none;
        QTest::newRow("hexadecimal number part")
            << QStringList{QStringLiteral("A-&H9"), QStringLiteral("A-010")} << QString()
            << QStringList{QStringLiteral("ab A-010")} << none;
        // If the report looked one row too far, A-003 would seem to follow A-002 and the closing
        // "ab A-002" would be missing.
        QTest::newRow("stale row above the last record is not read")
            << QStringList{QStringLiteral("A-001"), QStringLiteral("A-002")} << QStringLiteral("A-003")
            << QStringList{QStringLiteral("ab A-002")} << none;
    }
    void gapList()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, staleRow);
        QFETCH(QStringList, lines);
        QFETCH(QString, countLine);
        setNumbers(*m, numbers);
        // Has to come after setNumbers, since the row is found from the new count. It lies one
        // above the last record and does not belong to the catalogue.
        m->setField(m->anzahl() + 1, Nr, staleRow);
        QCOMPARE(report(*m, reports::printGapList),
                 fileOf(QStringList{gapHeader} + lines + QStringList{QString(), countLine}));
    }

    void fullCatalogue()
    {
        fillNumbered(*m, maxRecords);
        const QString numbers = QString::fromLatin1(report(*m, reports::printNumberList));
        QStringList lines = numbers.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString()); // after the last CR LF
        // One header and 223 lines of numbers: 222 full lines hold 222 * 9 = 1998 numbers, and the
        // last two share one more line.
        QCOMPARE(lines.size(), 1 + 223);
        QCOMPARE(lines.last(), QStringLiteral("A-1999      A-2000"));
        // Eight padded columns of twelve and a bare "A-009" make 101 characters.
        QCOMPARE(lines[1].size(), 12 * 8 + 5);

        // A-999 is followed by A-1000, whose number part "100" is lower.
        QCOMPARE(report(*m, reports::printGapList),
                 fileOf({gapHeader, QStringLiteral("    nach A-999"), QStringLiteral("ab A-2000"), QString(),
                         QStringLiteral("eingetragen:  1 ")}));
    }

    // The report files: written whole, and the records named whose book
    // number the file shows with "?" - those the report prints, and only
    // for their number.
    void reportFile_data()
    {
        QTest::addColumn<bool>("gapList");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QList<int>>("lossy");
        QTest::addColumn<QByteArray>("line");
        // The omega has no place in Windows-1252 and becomes "?", so record 2 is named. The euro
        // sign does have one, byte 80, so record 3 is not. The literal is split after \x80 because
        // the digits 03 would otherwise be read as part of the escape.
        QTest::newRow("number list, every number printed")
            << false << QStringList{u"A-001"_qs, u"\u03A9-002"_qs, u"A-\u20AC03"_qs} << u"Autor"_qs
            << QList<int>{2} << QByteArray("A-001       ?-002       A-\x80" "03\r\n");
        // The number parts 1, 2, 3 leave no gap, so the closing line for record 3 is the only one
        // with a number. Records 1 and 2 would lose their omega too, but are not printed.
        QTest::newRow("gap list, only the numbers with a line")
            << true << QStringList{u"\u03A9-001"_qs, u"\u03A9-002"_qs, u"\u03A9-003"_qs} << u"Autor"_qs
            << QList<int>{3} << QByteArray("\r\nab ?-003\r\n");
        QTest::newRow("gap list, a missing number")
            << true << QStringList{u"A-001"_qs, u"A\u03A9005"_qs} << u"Autor"_qs << QList<int>{2}
            << QByteArray("\r\n    nach A-001\r\nab A?005\r\n");
        // Both authors hold an omega, yet record 1 stays out of the list because its number is
        // written unchanged.
        QTest::newRow("authors the report does not print")
            << false << QStringList{u"A-001"_qs, u"\u03A9-002"_qs} << u"\u03A9mega"_qs << QList<int>{2}
            << QByteArray("\r\nA-001       ?-002\r\n");
    }
    void reportFile()
    {
        QFETCH(bool, gapList);
        QFETCH(QStringList, numbers);
        QFETCH(QString, author);
        QFETCH(QList<int>, lossy);
        QFETCH(QByteArray, line);
        setNumbers(*m, numbers);
        // Replaces the constant author that setNumbers stored, so it has to run after it. Records
        // count from 1.
        for (int r = 1; r <= m->anzahl(); ++r)
            m->setField(r, Autor, author);
        const QString name = gapList ? gapListFileName : numberListFileName;
        QList<int> named;
        const textio::WriteResult written =
            gapList ? reports::writeGapList(*m, name, &named) : reports::writeNumberList(*m, name, &named);
        QVERIFY(written);
        QCOMPARE(named, lossy);
        const QByteArray bytes = readBytes(name);
        // No date is fixed for the written file, so the test looks for the expected lines inside
        // the bytes and does not compare the whole.
        QVERIFY2(bytes.contains(line), bytes.constData());
        QVERIFY(bytes.startsWith(gapList ? "Alle fehlenden" : "Alle bisher"));
    }

    // A report that cannot be written names nothing and leaves the old file.
    void reportFileNotWritten()
    {
        setNumbers(*m, {u"\u03A9-001"_qs});
        // A folder under the report's name makes the write fail whatever rights the test runs
        // with. The omega in the number would put record 1 in the list if the write went through.
        QVERIFY(QDir().mkdir(u"bericht"_qs));
        QList<int> named;
        QVERIFY(!reports::writeNumberList(*m, u"bericht"_qs, &named));
        QVERIFY(named.isEmpty());
        QVERIFY(QFileInfo(u"bericht"_qs).isDir());
    }

    // The reports' date: the short date with the year in four digits.
    void dateItem_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "03.05.2012";
        // The US short format has the year as 12. Widening it must leave the order month, day and
        // the missing leading zeros as they are.
        QTest::newRow("US, two-digit year widened") << QLocale(QLocale::English, QLocale::UnitedStates)
                                                    << "5/3/2012";
        // QLocale::c() stands for a system with no language set. Its own date format is not used,
        // the German one takes its place.
        QTest::newRow("no language set: German") << QLocale::c() << "03.05.2012";
    }
    void dateItem()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        // Day 5 and month 3 would be swapped unnoticed if they were equal; here 3 May reads 03.05.
        // in German and 5/3 in US form.
        QCOMPARE(textio::shortDate(QDate(2012, 5, 3), textio::dateLocale(locale)), date);
    }
};

QTEST_GUILESS_MAIN(TestBookNumbers)
#include "tst_booknumbers.moc"
