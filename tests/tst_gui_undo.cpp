// Ctrl+Z takes back the last change of the catalogue and Ctrl+Y (or
// Ctrl+Shift+Z) makes it again: the window shows what it showed before the
// command, a save writes the file as it was then, and the "*" comes and goes
// with the state the file holds.

#include "catalogue/cataloguefile.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/backgroundsave.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/recovery.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "textio/savelock.h"

#include <QAccessible>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using fixtures::readBytes;
using fixtures::threeBooks;
using fixtures::writeBytes;
using catalogue::dataFileName;

namespace {

// What the screen reader was told, sentence by sentence.
QStringList heard;

// What the window shows of the catalogue: the fields, every number label
// and the title's mark.
struct View {
    QStringList fields;
    QStringList labels;
    bool marked = false;

    friend bool operator==(const View &a, const View &b)
    {
        return a.fields == b.fields && a.labels == b.labels && a.marked == b.marked;
    }
};

char *toString(const View &v)
{
    return QTest::toString(u"fields %1; lfd, count, Einträge, Station, Großformat, vorhanden, fehlend: %2%3"_qs.arg(
        v.fields.join(u'|'), v.labels.join(u' '), v.marked ? u" *"_qs : QString()));
}

View view(Program &p)
{
    const mainwindow::FrmBiblio &w = p.w;
    return {p.shown(),
            {w.ui.adrLfd->text(), w.ui.lblAnzahl->text(), w.ui.mAnzahl->text(), w.ui.sAnzahl->text(), w.ui.gAnzahl->text(),
             w.ui.xAnzahl->text(), w.ui.yAnzahl->text()},
            w.isWindowModified()};
}

// The view with row `row` shown instead, where another one was: the fields
// hold that row of `records` (row 0 is blank).
View showing(View v, int row, const QList<QStringList> &records)
{
    if (v.labels[0] == QString::number(row))
        return v;
    v.labels[0] = QString::number(row);
    v.fields = row == 0 ? QStringList(catalogue::fieldCount, QString()) : records[row - 1];
    return v;
}

// Records 1 to anzahl as the table holds them.
QList<QStringList> records(const Program &p)
{
    QList<QStringList> out;
    for (int r = 1; r <= p.m->anzahl(); ++r)
        out << p.row(r);
    return out;
}

// The keys as the user presses them, into the field the command leaves the
// fields in: a field's own typing is gone once a record is shown.
void undoKey(Program &p)
{
    QTest::keyClick(p.w.ui.adrTitel, Qt::Key_Z, Qt::ControlModifier);
}
void redoKey(Program &p, bool shiftZ = false)
{
    if (shiftZ)
        QTest::keyClick(p.w.ui.adrTitel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(p.w.ui.adrTitel, Qt::Key_Y, Qt::ControlModifier);
}

using Action = std::function<void(Program &)>;

} // namespace

Q_DECLARE_METATYPE(Action)

class TestGuiUndo : public GuiTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        mainwindow::testing::announcerShown = [](QObject *announcer) {
            heard << QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
        };
    }
    void cleanupTestCase() { mainwindow::testing::announcerShown = nullptr; }
    void init()
    {
        GuiTest::init();
        heard.clear();
        writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks()));
    }

    void commandUndoneAndRedone_data();
    void commandUndoneAndRedone();
    void noStep_data();
    void noStep();
    void newRecordFromRowZero();
    void typingUndoneFirst();
    void hundredSteps();
    void undoWhileSaving();
    void recoveryCopyFollows();
    void takenOverCopyStaysUnsaved();
};

