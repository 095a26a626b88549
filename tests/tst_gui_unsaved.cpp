// The main window's title shows when there is unsaved work:
// "Quellborn-Bibliothek*" from the first change, typed or written back,
// until "Datei speichern" succeeds or the catalogue is read again, or
// until what was typed is the record's text again.

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "viewer/textviewer.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWindow>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Jahr;
using catalogue::Titel;
using mainwindow::FrmBiblio;
using mainwindow::formLoad;

namespace {

const QList<QStringList> threeBooks = fixtures::threeBooks();

const QString clean = u"Quellborn-Bibliothek"_qs;
const QString marked = u"Quellborn-Bibliothek*"_qs;

// The title as the window system shows it, and as a screen reader reads it.
QString shownTitle(FrmBiblio &w)
{
    const QString title = w.windowHandle() ? w.windowHandle()->title() : u"(no window)"_qs;
    const QString read = QAccessible::queryAccessibleInterface(&w)->text(QAccessible::Name);
    return title == read ? title : title + u" / read as "_qs + read;
}

} // namespace

class TestGuiUnsaved : public GuiTest {
    Q_OBJECT
private slots:
    void markAfterCommand_data();
    void markAfterCommand();
    void saveClearsMark_data();
    void saveClearsMark();
    void readingAgainClearsMark();
    void typingMarks_data();
    void typingMarks();
};

void TestGuiUnsaved::markAfterCommand_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("changed");
    QTest::newRow("start") << u"start"_qs << false;
    QTest::newRow("edit written back by Vorwärts") << u"edit record"_qs << true;
    QTest::newRow("edit written back by Zurück") << u"edit record back"_qs << true;
    QTest::newRow("edit typed, not written back") << u"edit typed"_qs << true;
    QTest::newRow("same text written back") << u"edit same"_qs << false;
    QTest::newRow("edit into row 0") << u"edit row 0"_qs << false;
    QTest::newRow("edit into a row above the last record") << u"edit row 5"_qs << false;
    QTest::newRow("stepping") << u"step"_qs << false;
    QTest::newRow("Neu-Eintrag") << u"new"_qs << true;
    QTest::newRow("Eintrag löschen, Ja") << u"delete yes"_qs << true;
    QTest::newRow("Eintrag löschen, Nein") << u"delete no"_qs << false;
    QTest::newRow("sort that moves rows") << u"sort titel"_qs << true;
    QTest::newRow("sort that moves nothing") << u"sort autor"_qs << false;
    QTest::newRow("import") << u"import"_qs << true;
    QTest::newRow("failed import") << u"import fails"_qs << false;
    QTest::newRow("search, Lfd Nr suchen, !, export, report") << u"look"_qs << false;
}

