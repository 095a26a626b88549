// The text search over all fields: what matches, and which row it goes to.

#include "catalogue/search.h"
#include "support/fixtures.h"

#include <QTest>
#include <memory>

using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::Row;
using catalogue::Titel;
using catalogue::fieldCount;
using catalogue::maxRecords;
using catalogue::recordMatches;

namespace {

// Record i of this list is expected in row i + 1, so the row numbers in findNext_data depend on
// this order. Rows 1 and 3 hold "märchen" in different letter cases, rows 4 and 7 are the ß and ss
// pair, row 5 is wholly empty, and row 6 has "19" only in its title. A record put in the middle
// shifts the expected rows after it.
const QList<QStringList> library{
    {u"Grimm, Jacob"_qs, u"Alte Märchen"_qs, u"B-019"_qs, u"1950"_qs, u"S"_qs},
    {u"Keller, Gottfried"_qs, u"Der grüne Heinrich"_qs, u"B-020"_qs, u"1854"_qs, QString()},
    {u"Unbekannt"_qs, u"MÄRCHEN AUS ALLER WELT"_qs, u"B-021"_qs, u"1875"_qs, u"G"_qs},
    {u"Straße, Anna"_qs, u"Élan vital"_qs, u"C-001"_qs, u"2001"_qs, u"T"_qs},
    {QString(), QString(), QString(), QString(), QString()},
    {u"Orwell, George"_qs, u"1984"_qs, u"C-002"_qs, u"2003"_qs, u"S"_qs},
    {u"Strasse, Paul"_qs, u"Wege"_qs, u"C-003"_qs, u"2010"_qs, QString()},
};

} // namespace

// The slots build on each other: searchForm is checked alone, then recordMatches on a single Row,
// then findNext on a whole Catalogue. The later ones pass their typed text through searchForm, so
// a fault there shows up in them too. QTest calls a slot once for each row of the _data slot with
// the same name.
class TestSearch : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void searchForm_data();
    void searchForm();
    void letterCases_data();
    void letterCases();
    void everyCharacterAsQtLowersIt();
    void eachFieldOnItsOwn_data();
    void eachFieldOnItsOwn();
    void findNext_data();
    void findNext();
    void startOutsideTable_data();
    void startOutsideTable();
};

void TestSearch::searchForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capitals and umlauts") << u"MÄRCHEN ÖL ÜBER"_qs << u"märchen öl über"_qs;
    QTest::newRow("accented capitals") << u"ÉÈÊÇÑÅ"_qs << u"éèêçñå"_qs;
    QTest::newRow("ß stays ß") << u"STRAßE"_qs << u"straße"_qs;
    // Leading and trailing blanks stay in the search text, so they count in a match.
    QTest::newRow("the rest unchanged") << u" 19-b. "_qs << u" 19-b. "_qs;
}

void TestSearch::searchForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(catalogue::searchForm(typed), expected);
}

// Letters whose small form is not simply the next code: the search must
// treat each exactly as the search text is made (QString::toLower).
void TestSearch::letterCases_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("ß is not ss") << u"Straße"_qs << u"STRASSE"_qs << false;
    QTest::newRow("ss is not ß") << u"STRASSE"_qs << u"straße"_qs << false;
    QTest::newRow("ß typed as ß") << u"STRAßE"_qs << u"Straße"_qs << true;
    QTest::newRow("capital ẞ is small ß") << u"GROẞ"_qs << u"groß"_qs << true;
    QTest::newRow("Ä is ä") << u"ÄRGER"_qs << u"ärger"_qs << true;
    QTest::newRow("Ä typed, ä stored") << u"märchen"_qs << u"MÄRCHEN"_qs << true;
    QTest::newRow("Ä is not A") << u"Ärger"_qs << u"arger"_qs << false;
    // İ becomes i and a combining dot above: two characters.
    QTest::newRow("İ typed as İ") << u"İstanbul"_qs << u"İSTANBUL"_qs << true;
    // The field's small form is i, U+0307, s, t and so on. The typed text needs the s directly
    // after the i, where the dot stands.
    QTest::newRow("İ is not plain i") << u"İstanbul"_qs << u"istanbul"_qs << false;
    QTest::newRow("plain i is not İ") << u"Istanbul"_qs << u"İstanbul"_qs << false;
    QTest::newRow("the i of İ alone") << u"İzmir"_qs << u"i"_qs << true;
    // The match begins at the second character that İ turns into, so a comparison going letter by
    // letter through the stored field would miss it.
    QTest::newRow("the dot of İ alone") << u"İzmir"_qs << u"\u0307z"_qs << true;
    // The small form is i, i, U+0307: the match ends in the middle of what İ becomes.
    QTest::newRow("I then İ holds ii") << u"Iİ"_qs << u"ii"_qs << true;
    QTest::newRow("İ after the match") << u"AİB"_qs << u"ai"_qs << true;
    // ILIK becomes "ilik" with plain i, while the stored ı is already small and keeps its own
    // code.
    QTest::newRow("dotless ı stays") << u"ılık"_qs << u"ILIK"_qs << false;
    // QString::toLower looks at each letter without its neighbours, so the last Σ becomes σ and
    // not the word-end form ς.
    QTest::newRow("Σ at a word's end is σ") << u"ΟΔΟΣ"_qs << u"οδοσ"_qs << true;
    QTest::newRow("final ς is not σ") << u"ΟΔΟΣ"_qs << u"οδος"_qs << false;
    // Case folding would find these; the small form does not.
    QTest::newRow("micro sign is not mu") << u"5 \u00B5g"_qs << u"5 \u03BCg"_qs << false;
    QTest::newRow("long s is not s") << u"Me\u017F\u017Fe"_qs << u"messe"_qs << false;
    QTest::newRow("stored ς is not σ") << u"οδος"_qs << u"ΟΔΟΣ"_qs << false;
    // The stored field is one unit long and the search text two. Ruling out a field because it is
    // shorter than the search text would lose this hit.
    QTest::newRow("İ alone is two small units") << u"İ"_qs << u"İ"_qs << true;
    QTest::newRow("Kelvin sign is k") << u"5 \u212A"_qs << u"5 k"_qs << true;
    // Each of these letters is a surrogate pair in UTF-16. Its small form is another pair, so the
    // two halves must be lowered together; the hit is the second pair.
    QTest::newRow("beyond 16 bits") << u"\U00010400\U00010401"_qs << u"\U00010401"_qs << true;
    QTest::newRow("a lone surrogate stays") << QString(QChar(0xD801)) + u"A"_qs << QString(QChar(0xD801)) + u"a"_qs << true;
}

