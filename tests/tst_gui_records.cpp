// The statistics, browsing and editing commands as the librarian uses them:
// through the buttons of the main window and the real confirmation box.

#include "catalogue/datafile.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/recovery.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <algorithm>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::maxRecords;
using mainwindow::FrmBiblio;

namespace {

const QList<QStringList> fourBooks{
    {u"Brandner, Hedwig"_qs, u"Die Mühle am Kaltenbach"_qs, u"A-001"_qs, u"1987"_qs, u"STU"_qs},
    {u"Weißgerber, Anton"_qs, u"Alte Märchen"_qs, u"A-002"_qs, u"1952"_qs, u"SG"_qs},
    {u"Zander, Margarete"_qs, u"Der Gärtner"_qs, u"A-004"_qs, u"1978"_qs, QString()},
    {u"Öhler, Beate"_qs, u"Über den Berg"_qs, u"A-007"_qs, u"2004"_qs, u"s"_qs},
};

// The five counts of the statistics, as the window shows them.
QStringList statistics(const FrmBiblio &w)
{
    return {w.ui.mAnzahl->text(), w.ui.sAnzahl->text(), w.ui.gAnzahl->text(), w.ui.yAnzahl->text(), w.ui.xAnzahl->text()};
}

// The question names the book between the warning and the question.
QString deleteQuestion(const QString &book)
{
    return u"Achtung - Eintrag wird gelöscht!!!\n"_qs + book + u"\nAusführen?"_qs;
}
// Books whose every field is longer than its box, so that a field shows
// either the start of its text or its tail.
const QList<QStringList> longBooks{
    {u"Brandner-Kaltenbach, Hedwig Maria Theresia"_qs,
     u"Die Mühle am Kaltenbach, erzählt von Anton Weißgerber, mit Holzschnitten"_qs,
     u"A-001-Sonderband-Nachdruck"_qs, u"1987, zweite Auflage 1992"_qs, u"STU-Regal-Ost"_qs},
    {u"Weißgerber, Anton Friedrich Wilhelm Ludwig"_qs,
     u"Alte Märchen aus dem Quelltal, gesammelt und neu erzählt"_qs,
     u"A-002-Sonderband-Nachdruck"_qs, u"1952, dritte Auflage 1961"_qs, u"SG-Regal-West"_qs},
    {u"Zander-Öhler, Margarete Elisabeth Johanna"_qs,
     u"Der Gärtner vom Schloss Quellborn und seine vierzig Rosen"_qs,
     u"A-004-Sonderband-Nachdruck"_qs, u"1978, erste Auflage"_qs, u"S-Regal-Nord"_qs},
};

// With the four books: "Lfd Nr suchen" shows only records and the blank row 0.
const QString rangeWarning = u"Die laufende Nummer muss eine ganze Zahl von 0 bis 4 sein."_qs;

} // namespace

class TestGuiRecords : public GuiTest {
    Q_OBJECT
private slots:
    void statisticsAtStartAndOnBang();
    void stepping_data();
    void stepping();
    void newRecord();
    void newRecordWhenFull();
    void deleteConfirmed();
    void deleteRefused();
    void deleteQuestionNamesTheBook_data();
    void deleteQuestionNamesTheBook();
    void deleteWithoutCurrentRecord_data();
    void deleteWithoutCurrentRecord();
    void runningNumber_data();
    void runningNumber();
    void typedBookReachesFile_data();
    void typedBookReachesFile();
    void fieldsShowTheirStart_data();
    void fieldsShowTheirStart();

private:
};

// Counted at start and on "!", from the table only: a shelf code typed but
// not yet written back does not count, and "!" keeps the record shown.
void TestGuiRecords::statisticsAtStartAndOnBang()
{
    Program win(fourBooks);
    const QStringList atStart{u"4"_qs, u"4"_qs, u"1"_qs, u"1"_qs, u"3"_qs};
    QCOMPARE(statistics(win.w), atStart);

    win.goTo(3);
    win.w.ui.adrKz->setText(u"G"_qs);
    win.click(win.w.ui.cmdAkt);
    QCOMPARE(statistics(win.w), atStart);
    QCOMPARE(win.w.ui.adrKz->text(), u"G"_qs);
    QCOMPARE(win.w.ui.adrLfd->text(), u"3"_qs);

    win.click(win.w.ui.cmdVor);
    win.w.ui.adrAutor->setText(u"noch nicht zurückgeschrieben"_qs);
    win.click(win.w.ui.cmdAkt);
    QCOMPARE(statistics(win.w), (QStringList{u"4"_qs, u"4"_qs, u"2"_qs, u"0"_qs, u"4"_qs}));
    QCOMPARE(int(win.w.forTests().browsing.lfd), 4);
    QCOMPARE(win.w.ui.adrLfd->text(), u"4"_qs);
    QCOMPARE(win.w.ui.lblAnzahl->text(), u"4"_qs);
    QCOMPARE(win.w.ui.adrAutor->text(), u"noch nicht zurückgeschrieben"_qs);
    QCOMPARE(win.m->field(4, Autor), u"Öhler, Beate"_qs);
}

