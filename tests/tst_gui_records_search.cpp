// Searching and sorting through the main window: the search box, "Suchen",
// the five option buttons and "Sortieren".

#include "catalogue/datafile.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Nr;
using catalogue::Titel;
using catalogue::dataFileName;
using mainwindow::FrmBiblio;

namespace {

const QList<QStringList> books{
    {u"Grimm, Jacob"_qs, u"Alte Märchen"_qs, u"B-019"_qs, u"1950"_qs, u"S"_qs},
    {u"Keller, Gottfried"_qs, u"Der grüne Heinrich"_qs, u"B-020"_qs, u"1854"_qs, QString()},
    {u"Unbekannt"_qs, u"MÄRCHEN AUS ALLER WELT"_qs, u"B-021"_qs, u"1875"_qs, u"G"_qs},
    {u"Straße, Anna"_qs, u"Élan vital"_qs, u"C-001"_qs, u"2001"_qs, u"T"_qs},
};

// The five options of the sort, in the order of the fields.
QList<QRadioButton *> options(const FrmBiblio &w)
{
    return {w.ui.optAutor, w.ui.optTitel, w.ui.optNr, w.ui.optJahr, w.ui.optKz};
}

} // namespace

class TestGuiSearchSort : public GuiTest {
    Q_OBJECT
private slots:
    void searchTextKeptInLowerCase();
    void searchButton_data();
    void searchButton();
    void optionButtons();
    void sortBeforeAnyOption();
    void sortTwiceWithOptions();

private:
};

void TestGuiSearchSort::searchTextKeptInLowerCase()
{
    Program win(books);
    QCOMPARE(win.w.forTests().browsing.suchText, QString());
    win.w.ui.txtSuchen->setText(u"Alte MÄR"_qs);
    QCOMPARE(win.w.forTests().browsing.suchText, u"alte mär"_qs);
    QTest::keyClicks(win.w.ui.txtSuchen, u"C"_qs);
    QCOMPARE(win.w.forTests().browsing.suchText, u"alte märc"_qs);
    QTest::sendKeyEvent(QTest::KeyAction::Click, win.w.ui.txtSuchen, Qt::Key_unknown, u"ẞ"_qs, Qt::NoModifier);
    QCOMPARE(win.w.forTests().browsing.suchText, u"alte märcß"_qs);
    QTest::keyClick(win.w.ui.txtSuchen, Qt::Key_Backspace);
    QCOMPARE(win.w.forTests().browsing.suchText, u"alte märc"_qs);
    win.w.ui.txtSuchen->clear();
    QCOMPARE(win.w.forTests().browsing.suchText, QString());
    // Typing searches nothing.
    QCOMPARE(int(win.w.forTests().browsing.lfd), 0);
    QCOMPARE(win.shown(), QStringList(5));
}

void TestGuiSearchSort::searchButton_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected"); // 0: nothing found
    // Which record a search finds is tried row by row in tst_search; here a
    // hit, a hit on the record shown, and a miss.
    QTest::newRow("first hit after start") << 0 << u"Märchen"_qs << 1;
    QTest::newRow("only the current record matches") << 4 << u"STRAßE"_qs << 4;
    QTest::newRow("no match") << 2 << u"zauberberg"_qs << 0;
}

// What was typed into the edit fields goes into the record it was typed
// into before the search; a hit then shows the record found, a miss leaves
// everything, so "Vorwärts" stores the typing there again.
void TestGuiSearchSort::searchButton()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    Program win(books);
    if (start != 0)
        win.goTo(start);
    win.w.ui.txtSuchen->setText(typed);
    win.w.ui.adrJahr->setText(u"getippt"_qs);
    const QStringList shownBefore = win.shown();
    BoxAnswerer boxes;
    win.click(win.w.ui.cmdSuchen);
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(win.m->field(start, Jahr), u"getippt"_qs);

    if (expected > 0) {
        QCOMPARE(int(win.w.forTests().browsing.lfd), expected);
        QCOMPARE(win.w.ui.adrLfd->text(), QString::number(expected));
        QCOMPARE(win.w.ui.mAnzahl->text(), u"4"_qs);
        QCOMPARE(win.shown(), win.row(expected));
        if (expected != start)
            QCOMPARE(win.shown(), books[expected - 1]);
    } else {
        QCOMPARE(int(win.w.forTests().browsing.lfd), start);
        QCOMPARE(win.w.ui.adrLfd->text(), QString::number(start));
        QCOMPARE(win.shown(), shownBefore);
        win.click(win.w.ui.cmdVor);
        QCOMPARE(win.m->field(start, Jahr), u"getippt"_qs);
        QCOMPARE(int(win.w.forTests().browsing.lfd), start + 1);
    }
}