void TestSearch::letterCases()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // The same text is put into each field in turn with the others empty, so a field left out of
    // the search fails here. Fields count from 1.
    for (int f = 1; f <= fieldCount; ++f) {
        Row row;
        row[f] = field;
        QCOMPARE(recordMatches(row, catalogue::searchForm(typed)), matches);
    }
}

// Every character of Unicode, as a field between two letters, is found by
// its own small form and by itself, exactly when the field's small form
// holds them.
void TestSearch::everyCharacterAsQtLowersIt()
{
    // Differences are counted rather than checked one by one, so a single message gives their
    // number and the first character concerned.
    int wrong = 0;
    QString first;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogate codes are not characters on their own; a lone one is covered in
        // letterCases_data.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t one[] = {c};
        const QString ch = QString::fromUcs4(one, 1);
        Row row;
        row[Titel] = u"A"_qs + ch + u"Z"_qs;
        const QString small = row[Titel].toLower();
        // These texts go to recordMatches as they are, without searchForm. For B the field is
        // "ABZ" and its small form "abz": "b", "ab" and "bz" must be found, while the capital "B"
        // must not, since only the field is lowered. The texts with a and z also check that the
        // match continues correctly into the neighbouring letters.
        for (const QString &typed : {ch.toLower(), ch, u"a"_qs + ch.toLower(), ch.toLower() + u"z"_qs}) {
            if (recordMatches(row, typed) != small.contains(typed)) {
                if (++wrong == 1)
                    first = QString::number(uint(c), 16);
            }
        }
    }
    QVERIFY2(wrong == 0, qPrintable(u"%1 searches differ, the first at U+%2"_qs.arg(wrong).arg(first)));
}

// A search text is found inside one field, never across two, and a short
// field is searched as it is, whatever longer field came before it.
void TestSearch::eachFieldOnItsOwn_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    // Joined together the two fields would read "grimmmärchen", which does hold "mmmä".
    QTest::newRow("not across two fields") << QStringList{u"Grimm"_qs, u"Märchen"_qs} << u"mmmä"_qs << false;
    // If both fields were lowered into one buffer and the old end were searched too, "ost" written
    // over "heinrichsen" would leave "ostnrichsen", which holds "ostn".
    QTest::newRow("a short field after a long one") << QStringList{u"Heinrichsen"_qs, u"Ost"_qs} << u"ostn"_qs << false;
    // The same with a field that grows: İİİİ becomes eight units, and "ab" written over them would
    // be followed by an i.
    QTest::newRow("after an İ field") << QStringList{u"İİİİ"_qs, u"ab"_qs} << u"abi"_qs << false;
    QTest::newRow("the last field") << QStringList{u"Heinrichsen"_qs, u"Ost"_qs, QString(), u"1999"_qs, u"ÄÖ"_qs} << u"äö"_qs << true;
    // The field has 1679 units and the hit starts at offset 1674, so it takes up the last five. A
    // search stopping one unit early would miss it.
    QTest::newRow("the end of a long field") << QStringList{QString(1675, u'X') + u"Ende"_qs} << u"xende"_qs << true;
}

