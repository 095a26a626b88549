// Sorting by one field: the order of the keys, and where records with equal
// keys end up.

#include "catalogue/sort.h"
#include "support/fixtures.h"

#include <QRandomGenerator>
#include <QTest>
#include <memory>

using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::Titel;
using catalogue::fieldCount;
using catalogue::sortCatalogue;

namespace {

// The exchange procedure written out plainly, on the strings themselves:
// the order the program's sort must give exactly.
void exchangeSort(Catalogue &m, int feld)
{
    // Row a is compared with each later row and exchanged at once when its key is greater, so
    // after each pass row a holds the smallest key left. Equal keys are not exchanged with each
    // other, but an exchange with a third row can still turn their order round.
    for (int a = 1; a <= m.anzahl() - 1; ++a)
        for (int b = a + 1; b <= m.anzahl(); ++b)
            if (QString::compare(m.field(a, feld), m.field(b, feld)) > 0) {
                // A copy is needed, since the next line overwrites row a.
                const catalogue::Row was = m.row(a);
                m.setRow(a, m.row(b));
                m.setRow(b, was);
            }
}

// Rows 1 to n with the given keys in field `feld`; the other fields say
// which row the record started in.
void fillKeys(Catalogue &m, int feld, const QStringList &keys)
{
    for (int r = 1; r <= keys.size(); ++r) {
        for (int f = 1; f <= fieldCount; ++f)
            m.setField(r, f, u"row %1"_qs.arg(r));
        // This must follow the loop above, which also writes "row n" into the key field.
        m.setField(r, feld, keys[r - 1]);
    }
    m.setAnzahl(qint16(keys.size()));
}

} // namespace

// keyOrder checks short lists with orders worked out by hand, and sameOrderAsExchangeProcedure
// compares large random tables with exchangeSort above. Both also fix the order of records with
// equal keys, so a stable sort, which keeps such records as they were, would fail them.
class TestSort : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void keyOrder_data();
    void keyOrder();
    void sortAgainByAnotherField();
    void sameOrderAsExchangeProcedure_data();
    void sameOrderAsExchangeProcedure();
    void sortFieldNumber_data();
    void sortFieldNumber();
};

void TestSort::keyOrder_data()
{
    QTest::addColumn<int>("feld");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("startRows"); // the row each record started in, after the sort

    // Row 1 is exchanged with row 3, giving A, second B, first B. The two B are then equal and
    // stay, so the start rows are 3, 2, 1.
    QTest::newRow("B B A: the two B change places") << 1 << QStringList{u"B"_qs, u"B"_qs, u"A"_qs}
                                                    << QList<int>{3, 2, 1};
    // Here the first B is exchanged with the A in row 2 and is still ahead of the other B.
    QTest::newRow("B A B: the two B keep their order") << 1 << QStringList{u"B"_qs, u"A"_qs, u"B"_qs}
                                                       << QList<int>{2, 1, 3};
    // Compared as text, "10" is a leading part of "100", and both come before "9" because 1 is
    // less than 9.
    QTest::newRow("9 10 100 by Nr, as text") << 3 << QStringList{u"9"_qs, u"10"_qs, u"100"_qs}
                                             << QList<int>{2, 3, 1};
    // The order follows the character codes: Z is 5A, a is 61 and Ä is C4, so a capital comes
    // before every small letter from a to z and Ä after them.
    QTest::newRow("apfel Zweig Äpfel") << 1 << QStringList{u"apfel"_qs, u"Zweig"_qs, u"Äpfel"_qs}
                                       << QList<int>{2, 1, 3};
    QTest::newRow("capitals, small letters, then ß and umlauts")
        << 2 << QStringList{u"ä"_qs, u"a"_qs, u"Z"_qs, u"ß"_qs, u"z"_qs} << QList<int>{3, 2, 5, 4, 1};
    QTest::newRow("empty keys first") << 5 << QStringList{u"M"_qs, QString(), u"A"_qs, QString()}
                                      << QList<int>{2, 4, 3, 1};
    QTest::newRow("a leading part first")
        << 1 << QStringList{u"Müller"_qs, u"Müll"_qs, u"Müller-Lüdenscheidt"_qs} << QList<int>{2, 1, 3};
    // UTF-16 units: a character beyond U+FFFF (a surrogate pair, D83D...)
    // comes before U+E000 and U+FFFD.
    QTest::newRow("UTF-16 units, not code points")
        << 4 << QStringList{u"\uFFFD"_qs, u"\U0001F600"_qs, u"\uE000"_qs} << QList<int>{2, 3, 1};
    QTest::newRow("a single record") << 1 << QStringList{u"X"_qs} << QList<int>{1};
    QTest::newRow("empty catalogue") << 1 << QStringList{} << QList<int>{};
}