void TestGuiUndo::commandUndoneAndRedone_data()
{
    QTest::addColumn<Action>("before");
    QTest::addColumn<Action>("command");
    QTest::addColumn<QString>("step");
    // The command saved the catalogue itself: taken back, it is unsaved.
    QTest::addColumn<bool>("saves");
    // The row a step taken back shows, and the row it shows when made
    // again: the record it concerns, or row 0 where there is none.
    QTest::addColumn<int>("undoneShows");
    QTest::addColumn<int>("redoneShows");

    const Action none = [](Program &) {};
    const Action atSecond = [](Program &p) { p.goTo(2); };
    // A new year typed into record 2, written back by the button.
    const auto editJahr = [](auto button) {
        return Action([button](Program &p) {
            p.w.ui.adrJahr->setText(u"1953"_qs);
            (p.w.ui.*button)->click();
        });
    };
    using W = mainwindow::FormControls;
    QTest::newRow("edit written back by Vorwärts")
        << atSecond << editJahr(&W::cmdVor) << u"Eintrag 2 geändert"_qs << false << 2 << 2;
    QTest::newRow("edit written back by Zurück")
        << atSecond << editJahr(&W::cmdzurueck) << u"Eintrag 2 geändert"_qs << false << 2 << 2;
    QTest::newRow("edit written back by Datei speichern")
        << atSecond << editJahr(&W::cmdSpeichern) << u"Eintrag 2 geändert"_qs << true << 2 << 2;
    // Taken back, the new record is gone: the row shown before it shows.
    QTest::newRow("Neu-Eintrag at a record") << atSecond << Action([](Program &p) { p.w.ui.cmdNeu->click(); })
                                             << u"Eintrag 4 neu angelegt"_qs << false << 2 << 4;
    QTest::newRow("Neu-Eintrag at row 0") << none << Action([](Program &p) { p.w.ui.cmdNeu->click(); })
                                          << u"Eintrag 4 neu angelegt"_qs << false << 0 << 4;
    QTest::newRow("Eintrag löschen") << atSecond << Action([](Program &p) { p.w.ui.cndLoesch->click(); })
                                     << u"Eintrag 2 gelöscht"_qs << false << 2 << 0;
    // lblAnzahl shows 3 of 5 records before, 4 after the delete.
    QTest::newRow("Eintrag löschen while the count beside von is old")
        << Action([](Program &p) {
               p.w.ui.cmdNeu->click();
               p.w.ui.adrAutor->setText(u"Neu, Nora"_qs);
               p.w.ui.cmdNeu->click();
               p.goTo(1);
           })
        << Action([](Program &p) { p.w.ui.cndLoesch->click(); }) << u"Eintrag 1 gelöscht"_qs << false << 1 << 0;
    QTest::newRow("Sortieren")
        << Action([](Program &p) { p.w.ui.optTitel->click(); })
        << Action([](Program &p) { p.w.ui.cmdSortierNr->click(); }) << u"nach Titel sortiert"_qs << false << 0 << 0;
    QTest::newRow("Excel Import .csv, fewer books")
        << none << Action([](Program &p) {
               writeBytes(u"buchkart.csv"_qs, "Neu, Nora;Wolken;B-1;2001;T\r\n");
               p.w.ui.cmdImport->click();
           })
        << u"1 Eintrag importiert"_qs << false << 0 << 0;
    QTest::newRow("Excel Import .csv, more books, at a record")
        << atSecond << Action([](Program &p) {
               QByteArray lines;
               for (int i = 1; i <= 5; ++i)
                   lines += "Neu " + QByteArray::number(i) + ";Wolken;B-" + QByteArray::number(i) + ";2001;G\r\n";
               writeBytes(u"buchkart.csv"_qs, lines);
               p.w.ui.cmdImport->click();
           })
        << u"5 Einträge importiert"_qs << false << 0 << 0;
}

// After the command, Ctrl+Z shows what the window showed before it, Ctrl+Y
// what it showed after, and a save in between writes what the file held
// (or would have held) before the command, byte for byte.
void TestGuiUndo::commandUndoneAndRedone()
{
    QFETCH(Action, before);
    QFETCH(Action, command);
    QFETCH(QString, step);
    QFETCH(bool, saves);
    QFETCH(int, undoneShows);
    QFETCH(int, redoneShows);
    BoxAnswerer boxes({QMessageBox::Yes});
    Program p;
    before(p);
    const View was = view(p);
    const QList<QStringList> recordsWere = records(p);

    command(p);
    const View is = view(p);
    const QList<QStringList> recordsAre = records(p);
    QVERIFY(recordsAre != recordsWere);

    heard.clear();
    undoKey(p);
    QCOMPARE(heard, QStringList{u"Rückgängig: "_qs + step});
    View expected = showing(was, undoneShows, recordsWere);
    expected.marked = was.marked || saves;
    QCOMPARE(view(p), expected);
    QCOMPARE(records(p), recordsWere);

    heard.clear();
    redoKey(p);
    QCOMPARE(heard, QStringList{u"Wiederhergestellt: "_qs + step});
    const View redone = showing(is, redoneShows, recordsAre);
    QCOMPARE(view(p), redone);

    // Ctrl+Shift+Z makes the step again too; here after taking it back.
    undoKey(p);
    QCOMPARE(view(p), expected);
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(recordsWere));
    QVERIFY(!p.w.isWindowModified());

    redoKey(p, true);
    expected = redone;
    expected.marked = true;
    QCOMPARE(view(p), expected);
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(recordsAre));
    // Back before the last save, the title shows the mark again.
    undoKey(p);
    QVERIFY(p.w.isWindowModified());
    redoKey(p);
    QVERIFY(!p.w.isWindowModified());
    // Only the delete asked, once; the steps ask nothing.
    QCOMPARE(boxes.seen.size(), step.endsWith(u"gelöscht"_qs) ? 1 : 0);
}