void TestGuiUnsaved::markAfterCommand()
{
    QFETCH(QString, action);
    QFETCH(bool, changed);
    Program p(threeBooks);
    QCOMPARE(shownTitle(p.w), clean);
    // "Eintrag löschen" asks; a failed import only warns.
    BoxAnswerer boxes({action == u"delete no"_qs      ? QMessageBox::No
                       : action == u"import fails"_qs ? QMessageBox::Ok
                                                      : QMessageBox::Yes});

    if (action == u"edit record"_qs || action == u"edit record back"_qs) {
        p.goTo(2);
        p.w.ui.adrJahr->setText(u"1953"_qs);
        (action == u"edit record"_qs ? p.w.ui.cmdVor : p.w.ui.cmdzurueck)->click();
    } else if (action == u"edit typed"_qs) {
        p.goTo(2);
        p.w.ui.adrJahr->setText(u"1953"_qs);
    } else if (action == u"edit same"_qs) {
        p.goTo(2);
        p.w.ui.adrJahr->setText(u"1952"_qs);
        p.w.ui.cmdVor->click();
    } else if (action == u"edit row 0"_qs) {
        p.w.ui.adrAutor->setText(u"Notiz"_qs);
        p.w.ui.cmdVor->click();
    } else if (action == u"edit row 5"_qs) {
        p.current(5);
        QCOMPARE(p.w.ui.adrLfd->text(), u"5"_qs);
        p.w.ui.adrAutor->setText(u"Notiz"_qs);
        p.w.ui.cmdVor->click();
        QCOMPARE(boxes.seen.size(), 0);
    } else if (action == u"step"_qs) {
        p.w.ui.cmdVor->click();
        p.w.ui.cmdVor->click();
        p.w.ui.cmdzurueck->click();
        p.w.ui.cmdzurueck->click();
    } else if (action == u"new"_qs) {
        p.w.ui.cmdNeu->click();
    } else if (action == u"delete yes"_qs || action == u"delete no"_qs) {
        p.goTo(2);
        p.w.ui.cndLoesch->click();
        QCOMPARE(boxes.seen.size(), 1);
    } else if (action == u"sort titel"_qs) {
        p.w.ui.optTitel->click();
        p.w.ui.cmdSortierNr->click();
        QCOMPARE(p.m->field(1, Titel), u"Alte Märchen"_qs);
    } else if (action == u"sort autor"_qs) {
        p.w.ui.optAutor->click();
        p.w.ui.cmdSortierNr->click();
        QCOMPARE(p.row(1), threeBooks[0]);
    } else if (action == u"import"_qs || action == u"import fails"_qs) {
        writeBytes(u"buchkart.csv"_qs, action == u"import"_qs ? QByteArray("A;B;C;D;E\r\n") : QByteArray("A;B\r\n"));
        p.w.ui.cmdImport->click();
        QCOMPARE(boxes.seen.size(), action == u"import"_qs ? 0 : 1);
    } else if (action == u"look"_qs) {
        p.type(p.w.ui.txtSuchen, u"märchen"_qs);
        p.w.ui.cmdSuchen->click();
        QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
        p.goTo(3);
        p.w.ui.cmdAkt->click();
        p.w.ui.cmdExport->click();
        p.w.ui.cmdNr->click();
        QVERIFY(p.w.forTests().textViewer->isVisible());
        p.w.forTests().textViewer->cmdZurueck->click();
        QCOMPARE(boxes.seen.size(), 0);
    }
    QCOMPARE(shownTitle(p.w), changed ? marked : clean);
    QCOMPARE(p.w.isWindowModified(), changed);
    // The data file is untouched either way; only "Datei speichern" writes it.
    QCOMPARE(readBytes(u"buchkart.dat"_qs), fixtures::dataFileBytes(threeBooks));
}

void TestGuiUnsaved::saveClearsMark_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << u"read-only folder"_qs;
    QTest::newRow("disk full") << u"disk full"_qs;
}

// A save that fails leaves the mark, as the change is still not in the
// file; the save that succeeds takes it away, by button or by Ctrl+S.
void TestGuiUnsaved::saveClearsMark()
{
    QFETCH(QString, fault);
    const QString folder = m_folder->filePath(u"bib"_qs);
    QVERIFY(QDir().mkdir(folder));
    faults::WriteFault writeFault(fault == u"disk full"_qs, folder, "size=256k");
    if (!writeFault.failure().isEmpty())
        QSKIP(qPrintable(writeFault.failure()));
    QVERIFY(QDir::setCurrent(folder));
    writeBytes(u"buchkart.dat"_qs, fixtures::dataFileBytes(threeBooks));

    // Armed before the start: a read-only file system cannot be made so
    // while the running program holds its lock file open for writing.
    QVERIFY(writeFault.arm());
    BoxAnswerer boxes;
    Program p;
    p.goTo(1);
    p.w.ui.adrKz->setText(u"T"_qs);
    p.w.ui.cmdVor->click();
    QCOMPARE(shownTitle(p.w), marked);

    p.w.ui.cmdSpeichern->click();
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text,
             u"buchkart.dat konnte nicht gespeichert werden.\nDie bisherige Datei ist unverändert.\n"
             "Datei: %1/buchkart.dat\nGrund: %2"_qs.arg(folder, fault == u"disk full"_qs
                                                               ? u"Kein Speicherplatz auf dem Gerät"_qs
                                                               : u"Das Dateisystem ist nur lesbar"_qs));
    QCOMPARE(readBytes(u"buchkart.dat"_qs), fixtures::dataFileBytes(threeBooks));
    QCOMPARE(shownTitle(p.w), marked);

    QVERIFY(writeFault.disarm());
    p.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    QTest::keyClick(&p.w, Qt::Key_S, Qt::ControlModifier);
    QList<QStringList> expected = threeBooks;
    expected[0][4] = u"T"_qs;
    QCOMPARE(readBytes(u"buchkart.dat"_qs), fixtures::dataFileBytes(expected));
    QCOMPARE(shownTitle(p.w), clean);
    QCOMPARE(boxes.seen.size(), 1);

    // The next change marks it again.
    p.w.ui.cmdNeu->click();
    QCOMPARE(shownTitle(p.w), marked);
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(shownTitle(p.w), clean);
    expected << QStringList(5, QString());
    QCOMPARE(readBytes(u"buchkart.dat"_qs), fixtures::dataFileBytes(expected));
}