void TestGuiRecords::stepping_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");
    // Where a step leads is tried row by row in tst_records; here each
    // button once, and a step that has nowhere to go.
    QTest::newRow("Vorwärts on the last record") << 3 << 3 << true << 1;
    QTest::newRow("Zurück on record 1") << 3 << 1 << false << 3;
    QTest::newRow("Vorwärts with no records") << 0 << 0 << true << 0;
}

// The edit fields go into the row left, and the row stepped to is shown.
void TestGuiRecords::stepping()
{
    QFETCH(int, records);
    QFETCH(int, start);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    Program win(fourBooks.mid(0, records));
    if (start != 0)
        win.current(start);
    win.w.ui.adrJahr->setText(u"geändert"_qs);
    win.click(forward ? win.w.ui.cmdVor : win.w.ui.cmdzurueck);

    QCOMPARE(win.m->field(start, Jahr), u"geändert"_qs);
    QCOMPARE(int(win.w.forTests().browsing.lfd), expected);
    QCOMPARE(win.w.ui.adrLfd->text(), QString::number(expected));
    QCOMPARE(win.w.ui.mAnzahl->text(), QString::number(records));
    QCOMPARE(win.shown(), win.row(expected));
    if (expected >= 1 && expected <= records && expected != start)
        QCOMPARE(win.shown(), fourBooks[expected - 1]);
}

// A new record reuses the row a deletion left behind, blank; lblAnzahl keeps
// the old count until it is clicked, and what was typed is dropped.
void TestGuiRecords::newRecord()
{
    Program win(fourBooks);
    BoxAnswerer boxes({QMessageBox::Yes});
    win.goTo(4);
    win.click(win.w.ui.cndLoesch);
    QCOMPARE(int(win.m->anzahl()), 3);
    QCOMPARE(win.w.ui.lblAnzahl->text(), u"3"_qs);

    win.goTo(1);
    win.w.ui.adrAutor->setText(u"vor dem Neu-Eintrag getippt"_qs);
    win.click(win.w.ui.cmdNeu);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(int(win.m->anzahl()), 4);
    QCOMPARE(int(win.w.forTests().browsing.lfd), 4);
    QCOMPARE(win.row(4), QStringList(5));
    QCOMPARE(win.shown(), QStringList(5));
    QCOMPARE(win.w.ui.adrLfd->text(), u"4"_qs);
    QCOMPARE(win.w.ui.mAnzahl->text(), u"4"_qs);
    QCOMPARE(win.w.ui.lblAnzahl->text(), u"3"_qs);
    // What was typed into record 1 went into it first.
    QStringList first = fourBooks[0];
    first[0] = u"vor dem Neu-Eintrag getippt"_qs;
    QCOMPARE(win.row(1), first);

    win.click(win.w.ui.lblAnzahl);
    QCOMPARE(win.w.ui.lblAnzahl->text(), u"4"_qs);
    QCOMPARE(int(win.w.forTests().browsing.lfd), 4);
}

void TestGuiRecords::newRecordWhenFull()
{
    QList<QStringList> full;
    for (int r = 1; r <= maxRecords; ++r)
        full.append({u"Autor %1"_qs.arg(r), u"Titel"_qs, QString::number(r), u"2000"_qs, u"S"_qs});
    Program win(full);
    const QByteArray file = readBytes(dataFileName);
    win.goTo(5);
    win.w.ui.adrTitel->setText(u"in Arbeit"_qs);
    BoxAnswerer boxes({QMessageBox::Ok});
    win.click(win.w.ui.cmdNeu);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].text, u"Der Katalog ist voll: Er fasst höchstens 2000 Einträge.\n"
                                 "Es wurde kein neuer Eintrag angelegt."_qs);
    QCOMPARE(int(win.m->anzahl()), maxRecords);
    QCOMPARE(int(win.w.forTests().browsing.lfd), 5);
    QCOMPARE(win.w.ui.adrLfd->text(), u"5"_qs);
    QCOMPARE(win.w.ui.adrTitel->text(), u"in Arbeit"_qs);
    QCOMPARE(win.w.ui.mAnzahl->text(), u"2000"_qs);
    QCOMPARE(win.row(maxRecords), full.last());
    QCOMPARE(readBytes(dataFileName), file);
}