void TestSort::keyOrder()
{
    QFETCH(int, feld);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, startRows);
    auto m = std::make_unique<Catalogue>();
    fillKeys(*m, feld, keys);
    // The checks need a field that still holds "row n", so it must not be the sort field.
    const int other = feld == Autor ? Titel : Autor;
    // Rows 0 and anzahl + 1 border the sorted range. If the sort took them in, these texts would
    // move among the keys.
    m->setField(0, feld, u"zero"_qs);
    m->setField(keys.size() + 1, feld, u"AAA stale"_qs);

    sortCatalogue(*m, feld);
    // Start rows count from 1 and the lists from 0, hence the two subtractions. For B B A, r = 1
    // gives start row 3, so row 1 must hold keys[2], "A", and "row 3" in the other field. That
    // second check shows the whole record moved and not only its key.
    for (int r = 1; r <= startRows.size(); ++r) {
        QCOMPARE(m->field(r, feld), keys[startRows[r - 1] - 1]);
        QCOMPARE(m->field(r, other), u"row %1"_qs.arg(startRows[r - 1]));
    }
    QCOMPARE(m->field(0, feld), u"zero"_qs);
    QCOMPARE(m->field(keys.size() + 1, feld), u"AAA stale"_qs);
    QCOMPARE(int(m->anzahl()), int(keys.size()));
}

// Rows (Autor, Nr) of (X, 2), (X, 1), (A, 3): by Nr, again by Nr, then by Autor.
void TestSort::sortAgainByAnotherField()
{
    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, {{u"X"_qs, u"T2"_qs, u"2"_qs}, {u"X"_qs, u"T1"_qs, u"1"_qs},
                              {u"A"_qs, u"T3"_qs, u"3"_qs}});
    // Author, number and title are joined into one text per row, so a record whose fields were
    // separated would show.
    auto nrs = [&] {
        QStringList out;
        for (int r = 1; r <= m->anzahl(); ++r)
            out << m->field(r, Autor) + m->field(r, Nr) + m->field(r, Titel);
        return out;
    };
    sortCatalogue(*m, Nr);
    QCOMPARE(nrs(), (QStringList{u"X1T1"_qs, u"X2T2"_qs, u"A3T3"_qs}));
    // Sorting rows already in order must leave them alone.
    sortCatalogue(*m, Nr);
    QCOMPARE(nrs(), (QStringList{u"X1T1"_qs, u"X2T2"_qs, u"A3T3"_qs}));
    // From X1, X2, A3 the first row is exchanged with the third, giving A3, X2, X1: the two X
    // records change places although their keys are equal.
    sortCatalogue(*m, Autor);
    QCOMPARE(nrs(), (QStringList{u"A3T3"_qs, u"X2T2"_qs, u"X1T1"_qs}));
}

void TestSort::sameOrderAsExchangeProcedure_data()
{
    QTest::addColumn<int>("records");
    // This is the size of the vocabulary and so only an upper limit: the same key can be drawn
    // twice.
    QTest::addColumn<int>("distinctKeys");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("two records") << 2 << 2 << 1u;
    QTest::newRow("few keys, many equal") << 40 << 3 << 2u;
    QTest::newRow("some equal") << 300 << 60 << 3u;
    // For 2000 rows exchangeSort makes 1999 * 2000 / 2 = 1,999,000 comparisons.
    QTest::newRow("full table, many equal") << 2000 << 25 << 4u;
    QTest::newRow("full table, mostly distinct") << 2000 << 5000 << 5u;
}

void TestSort::sameOrderAsExchangeProcedure()
{
    QFETCH(int, records);
    QFETCH(int, distinctKeys);
    QFETCH(quint32, seed);
    const QStringList pieces{QString(), u"A"_qs, u"a"_qs, u"Ä"_qs, u"ß"_qs, u"10"_qs, u"9"_qs, u" "_qs,
                             u"Z"_qs, u"é"_qs, u"\U0001F600"_qs, u"\uFFFD"_qs};
    // The seed is fixed for each data row, so a failure can be repeated with the same keys.
    QRandomGenerator rng(seed);
    QStringList vocabulary;
    for (int k = 0; k < distinctKeys; ++k) {
        QString key;
        // bounded(4) gives 0 to 3, so a key has up to three pieces and can be empty.
        for (int len = rng.bounded(4); len > 0; --len)
            key += pieces[rng.bounded(int(pieces.size()))];
        vocabulary << key;
    }
    QStringList keys;
    for (int r = 0; r < records; ++r)
        keys << vocabulary[rng.bounded(int(vocabulary.size()))];

    auto m = std::make_unique<Catalogue>();
    fillKeys(*m, Jahr, keys);
    // Copied before either sort runs, so both start from the same order.
    auto expected = std::make_unique<Catalogue>(*m);
    exchangeSort(*expected, Jahr);
    sortCatalogue(*m, Jahr);
    // Autor holds the start row, so a failure names the records that differ. The comparison of all
    // rows after the loop also covers the other fields and the rows outside the records.
    for (int r = 1; r <= records; ++r)
        QCOMPARE(m->field(r, Autor), expected->field(r, Autor));
    QVERIFY(m->rows() == expected->rows());
}

void TestSort::sortFieldNumber_data()
{
    QTest::addColumn<int>("sortFeld");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing chosen") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("5") << 5 << 5;
    // Numbers outside 1 to 5 fall back to field 1, as 0 does when nothing is chosen.
    QTest::newRow("6") << 6 << 1;
    QTest::newRow("-1") << -1 << 1;
}

void TestSort::sortFieldNumber()
{
    QFETCH(int, sortFeld);
    QFETCH(int, expected);
    QCOMPARE(catalogue::sortFieldNumber(sortFeld), expected);
}

QTEST_APPLESS_MAIN(TestSort)
#include "tst_sort.moc"