void TestGuiUndo::noStep_data()
{
    QTest::addColumn<Action>("command");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const auto row = [](const char *name, Action a, QMessageBox::StandardButton answer = QMessageBox::NoButton) {
        QTest::newRow(name) << a << answer;
    };
    row("the same text written back", [](Program &p) {
        p.goTo(2);
        p.w.ui.adrJahr->setText(u"1952"_qs);
        p.w.ui.cmdVor->click();
    });
    row("text written into row 0", [](Program &p) {
        p.w.ui.adrAutor->setText(u"Notiz"_qs);
        p.w.ui.cmdVor->click();
    });
    row("Eintrag löschen, Nein", [](Program &p) {
        p.goTo(2);
        p.w.ui.cndLoesch->click();
    }, QMessageBox::No);
    row("a sort that moves nothing", [](Program &p) { p.w.ui.cmdSortierNr->click(); });
    row("a failed import", [](Program &p) {
        writeBytes(u"buchkart.csv"_qs, "Neu, Nora;Wolken\r\n");
        p.w.ui.cmdImport->click();
    });
}

// What changes no record is no step: Ctrl+Z after it finds nothing to take
// back and leaves the window as it is.
void TestGuiUndo::noStep()
{
    QFETCH(Action, command);
    QFETCH(QMessageBox::StandardButton, answer);
    BoxAnswerer boxes({answer});
    Program p;
    command(p);
    const View was = view(p);
    heard.clear();
    undoKey(p);
    QCOMPARE(heard, QStringList{u"Nichts mehr rückgängig zu machen"_qs});
    QCOMPARE(view(p), was);
    QCOMPARE(records(p), threeBooks());
}

// Text written into row 0 becomes the new record; taken back, it is in row
// 0 again, shown there as before.
void TestGuiUndo::newRecordFromRowZero()
{
    Program p;
    p.w.ui.adrAutor->setText(u"Notiz"_qs);
    p.goTo(0);
    const View was = view(p);
    QCOMPARE(was.fields[0], u"Notiz"_qs);
    p.w.ui.cmdNeu->click();
    QCOMPARE(p.row(4)[0], u"Notiz"_qs);
    QCOMPARE(p.row(0), QStringList(5, QString()));

    undoKey(p);
    QCOMPARE(view(p), was);
    QCOMPARE(int(p.m->anzahl()), 3);
    redoKey(p);
    QCOMPARE(p.w.ui.adrLfd->text(), u"4"_qs);
    QCOMPARE(p.shown()[0], u"Notiz"_qs);
    QCOMPARE(p.row(0), QStringList(5, QString()));
}