// One group without captions, none chosen at start; a click only notes the
// field.
void TestGuiSearchSort::optionButtons()
{
    Program win(books);
    win.goTo(2);
    win.w.ui.adrTitel->setText(u"getippt"_qs);
    for (QRadioButton *o : options(win.w)) {
        QCOMPARE(o->text(), QString());
        QVERIFY(!o->isChecked());
    }
    for (int feld : {3, 1, 5, 2, 4}) {
        win.click(options(win.w)[feld - 1]);
        QCOMPARE(win.w.forTests().browsing.sortFeld, feld);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(options(win.w)[i - 1]->isChecked(), i == feld);
    }
    QCOMPARE(int(win.w.forTests().browsing.lfd), 2);
    QCOMPARE(win.w.ui.adrTitel->text(), u"getippt"_qs);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(win.row(r), books[r - 1]);
}

// Without an option chosen the sort goes by Autor; row 0 is shown afterwards,
// with what was typed into it earlier. What was typed into the record shown
// goes into it before the rows move.
void TestGuiSearchSort::sortBeforeAnyOption()
{
    const QList<QStringList> authors{
        {u"apfel"_qs, u"T1"_qs, u"1"_qs}, {u"Zweig"_qs, u"T2"_qs, u"2"_qs}, {u"Äpfel"_qs, u"T3"_qs, u"3"_qs}};
    Program win(authors);
    const QByteArray file = readBytes(dataFileName);
    win.w.ui.adrAutor->setText(u"Entwurf"_qs);
    win.click(win.w.ui.cmdVor);
    win.w.ui.adrTitel->setText(u"bewahrt"_qs);
    win.click(win.w.ui.cmdSortierNr);

    QCOMPARE(win.w.forTests().browsing.sortFeld, 1);
    for (QRadioButton *o : options(win.w))
        QVERIFY(!o->isChecked());
    QCOMPARE(win.row(1), (QStringList{u"Zweig"_qs, u"T2"_qs, u"2"_qs, QString(), QString()}));
    QCOMPARE(win.row(2), (QStringList{u"apfel"_qs, u"bewahrt"_qs, u"1"_qs, QString(), QString()}));
    QCOMPARE(win.row(3), (QStringList{u"Äpfel"_qs, u"T3"_qs, u"3"_qs, QString(), QString()}));
    QCOMPARE(int(win.w.forTests().browsing.lfd), 0);
    QCOMPARE(win.w.ui.adrLfd->text(), u"0"_qs);
    QCOMPARE(win.shown(), (QStringList{u"Entwurf"_qs, QString(), QString(), QString(), QString()}));
    QCOMPARE(readBytes(dataFileName), file);
}

// (X, 2), (X, 1), (A, 3) by Buch-Nr, then by Autor: the two X records end up
// out of book-number order.
void TestGuiSearchSort::sortTwiceWithOptions()
{
    Program win({{u"X"_qs, u"erstes"_qs, u"2"_qs}, {u"X"_qs, u"zweites"_qs, u"1"_qs},
                {u"A"_qs, u"drittes"_qs, u"3"_qs}});
    auto order = [&] {
        QStringList out;
        for (int r = 1; r <= win.m->anzahl(); ++r)
            out << win.m->field(r, Autor) + win.m->field(r, Nr);
        return out;
    };
    win.click(win.w.ui.optNr);
    win.click(win.w.ui.cmdSortierNr);
    QCOMPARE(order(), (QStringList{u"X1"_qs, u"X2"_qs, u"A3"_qs}));
    QCOMPARE(win.m->field(1, Titel), u"zweites"_qs);
    win.click(win.w.ui.optAutor);
    win.click(win.w.ui.cmdSortierNr);
    QCOMPARE(order(), (QStringList{u"A3"_qs, u"X2"_qs, u"X1"_qs}));
    QCOMPARE(win.m->field(3, Titel), u"zweites"_qs);
    QCOMPARE(win.w.ui.adrLfd->text(), u"0"_qs);
    QCOMPARE(win.shown(), QStringList(5));
}

QTEST_MAIN(TestGuiSearchSort)
#include "tst_gui_records_search.moc"