void TestSearch::eachFieldOnItsOwn()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    Row row;
    for (qsizetype f = 0; f < fields.size(); ++f)
        row[int(f) + 1] = fields[f];
    QCOMPARE(recordMatches(row, catalogue::searchForm(typed)), matches);
    // The same through "Suchen", after a record with the longest field.
    auto m = std::make_unique<Catalogue>();
    // Row 1 holds nothing but ü and matches none of the typed texts. Starting from 0 the search
    // passes it first, so row 2 is tested right after a very long field.
    m->setField(1, Titel, QString(1675, u'ü'));
    m->setRow(2, row);
    m->setAnzahl(2);
    QCOMPARE(catalogue::findNext(*m, 0, catalogue::searchForm(typed)), matches ? 2 : 0);
}

void TestSearch::findNext_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("expected"); // 0: nothing found
    const int all = int(library.size());

    QTest::newRow("märchen from the start") << u"märchen"_qs << 0 << all << 1;
    QTest::newRow("märchen, next hit in capitals") << u"märchen"_qs << 1 << all << 3;
    QTest::newRow("märchen from the last hit wraps round") << u"märchen"_qs << 3 << all << 1;
    QTest::newRow("Märchen typed with a capital") << u"Märchen"_qs << 0 << all << 1;
    QTest::newRow("e märch inside a field") << u"e märch"_qs << 0 << all << 1;
    // The search goes from row 2 to the last row, then from row 1 up to the current record, which
    // is therefore tested last and can be found again.
    QTest::newRow("only the current record matches") << u"e märch"_qs << 1 << all << 1;
    QTest::newRow("19 in the book number and year") << u"19"_qs << 0 << all << 1;
    QTest::newRow("19 in the title") << u"19"_qs << 3 << all << 6;
    QTest::newRow("18 in the year") << u"18"_qs << 1 << all << 2;
    QTest::newRow("accented capital") << u"ÉLAN"_qs << 0 << all << 4;
    QTest::newRow("straße finds only ß") << u"straße"_qs << 4 << all << 4;
    QTest::newRow("strasse finds only ss") << u"STRASSE"_qs << 0 << all << 7;
    QTest::newRow("ss is not ß") << u"ss"_qs << 3 << all << 7;
    // Empty text matches a record with at least one filled field. Row 5 has none, so the search
    // from 4 goes on to row 6.
    QTest::newRow("empty text skips a wholly empty record") << QString() << 4 << all << 6;
    QTest::newRow("empty text from the start") << QString() << 0 << all << 1;
    QTest::newRow("blank must match") << u"grimm,jacob"_qs << 0 << all << 0;
    QTest::newRow("no match") << u"zauberberg"_qs << 2 << all << 0;
    QTest::newRow("lfd on the last record") << u"wege"_qs << all << all << 7;
    QTest::newRow("row 0 is never tested") << u"zeile null"_qs << 0 << all << 0;
    // With 7 records and lfd 10 nothing lies after lfd, so the search starts again at row 1 and
    // runs up to lfd itself, reaching the old text in row 9.
    QTest::newRow("rows above anzahl up to lfd") << u"stale"_qs << 10 << all << 9;
    // From row 2 the search covers 3 to 7 and then 1 to 2, so row 9 is not reached.
    QTest::newRow("rows above anzahl not from below") << u"stale"_qs << 2 << all << 0;
    // Row 0 is filled even here and would match the empty text, so the result 0 also shows that it
    // is left out.
    QTest::newRow("empty catalogue") << QString() << 0 << 0 << 0;
}

void TestSearch::findNext()
{
    QFETCH(QString, typed);
    QFETCH(int, start);
    QFETCH(int, anzahl);
    QFETCH(int, expected);
    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, library.mid(0, anzahl));
    // Rows 0 and 9 lie outside the records and hold texts that no record contains, so a hit on
    // them can only come from the range the search runs over.
    m->setField(0, Titel, u"Zeile null"_qs);
    m->setField(9, Autor, u"Stale, Copy"_qs);
    // The copy is taken after all rows are filled, so the comparison at the end shows that
    // searching changes no row.
    const auto before = std::make_unique<Catalogue>(*m);

    QCOMPARE(catalogue::findNext(*m, qint16(start), catalogue::searchForm(typed)), expected);
    QVERIFY(m->rows() == before->rows());
}

// lfd outside the table cannot come from the window, but the search must
// not read beyond the table when it does.
void TestSearch::startOutsideTable_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("below 0") << -5 << u"titel 1500"_qs << 1500;
    // This and 32767 are the ends of qint16: a step below the one or above the other does not fit
    // the type.
    QTest::newRow("smallest lfd") << -32768 << u"titel 1500"_qs << 1500;
    QTest::newRow("above 2000") << 2001 << u"titel 1500"_qs << 1500;
    QTest::newRow("largest lfd") << 32767 << u"titel 1500"_qs << 1500;
    // Without a hit the search goes through its whole range. Running up to lfd, as it does for
    // rows above anzahl, must here stop at the end of the table.
    QTest::newRow("largest lfd, no hit") << 32767 << u"zauberberg"_qs << 0;
}

void TestSearch::startOutsideTable()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, maxRecords);
    QCOMPARE(catalogue::findNext(*m, qint16(start), catalogue::searchForm(typed)), expected);
}

// The tests run without an application object. The moc file has to be included below because the
// Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
