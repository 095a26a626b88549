// Stepping through the records, adding and deleting them, reading the
// running number and the line breaks typed into a field, without a window.

#include "catalogue/records.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTest>
#include <memory>

using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::Row;
using catalogue::Titel;
using catalogue::addRecord;
using catalogue::deleteCurrentRecord;
using catalogue::hasCurrentRecord;
using catalogue::maxRecords;
using catalogue::noRow;
using catalogue::stepBack;
using catalogue::stepForward;

// Runs the record operations on a catalogue in memory and checks the table, the count and the
// current row they leave. Records stand in rows 1 to anzahl(); row 0 takes what is typed while no
// record is current, and rows above the count may hold leftovers. The current row is not part of
// the catalogue: the caller keeps it as a qint16, which stepping, adding and deleting change in
// place. Tests that expect something to stay put copy the catalogue first and compare with the
// copy. The number and line break tests need no catalogue at all.
class TestRecords : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void stepping_data();
    void stepping();
    void deletion_data();
    void deletion();
    void noCurrentRecordToDelete_data();
    void noCurrentRecordToDelete();
    void newRecordBlanksStaleRow();
    void newRecordRefusedWhenFull();
    void revision_data();
    void revision();
    void runningNumber_data();
    void runningNumber();
    void typedLine_data();
    void typedLine();
};

void TestRecords::stepping_data()
{
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");

    QTest::newRow("Vorwärts in the middle") << 3 << 2 << true << 3;
    QTest::newRow("Zurück in the middle") << 3 << 2 << false << 1;
    // Stepping goes round: past the last record comes record 1, and before record 1 comes the
    // last.
    QTest::newRow("Vorwärts on the last record") << 3 << 3 << true << 1;
    QTest::newRow("Zurück on record 1") << 3 << 1 << false << 3;
    // From row 0 both directions land on a record, forward on the first and back on the last.
    QTest::newRow("Vorwärts with no record current") << 3 << 0 << true << 1;
    QTest::newRow("Zurück with no record current") << 3 << 0 << false << 3;
    // With nothing to step to, the current row stays 0.
    QTest::newRow("Vorwärts with no records") << 0 << 0 << true << 0;
    QTest::newRow("Zurück with no records") << 0 << 0 << false << 0;
    QTest::newRow("Vorwärts above the last record") << 3 << 7 << true << 1;
    // The two directions treat a row above the count differently: forward from 7 goes to record 1,
    // while back just takes one off and gives 6, although there are only three records.
    QTest::newRow("Zurück above the last record") << 3 << 7 << false << 6;
    QTest::newRow("Zurück from row 2000") << 3 << 2000 << false << 1999;
    QTest::newRow("Vorwärts on record 2000") << 2000 << 2000 << true << 1;
    QTest::newRow("Zurück on record 1 of 2000") << 2000 << 1 << false << 2000;
}

void TestRecords::stepping()
{
    QFETCH(int, anzahl);
    QFETCH(int, start);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, anzahl);
    // The step functions change a qint16 in place, while the columns are int, the type QFETCH has
    // to name exactly.
    qint16 lfd = qint16(start);
    forward ? stepForward(*m, lfd) : stepBack(*m, lfd);
    QCOMPARE(int(lfd), expected);
    QCOMPARE(int(m->anzahl()), anzahl);
}

void TestRecords::deletion_data()
{
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("rowsAfter"); // former row now in rows 1, 2, ...

    // The row that held the last record keeps a copy of it.
    QTest::newRow("record 2 of 4") << 4 << 2 << QList<int>{1, 3, 4, 4};
    // Rows behind the deleted one move up by one: row 1 gets the former row 2, row 2 the former
    // row 3, and row 3 keeps what it had.
    QTest::newRow("record 1 of 3") << 3 << 1 << QList<int>{2, 3, 3};
    QTest::newRow("the last record moves nothing") << 4 << 4 << QList<int>{1, 2, 3, 4};
    QTest::newRow("the only record") << 1 << 1 << QList<int>{1};
    // Only the first three rows are listed; deletion() checks the former last row, 2000,
    // separately.
    QTest::newRow("record 1 of 2000") << 2000 << 1 << QList<int>{2, 3, 4};
}

void TestRecords::deletion()
{
    QFETCH(int, anzahl);
    QFETCH(int, current);
    QFETCH(QList<int>, rowsAfter);
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, anzahl);
    const auto before = std::make_unique<Catalogue>(*m);
    // Typed after the copy was taken, so row 0 now differs from the copy and is checked by its
    // text below. Deleting must not touch it.
    m->setField(0, Autor, u"typed while no record was current"_qs);
    qint16 lfd = qint16(current);

    QVERIFY(hasCurrentRecord(*m, lfd));
    deleteCurrentRecord(*m, lfd);
    QCOMPARE(int(m->anzahl()), anzahl - 1);
    // After a deletion no record is current, even where another one moved into the row.
    QCOMPARE(int(lfd), 0);
    for (int r = 1; r <= rowsAfter.size(); ++r)
        QCOMPARE(m->row(r), before->row(rowsAfter[r - 1]));
    // The former last row now lies above the count, yet its texts stay until a new record takes
    // the row.
    QCOMPARE(m->row(anzahl), before->row(anzahl));
    QCOMPARE(m->field(0, Autor), u"typed while no record was current"_qs);
    // In a full table there is no row behind the last record to look at.
    if (anzahl < maxRecords)
        QCOMPARE(m->row(anzahl + 1), Row());
}