// Record 2 of 4, answered Yes: the records after it move up, row 4 keeps a
// copy of the former record 4, and row 0 is shown.
void TestGuiRecords::deleteConfirmed()
{
    Program win(fourBooks);
    const QByteArray file = readBytes(dataFileName);
    const QStringList countsBefore = statistics(win.w);
    win.goTo(2);
    win.w.ui.adrTitel->setText(u"verworfen"_qs);
    BoxAnswerer boxes({QMessageBox::Yes});
    win.click(win.w.ui.cndLoesch);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    // The book as the catalogue holds it, not the title typed over it.
    QCOMPARE(boxes.seen[0].text, deleteQuestion(u"Weißgerber, Anton – Alte Märchen"_qs));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.seen[0].defaultButton, QMessageBox::Yes);
    QCOMPARE(boxes.seen[0].buttonTexts, (QStringList{u"&Ja"_qs, u"&Nein"_qs}));

    QCOMPARE(int(win.m->anzahl()), 3);
    QCOMPARE(int(win.w.forTests().browsing.lfd), 0);
    QCOMPARE(win.row(1), fourBooks[0]);
    QCOMPARE(win.row(2), fourBooks[2]);
    QCOMPARE(win.row(3), fourBooks[3]);
    QCOMPARE(win.row(4), fourBooks[3]);
    QCOMPARE(win.shown(), QStringList(5));
    QCOMPARE(win.w.ui.adrLfd->text(), u"0"_qs);
    QCOMPARE(win.w.ui.lblAnzahl->text(), u"3"_qs);
    // Only the record count is new; the shelf counts wait for "!".
    QCOMPARE(statistics(win.w), QStringList{u"3"_qs} + countsBefore.mid(1));
    QCOMPARE(readBytes(dataFileName), file);

    win.click(win.w.ui.cmdAkt);
    QCOMPARE(statistics(win.w), (QStringList{u"3"_qs, u"3"_qs, u"0"_qs, u"1"_qs, u"2"_qs}));
}

void TestGuiRecords::deleteRefused()
{
    Program win(fourBooks);
    win.goTo(2);
    win.w.ui.adrTitel->setText(u"noch in Arbeit"_qs);
    BoxAnswerer boxes({QMessageBox::No});
    win.click(win.w.ui.cndLoesch);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, deleteQuestion(u"Weißgerber, Anton – Alte Märchen"_qs));
    QCOMPARE(int(win.m->anzahl()), 4);
    QCOMPARE(int(win.w.forTests().browsing.lfd), 2);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(win.row(r), fourBooks[r - 1]);
    QCOMPARE(win.w.ui.adrTitel->text(), u"noch in Arbeit"_qs);
    QCOMPARE(win.w.ui.adrAutor->text(), fourBooks[1][0]);
    QCOMPARE(win.w.ui.adrLfd->text(), u"2"_qs);
    QCOMPARE(win.w.ui.lblAnzahl->text(), u"4"_qs);
}

void TestGuiRecords::deleteQuestionNamesTheBook_data()
{
    QTest::addColumn<QString>("autor");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("book");
    QTest::newRow("author and title") << u"Öhler, Beate"_qs << u"Über den Berg"_qs
                                      << u"Öhler, Beate – Über den Berg"_qs;
    QTest::newRow("no author") << QString() << u"Über den Berg"_qs << u"Über den Berg"_qs;
    QTest::newRow("no title") << u"Öhler, Beate"_qs << QString() << u"Öhler, Beate"_qs;
    QTest::newRow("neither") << QString() << QString() << u"Eintrag 3 ohne Autor und Titel"_qs;
}

