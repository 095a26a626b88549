// The shelf statistics counted from the shelf codes.

#include "catalogue/stats.h"
#include "support/fixtures.h"

#include <QTest>
#include <memory>

using catalogue::Kz;
using catalogue::Catalogue;
using catalogue::ShelfCounts;
using catalogue::countShelves;

// Checks the counts that countShelves takes from a catalogue's shelf codes. Each data row gives
// one code per record and five expected totals; the test builds a fresh catalogue from them,
// plants decoy codes just outside the records and compares all five totals at once.
class TestStats : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
};

void TestStats::counts_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QList<int>>("expected"); // records, station, large format, missing, present

    QTest::newRow("empty catalogue") << QStringList{} << QList<int>{0, 0, 0, 0, 0};
    // Station marks are counted by letter, not by record, so this total can exceed the number of
    // records.
    QTest::newRow("S, T and U add three") << QStringList{u"STU"_qs} << QList<int>{1, 3, 0, 0, 1};
    QTest::newRow("S twice adds one") << QStringList{u"SS"_qs} << QList<int>{1, 1, 0, 0, 1};
    QTest::newRow("S and G in either order") << QStringList{u"SG"_qs, u"GS"_qs} << QList<int>{2, 2, 2, 0, 2};
    QTest::newRow("small letters count nothing but are present")
        << QStringList{u"s"_qs, u"g"_qs, u"tu"_qs} << QList<int>{3, 0, 0, 0, 3};
    QTest::newRow("a blank is present") << QStringList{u" "_qs} << QList<int>{1, 0, 0, 0, 1};
    // Ü is not taken for a U: only XSY adds to station and only 12G to large format.
    QTest::newRow("letters inside longer codes")
        << QStringList{u"XSY"_qs, u"12G"_qs, u"Ü"_qs} << QList<int>{3, 1, 1, 0, 3};
    // Station is S 1 + T 1 + SU 2 + UG 1 = 5; large format is G and UG; the three null strings are
    // missing, leaving 7 present.
    QTest::newRow("ten records, three without code")
        << QStringList{u"S"_qs, QString(), u"T"_qs, u"G"_qs, QString(), u"x"_qs, u" "_qs, u"SU"_qs,
                       QString(), u"UG"_qs}
        << QList<int>{10, 5, 2, 3, 7};
}

void TestStats::counts()
{
    QFETCH(QStringList, codes);
    QFETCH(QList<int>, expected);
    auto m = std::make_unique<Catalogue>();
    QList<QStringList> records;
    for (const QString &kz : codes)
        records.append({u"Autor"_qs, u"Titel"_qs, u"1"_qs, u"1990"_qs, kz});
    fixtures::setRecords(*m, records);
    // Row 0 and the row above the last record are no records: never counted.
    m->setField(0, Kz, u"STUG"_qs);
    // With no codes this is row 1, so the empty catalogue is tested with decoys too.
    m->setField(codes.size() + 1, Kz, u"STUG"_qs);

    const ShelfCounts c = countShelves(*m);
    QCOMPARE((QList<int>{c.records, c.station, c.largeFormat, c.missing, c.present}), expected);
}

QTEST_APPLESS_MAIN(TestStats)
#include "tst_stats.moc"