void TestRecords::noCurrentRecordToDelete_data()
{
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("current");
    QTest::newRow("no record current") << 3 << 0;
    QTest::newRow("row above the last record") << 3 << 4;
    QTest::newRow("row 2000 of three records") << 3 << 2000;
    QTest::newRow("empty catalogue") << 0 << 0;
}

void TestRecords::noCurrentRecordToDelete()
{
    QFETCH(int, anzahl);
    QFETCH(int, current);
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, anzahl);
    // Puts text where a mistaken deletion would strike, and before the copy is taken, so the
    // comparison of all rows covers it.
    m->setField(current, Titel, u"not a record"_qs);
    qint16 lfd = qint16(current);
    const auto before = std::make_unique<Catalogue>(*m);

    QVERIFY(!hasCurrentRecord(*m, lfd));
    deleteCurrentRecord(*m, lfd);
    QCOMPARE(int(m->anzahl()), anzahl);
    QCOMPARE(int(lfd), current);
    QVERIFY(m->rows() == before->rows());
}

// Deleting the last of four records only lowers the count, so row 4 still holds "Autor 4". The
// next new record takes that very row and must start out blank.
void TestRecords::newRecordBlanksStaleRow()
{
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, 4);
    qint16 lfd = 4;
    deleteCurrentRecord(*m, lfd);
    // Makes sure the old text is really there; otherwise the blank row further down would prove
    // nothing.
    QCOMPARE(m->field(4, Autor), u"Autor 4"_qs);

    // Record 2 is current, yet the new record goes behind the last one, into row 4, and becomes
    // current itself.
    lfd = 2;
    QVERIFY(addRecord(*m, lfd));
    QCOMPARE(int(m->anzahl()), 4);
    QCOMPARE(int(lfd), 4);
    QCOMPARE(m->row(4), Row());
    QCOMPARE(m->field(3, Autor), u"Autor 3"_qs);
}

// A refused record shows in the return value alone: count, current row and all rows stay as they
// were.
void TestRecords::newRecordRefusedWhenFull()
{
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, maxRecords);
    qint16 lfd = 5;
    const auto before = std::make_unique<Catalogue>(*m);
    QVERIFY(!addRecord(*m, lfd));
    QCOMPARE(int(m->anzahl()), maxRecords);
    QCOMPARE(int(lfd), 5);
    QVERIFY(m->rows() == before->rows());
}

// What a save would write moves the revision on; what it would not write,
// or writes as it was, leaves it.
void TestRecords::revision_data()
{
    // The number picks the case in revision(), so the two lists have to be changed together.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("moves");
    QTest::newRow("a record's field") << 0 << true;
    QTest::newRow("a record's field, same text") << 1 << false;
    QTest::newRow("row 0") << 2 << false;
    QTest::newRow("a row above the last record") << 3 << false;
    QTest::newRow("a whole record") << 4 << true;
    QTest::newRow("a whole record, same texts") << 5 << false;
    QTest::newRow("the count") << 6 << true;
    QTest::newRow("the count, same number") << 7 << false;
    // Replacing the records counts as a change without comparing texts, unlike setting a field, a
    // row or the count.
    QTest::newRow("records replaced by the same") << 8 << true;
    QTest::newRow("a new record") << 9 << true;
    QTest::newRow("a record deleted") << 10 << true;
}

void TestRecords::revision()
{
    QFETCH(int, change);
    QFETCH(bool, moves);
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, 3);
    // Read only after filling, so that just the one change below can make a difference.
    const quint64 before = m->revision();
    qint16 lfd = 2;
    switch (change) {
    case 0: m->setField(2, Titel, u"Neu"_qs); break;
    case 1: m->setField(2, Titel, m->field(2, Titel)); break;
    case 2: m->setField(0, Titel, u"getippt"_qs); break;
    // Row 4 lies above the count of 3: its texts do change, but no save would write them.
    case 3: m->setRow(4, m->row(1)); break;
    case 4: m->setRow(2, m->row(1)); break;
    // The explicit Row makes a copy, so the row is not handed a reference to itself.
    case 5: m->setRow(2, Row(m->row(2))); break;
    case 6: m->setAnzahl(2); break;
    case 7: m->setAnzahl(3); break;
    case 8: m->replaceRecords({m->row(1), m->row(2), m->row(3)}); break;
    case 9: QVERIFY(addRecord(*m, lfd)); break;
    case 10: deleteCurrentRecord(*m, lfd); break;
    }
    QCOMPARE(m->revision() != before, moves);
}