// Typing not yet written back is taken back first, key by key as in any
// field, and made again with Ctrl+Y; only then does Ctrl+Z take back the
// edit written back into the record before.
void TestGuiUndo::typingUndoneFirst()
{
    Program p;
    p.goTo(2);
    p.w.ui.adrJahr->setText(u"1953"_qs);
    p.w.ui.cmdVor->click();
    QCOMPARE(p.w.ui.adrLfd->text(), u"3"_qs);
    p.w.ui.adrTitel->setFocus();
    p.w.ui.adrTitel->end(false);
    QTest::keyClicks(p.w.ui.adrTitel, u"!"_qs);
    QCOMPARE(p.w.ui.adrTitel->text(), u"Der Gärtner!"_qs);
    QVERIFY(p.w.isWindowModified());

    undoKey(p);
    QCOMPARE(p.w.ui.adrTitel->text(), u"Der Gärtner"_qs);
    QCOMPARE(p.w.ui.adrLfd->text(), u"3"_qs);
    QCOMPARE(p.row(2)[3], u"1953"_qs);
    redoKey(p);
    QCOMPARE(p.w.ui.adrTitel->text(), u"Der Gärtner!"_qs);
    QCOMPARE(p.row(2)[3], u"1953"_qs);
    undoKey(p);
    QCOMPARE(p.w.ui.adrTitel->text(), u"Der Gärtner"_qs);

    undoKey(p);
    QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
    QCOMPARE(p.shown(), threeBooks()[1]);
    QVERIFY(!p.w.isWindowModified());
    // On a button, the keys go to the catalogue at once.
    QTest::keyClick(p.w.ui.cmdVor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(p.row(2)[3], u"1953"_qs);
    QCOMPARE(p.w.ui.adrJahr->text(), u"1953"_qs);
}

// A hundred steps are kept, the oldest go: the hundred-and-first Ctrl+Z
// finds nothing, says so and changes nothing.
void TestGuiUndo::hundredSteps()
{
    Program p;
    undoKey(p);
    QCOMPARE(heard.last(), u"Nichts mehr rückgängig zu machen"_qs);
    QVERIFY(!p.w.isWindowModified());

    p.goTo(1);
    for (int i = 0; i <= 100; ++i) {
        p.w.ui.adrJahr->setText(QString::number(1800 + i));
        p.w.ui.cmdVor->click();
    }
    QList<QStringList> afterFirst = threeBooks();
    afterFirst[0][3] = u"1800"_qs;
    for (int i = 0; i < 100; ++i)
        undoKey(p);
    QCOMPARE(records(p), afterFirst);
    QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
    heard.clear();
    undoKey(p);
    QCOMPARE(heard, QStringList{u"Nichts mehr rückgängig zu machen"_qs});
    QCOMPARE(records(p), afterFirst);
    // The state the file holds is gone from the steps: the mark stays.
    QVERIFY(p.w.isWindowModified());
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(afterFirst));

    for (int i = 0; i < 100; ++i)
        redoKey(p);
    QList<QStringList> last = threeBooks();
    last[0][3] = u"1899"_qs;
    last[1][3] = u"1900"_qs;
    last[2][3] = u"1898"_qs;
    QCOMPARE(records(p), last);
    redoKey(p);
    QCOMPARE(heard.last(), u"Nichts wiederherzustellen"_qs);
}

// A save writes the catalogue as it was at the click. A step taken back
// while the save waits for another save leaves the catalogue unsaved, and
// no step taken back or made again later counts as saved until the next
// save: the steps cannot tell which state the file now holds.
void TestGuiUndo::undoWhileSaving()
{
    Program p;
    p.goTo(2);
    p.w.ui.adrJahr->setText(u"1953"_qs);
    p.w.ui.cmdVor->click();
    QList<QStringList> edited = threeBooks();
    edited[1][3] = u"1953"_qs;

    auto otherSave = std::make_unique<textio::SaveLock>(dataFileName, 0);
    textio::testing::saveLockWaitMs = 5000;
    bool undoneWhileSaving = false;
    QTimer::singleShot(300, &p.w, [&] {
        undoneWhileSaving = p.w.forTests().saver->running();
        undoKey(p);
        otherSave.reset();
    });
    p.w.ui.cmdSpeichern->click();
    textio::testing::saveLockWaitMs = 0;
    QVERIFY(undoneWhileSaving);
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(edited));
    QCOMPARE(records(p), threeBooks());
    QVERIFY(p.w.isWindowModified());
    redoKey(p);
    QCOMPARE(records(p), edited);
    QVERIFY(p.w.isWindowModified());
    undoKey(p);
    QVERIFY(p.w.isWindowModified());
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(threeBooks()));
    QVERIFY(!p.w.isWindowModified());
}

// The recovery copy is written while a step is unsaved and removed once
// Ctrl+Z has gone back to the file's state.
void TestGuiUndo::recoveryCopyFollows()
{
    const QString copy = catalogue::CatalogueFile::recoveryPath();
    Program p;
    p.w.ui.cmdNeu->click();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 10000);
    undoKey(p);
    QVERIFY(!p.w.isWindowModified());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(copy), 10000);
    redoKey(p);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 10000);
    p.w.ui.cmdEnde->click();
}

// Work taken over from a recovery copy is not in the file: no step taken
// back reaches a state the file holds.
void TestGuiUndo::takenOverCopyStaysUnsaved()
{
    {
        Program crashed;
        crashed.w.ui.cmdNeu->click();
        crashed.w.forTests().recovery->writeNow();
    } // gone without "Ende": as after a crash
    BoxAnswerer boxes({QMessageBox::Yes});
    Program p;
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(int(p.m->anzahl()), 4);
    p.goTo(1);
    p.w.ui.adrJahr->setText(u"1953"_qs);
    p.w.ui.cmdVor->click();
    undoKey(p);
    QCOMPARE(p.shown(), threeBooks()[0]);
    QCOMPARE(int(p.m->anzahl()), 4);
    QVERIFY(p.w.isWindowModified());
    p.w.ui.cmdEnde->click();
}

QTEST_MAIN(TestGuiUndo)
#include "tst_gui_undo.moc"