// Record 3 of 4 holds the book; answered No, nothing changes.
void TestGuiRecords::deleteQuestionNamesTheBook()
{
    QFETCH(QString, autor);
    QFETCH(QString, titel);
    QFETCH(QString, book);
    QList<QStringList> books = fourBooks;
    books[2][0] = autor;
    books[2][1] = titel;
    Program win(books);
    win.goTo(3);
    BoxAnswerer boxes({QMessageBox::No});
    win.click(win.w.ui.cndLoesch);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, deleteQuestion(book));
    QCOMPARE(int(win.m->anzahl()), 4);
    QCOMPARE(win.row(3), books[2]);
}

void TestGuiRecords::deleteWithoutCurrentRecord_data()
{
    QTest::addColumn<int>("goTo");          // -1: stay where start-up left off
    QTest::addColumn<bool>("deleteFirst");  // a confirmed deletion before
    QTest::newRow("right after start") << -1 << false;
    QTest::newRow("after a confirmed deletion") << 2 << true;
    QTest::newRow("on a row above the last record") << 6 << false;
}

void TestGuiRecords::deleteWithoutCurrentRecord()
{
    QFETCH(int, goTo);
    QFETCH(bool, deleteFirst);
    Program win(fourBooks);
    if (goTo >= 0)
        win.current(goTo);
    if (deleteFirst) {
        BoxAnswerer yes({QMessageBox::Yes});
        win.click(win.w.ui.cndLoesch);
        QCOMPARE(yes.seen.size(), 1);
    }
    const auto before = std::make_unique<Catalogue>(*win.m);
    const qint16 lfdBefore = win.w.forTests().browsing.lfd;
    const QString shownRow = win.w.ui.adrLfd->text();
    BoxAnswerer boxes({QMessageBox::Yes});
    win.click(win.w.ui.cndLoesch);

    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(int(win.m->anzahl()), int(before->anzahl()));
    QCOMPARE(int(win.w.forTests().browsing.lfd), int(lfdBefore));
    QVERIFY(win.m->rows() == before->rows());
    QCOMPARE(win.w.ui.adrLfd->text(), shownRow);
}

void TestGuiRecords::runningNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected"); // -1: refused with a box
    // Row 12 holds a stale copy of a record, but is no record.
    QTest::newRow("digits 1 and 2") << u"12"_qs << -1;
    QTest::newRow("box emptied") << QString() << 0;
    QTest::newRow("a record") << u"3"_qs << 3;
    QTest::newRow("the last record") << u"4"_qs << 4;
    QTest::newRow("last row of the table") << u"2000"_qs << -1;
    QTest::newRow("beyond the table") << u"2001"_qs << -1;
    QTest::newRow("negative") << u"-1"_qs << -1;
    QTest::newRow("letters") << u"zwölf"_qs << -1;
}

// Typed key by key into txtNrsuch; anything but a record or row 0 is
// refused with a box and changes nothing. A row shown writes the edits
// into the record left first.
void TestGuiRecords::runningNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    Program win(fourBooks);
    win.m->setField(12, Autor, u"alte Kopie"_qs);
    win.goTo(2);
    win.w.ui.adrAutor->setText(u"ungespeichert"_qs);
    win.w.ui.txtNrsuch->clear();
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::KeyAction::Click, win.w.ui.txtNrsuch, Qt::Key_unknown, c, Qt::NoModifier);
    QCOMPARE(win.w.ui.txtNrsuch->text(), typed);
    BoxAnswerer boxes({QMessageBox::Ok});
    win.click(win.w.ui.cmdNrSuch);

    if (expected < 0) {
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        QCOMPARE(boxes.seen[0].text, rangeWarning);
        QCOMPARE(int(win.w.forTests().browsing.lfd), 2);
        QCOMPARE(win.w.ui.adrLfd->text(), u"2"_qs);
        QCOMPARE(win.w.ui.adrAutor->text(), u"ungespeichert"_qs);
    } else {
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(int(win.w.forTests().browsing.lfd), expected);
        QCOMPARE(win.w.ui.adrLfd->text(), QString::number(expected));
        QCOMPARE(win.shown(), win.row(expected));
        if (expected != 2)
            QCOMPARE(win.m->field(2, Autor), u"ungespeichert"_qs);
    }
    QCOMPARE(int(win.m->anzahl()), 4);
}

void TestGuiRecords::typedBookReachesFile_data()
{
    QTest::addColumn<QString>("command"); // clicked after typing, before "Datei speichern"
    QTest::newRow("Neu-Eintrag for the next book") << u"cmdNeu"_qs;
    QTest::newRow("Lfd Nr suchen") << u"cmdNrSuch"_qs;
    QTest::newRow("Suchen, a hit elsewhere") << u"cmdSuchen"_qs;
    QTest::newRow("Sortieren") << u"cmdSortierNr"_qs;
}