// Reading the catalogue from the file again drops the changes, and the mark.
void TestGuiUnsaved::readingAgainClearsMark()
{
    Program p(threeBooks);
    p.w.ui.cmdNeu->click();
    QCOMPARE(shownTitle(p.w), marked);
    p.w.load();
    QCOMPARE(int(p.m->anzahl()), 3);
    QCOMPARE(shownTitle(p.w), clean);
}

void TestGuiUnsaved::typingMarks_data()
{
    QTest::addColumn<int>("row");        // shown by "Lfd Nr suchen" first
    QTest::addColumn<bool>("otherEdit"); // record 1 changed and written back before
    QTest::addColumn<QString>("keys");   // typed into adrJahr; "<" is Backspace
    QTest::addColumn<bool>("expectMark");
    QTest::newRow("one key into a record") << 2 << false << u"3"_qs << true;
    QTest::newRow("a key and Backspace") << 2 << false << u"3<"_qs << false;
    QTest::newRow("the last digit typed anew") << 2 << false << u"<2"_qs << false;
    QTest::newRow("another digit in its place") << 2 << false << u"<3"_qs << true;
    QTest::newRow("a blank after the text") << 2 << false << u" "_qs << true;
    QTest::newRow("typed back, another record changed") << 2 << true << u"3<"_qs << true;
    QTest::newRow("into the empty row 0") << 0 << false << u"1"_qs << true;
    QTest::newRow("into row 0 and taken back") << 0 << false << u"1<"_qs << false;
}

// The mark follows every key: the title shows "*" while a field differs from
// the record shown, and loses it when the text is the record's again and
// nothing else differs.
void TestGuiUnsaved::typingMarks()
{
    QFETCH(int, row);
    QFETCH(bool, otherEdit);
    QFETCH(QString, keys);
    QFETCH(bool, expectMark);
    Program p(threeBooks);
    if (otherEdit) {
        p.goTo(1);
        p.w.ui.adrKz->setText(u"X"_qs);
        p.w.ui.cmdVor->click();
    }
    if (row != 0)
        p.goTo(row);
    QCOMPARE(shownTitle(p.w), otherEdit ? marked : clean);
    p.w.ui.adrJahr->setFocus();
    p.w.ui.adrJahr->end(false);
    QString after = p.w.ui.adrJahr->text();
    for (QChar key : keys) {
        if (key == u'<') {
            QTest::keyClick(p.w.ui.adrJahr, Qt::Key_Backspace);
            after.chop(1);
        } else {
            QTest::keyClicks(p.w.ui.adrJahr, QString(key));
            after += key;
        }
        // Marked after the first key that makes the text differ.
        if (after != p.m->field(p.w.forTests().browsing.lfd, Jahr))
            QCOMPARE(shownTitle(p.w), marked);
    }
    QCOMPARE(p.w.ui.adrJahr->text(), after);
    QCOMPARE(shownTitle(p.w), expectMark ? marked : clean);
    // The table itself holds what it held: nothing is written back by typing.
    QCOMPARE(p.row(2), threeBooks[1]);
}

QTEST_MAIN(TestGuiUnsaved)
#include "tst_gui_unsaved.moc"