void TestRecords::runningNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // A value streamed into a data row must have the column's exact type, so the constant is first
    // copied into an int.
    const int none = noRow;

    QTest::newRow("empty box counts as 0") << QString() << 0;
    QTest::newRow("digits 1 and 2") << u"12"_qs << 12;
    QTest::newRow("leading zeros") << u"0012"_qs << 12;
    QTest::newRow("blanks around it") << u" 7 "_qs << 7;
    QTest::newRow("plus sign") << u"+5"_qs << 5;
    QTest::newRow("last row of the table") << u"2000"_qs << 2000;
    // Reading the number does not check it against the table or the count; the limits are those of
    // 16 bits. Whether the row holds a record is for hasCurrentRecord() to say.
    QTest::newRow("beyond the table") << u"2001"_qs << 2001;
    QTest::newRow("negative") << u"-3"_qs << -3;
    QTest::newRow("largest 16-bit number") << u"32767"_qs << 32767;
    QTest::newRow("smallest 16-bit number") << u"-32768"_qs << -32768;
    QTest::newRow("one too large") << u"32768"_qs << none;
    QTest::newRow("one too small") << u"-32769"_qs << none;
    // Too long for a 64-bit integer as well; it has to be refused, not wrapped round to some row.
    QTest::newRow("many digits") << u"123456789012345678901234567890"_qs << none;
    QTest::newRow("letters") << u"abc"_qs << none;
    QTest::newRow("digits and letters") << u"12a"_qs << none;
    QTest::newRow("blank inside") << u"1 2"_qs << none;
    QTest::newRow("sign alone") << u"-"_qs << none;
    QTest::newRow("decimal point") << u"1.5"_qs << none;
    QTest::newRow("thousands separator") << u"1.000"_qs << none;
    // Unicode counts these as digits too, but only 0 to 9 are taken.
    QTest::newRow("full-width digits") << u"１２"_qs << none;
}

void TestRecords::runningNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(int(catalogue::runningNumber(text)), expected);
}

// Each row: the field's text before and after an edit, the cursor after it,
// and what the field then holds and where its cursor stands.
void TestRecords::typedLine_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("keptCursor");
    QTest::newRow("a letter, no break") << u"Abc"_qs << u"Abxc"_qs << 3 << u"Abxc"_qs << 3;
    // CR LF becomes a single blank, so the text is one shorter and the cursor behind the x moves
    // from 4 to 3.
    QTest::newRow("pasted CR LF") << u"AB"_qs << u"A\r\nxB"_qs << 4 << u"A xB"_qs << 3;
    QTest::newRow("a letter typed after a kept LF") << u"Au\ntor"_qs << u"Au\ntorx"_qs << 7
                                                   << u"Au\ntorx"_qs << 7;
    QTest::newRow("a letter typed before a kept LF") << u"Au\ntor"_qs << u"xAu\ntor"_qs << 1
                                                    << u"xAu\ntor"_qs << 1;
    // The texts alone cannot tell which LF is new. The cursor at 3 can: the pasted one is right
    // before it, so that one becomes a blank and the first LF stays.
    QTest::newRow("pasted LF beside a kept LF") << u"a\nb"_qs << u"a\n\nb"_qs << 3 << u"a\n b"_qs << 3;
    // Each break becomes one blank, and U+0085 followed by CR is no pair, hence two blanks before
    // the w.
    QTest::newRow("pasted breaks of every kind") << u""_qs << u"x\u2028y\u2029z\u0085\rw"_qs << 8
                                                << u"x y z  w"_qs << 8;
    QTest::newRow("a selection replaced by a break") << u"Hans Meier"_qs << u"Hans\nMeier"_qs << 5
                                                    << u"Hans Meier"_qs << 5;
    // The cursor stands behind the first CR LF. Only the pair before it shortens its position,
    // from 3 to 2, though the text loses two characters.
    QTest::newRow("cursor inside the pasted text") << u"AB"_qs << u"A\r\n\r\nB"_qs << 3
                                                  << u"A  B"_qs << 2;
    // Nothing of the old text is left, so its LF does not excuse the new break.
    QTest::newRow("everything replaced") << u"Au\ntor"_qs << u"neu\r\n"_qs << 5 << u"neu "_qs << 4;
    QTest::newRow("a deletion keeps the other break") << u"a\nbc"_qs << u"a\nb"_qs << 3 << u"a\nb"_qs << 3;
}

void TestRecords::typedLine()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(QString, kept);
    QFETCH(int, keptCursor);
    // The call moves the cursor through the pointer, so the cursor is compared in a statement of
    // its own afterwards.
    QCOMPARE(catalogue::typedLine(before, after, &cursor), kept);
    QCOMPARE(cursor, keptCursor);
}

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