// A new book typed after "Neu-Eintrag", then another command that shows
// another row, then "Datei speichern": the book is in the file as typed,
// not as a blank record.
void TestGuiRecords::typedBookReachesFile()
{
    QFETCH(QString, command);
    Program win(fourBooks.mid(0, 2));
    const QStringList typed{u"Quell, Anna"_qs, u"Wege"_qs, u"A-009"_qs, u"2021"_qs, u"S"_qs};
    win.click(win.w.ui.cmdNeu);
    QCOMPARE(int(win.w.forTests().browsing.lfd), 3);
    for (int f = 1; f <= fieldCount; ++f)
        win.w.ui.edit(f)->setText(typed[f - 1]);
    win.type(win.w.ui.txtNrsuch, u"1"_qs);
    win.w.ui.txtSuchen->setText(u"mühle"_qs);
    win.click(win.w.findChild<QPushButton *>(command));
    QVERIFY(win.w.forTests().browsing.lfd != 3 || command == u"cmdNeu"_qs);
    win.click(win.w.ui.cmdSpeichern);

    QList<QStringList> expected = fourBooks.mid(0, 2);
    expected << typed;
    if (command == u"cmdNeu"_qs)
        expected << QStringList(5); // the next book, not typed yet
    if (command == u"cmdSortierNr"_qs)
        std::sort(expected.begin(), expected.end(), [](const QStringList &a, const QStringList &b) {
            return a[0] < b[0];
        });
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));
}

void TestGuiRecords::fieldsShowTheirStart_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("shown"); // the record the command shows
    QTest::newRow("Vorwärts") << u"cmdVor"_qs << 2;
    QTest::newRow("Zurück") << u"cmdzurueck"_qs << 3;
    QTest::newRow("Lfd Nr suchen") << u"cmdNrSuch"_qs << 2;
    QTest::newRow("Suchen") << u"cmdSuchen"_qs << 3;
    QTest::newRow("Neu-Eintrag with the text typed at row 0") << u"cmdNeu"_qs << 4;
    QTest::newRow("a recovery copy taken at start") << u"recovery"_qs << 2;
}

// A command that fills the fields leaves each at the start of its text, the
// field with the focus included: a long title shows its first words, not
// its tail.
void TestGuiRecords::fieldsShowTheirStart()
{
    QFETCH(QString, command);
    QFETCH(int, shown);
    if (command == u"recovery") {
        {
            Program crashed(longBooks);
            crashed.goTo(shown);
            crashed.w.ui.adrTitel->end(false);
            crashed.w.ui.adrTitel->insert(u", Band 2"_qs);
            crashed.w.forTests().recovery->writeNow();
        } // gone without "Ende": as after a crash
        BoxAnswerer boxes({QMessageBox::Yes});
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(p.w.ui.adrTitel->text(), longBooks[shown - 1][1] + u", Band 2"_qs);
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(p.w.ui.edit(f)->cursorPosition(), 0);
        return;
    }
    Program p(longBooks);
    QStringList expected = shown <= longBooks.size() ? longBooks[shown - 1] : QStringList(5);
    if (command == u"cmdNeu") {
        // Row 0, typed into: the text becomes the new book.
        p.type(p.w.ui.adrTitel, u"Ein Buch, dessen Titel länger ist als sein Feld"_qs);
        expected[1] = p.w.ui.adrTitel->text();
    } else {
        p.goTo(1);
        if (command == u"cmdNrSuch")
            p.type(p.w.ui.txtNrsuch, QString::number(shown));
        if (command == u"cmdSuchen")
            p.type(p.w.ui.txtSuchen, u"vierzig rosen"_qs);
    }
    p.w.ui.adrTitel->setFocus();
    p.w.ui.adrTitel->end(false);
    auto *button = p.w.findChild<QPushButton *>(command);
    QVERIFY(button);
    p.click(button);
    QCOMPARE(p.w.ui.adrLfd->text(), QString::number(shown));
    QCOMPARE(p.shown(), expected);
    for (int f = 1; f <= fieldCount; ++f)
        QCOMPARE(p.w.ui.edit(f)->cursorPosition(), 0);
}

QTEST_MAIN(TestGuiRecords)
#include "tst_gui_records.moc"
