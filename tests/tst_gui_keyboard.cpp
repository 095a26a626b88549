// Both windows driven by the keyboard alone, with key events on the real
// windows: Return on a button, Return in the two search boxes, the
// shortcuts, the Alt keys, and Escape in the viewer. Each key must do what the button
// does, and leave the captions, the message boxes and their defaults alone.

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/keyboard.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "viewer/textviewer.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Titel;
using viewer::TextViewer;
using mainwindow::FrmBiblio;

namespace {

const QList<QStringList> threeBooks = fixtures::threeBooks();

// The window made active, as the librarian has it after start: shortcuts
// reach only the active window.
bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void focus(QWidget *control)
{
    control->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), control);
}

// Keys go where the focus is, as they do from the keyboard.
void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, mods);
}

// The viewer's button that is not `name`, to start from.
QPushButton *viewerOther(const FrmBiblio &w, const QString &name)
{
    return name == u"Command1" ? w.forTests().textViewer->cmdZurueck : w.forTests().textViewer->cmdAnsehen;
}

} // namespace

class TestGuiKeyboard : public GuiTest {
    Q_OBJECT
private slots:
    void keyOnButton_data();
    void keyOnButton();
    void returnInBox_data();
    void returnInBox();
    void pageKeysStepAndWriteBack_data();
    void pageKeysStepAndWriteBack();
    void ctrlSSaves();
    void ctrlFGoesToSearch();
    void f5RefreshesCount();
    void sortByKeys();
    void arrowsChooseAnOption_data();
    void arrowsChooseAnOption();
    void keyPressReachesTheControl_data();
    void keyPressReachesTheControl();
    void deleteByKeyKeepsTheBox();
    void heldKeyLeavesTheBoxOpen_data();
    void heldKeyLeavesTheBoxOpen();
    void viewerByKeys();
    void altKeys_data();
    void altKeys();
    void altKeysAreOnePerControl();
    void newRecordTakesTheTyping_data();
    void newRecordTakesTheTyping();
    void manualNamesEveryAltKey();
};

void TestGuiKeyboard::keyOnButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lfd");
    QTest::addColumn<QString>("count");
    QTest::newRow("Vorwärts, Return") << u"cmdVor"_qs << int(Qt::Key_Return) << u"2"_qs << u"3"_qs;
    QTest::newRow("Vorwärts, Space") << u"cmdVor"_qs << int(Qt::Key_Space) << u"2"_qs << u"3"_qs;
    QTest::newRow("Zurück, Enter") << u"cmdzurueck"_qs << int(Qt::Key_Enter) << u"3"_qs << u"3"_qs;
    QTest::newRow("Neu-Eintrag, Return") << u"cmdNeu"_qs << int(Qt::Key_Return) << u"4"_qs << u"4"_qs;
    QTest::newRow("Lfd Nr suchen, Enter") << u"cmdNrSuch"_qs << int(Qt::Key_Enter) << u"2"_qs << u"3"_qs;
    QTest::newRow("Suchen, Return") << u"cmdSuchen"_qs << int(Qt::Key_Return) << u"3"_qs << u"3"_qs;
    QTest::newRow("Sortieren, Return") << u"cmdSortierNr"_qs << int(Qt::Key_Return) << u"0"_qs << u"3"_qs;
}

// Return and Enter click a focused button as Space does; none of them is
// or becomes a default button.
void TestGuiKeyboard::keyOnButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, lfd);
    QFETCH(QString, count);
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(1);
    p.type(p.w.ui.txtNrsuch, u"2"_qs);
    p.type(p.w.ui.txtSuchen, u"gärtner"_qs);
    auto *b = p.w.findChild<QPushButton *>(button);
    QVERIFY(b);
    focus(b);
    press(Qt::Key(key));
    QCOMPARE(p.w.ui.adrLfd->text(), lfd);
    QCOMPARE(p.w.ui.mAnzahl->text(), count);
    for (QPushButton *any : p.w.findChildren<QPushButton *>())
        QVERIFY(!any->isDefault() && !any->autoDefault());
}

void TestGuiKeyboard::returnInBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lfd");
    QTest::addColumn<QString>("autor");
    // The command writes the edit fields back first, as its button does:
    // what was typed while no record was current lands in row 0.
    QTest::addColumn<bool>("writesBack");
    QTest::newRow("search text, small letters") << u"txtSuchen"_qs << u"märchen"_qs << u"2"_qs
                                                << u"Weißgerber, Anton"_qs << true;
    QTest::newRow("search text, capitals") << u"txtSuchen"_qs << u"GÄRTNER"_qs << u"3"_qs
                                           << u"Zander, Margarete"_qs << true;
    QTest::newRow("search text nowhere") << u"txtSuchen"_qs << u"xyz"_qs << u"0"_qs << u"getippt"_qs << true;
    QTest::newRow("running number") << u"txtNrsuch"_qs << u"3"_qs << u"3"_qs << u"Zander, Margarete"_qs << true;
    QTest::newRow("running number 0") << u"txtNrsuch"_qs << u"0"_qs << u"0"_qs << u"getippt"_qs << true;
    // Return in an edit field does nothing at all.
    QTest::newRow("edit field") << u"adrTitel"_qs << u"Neu"_qs << u"0"_qs << u"getippt"_qs << false;
}

// Return in txtSuchen is "Suchen", in txtNrsuch "Lfd Nr suchen".
void TestGuiKeyboard::returnInBox()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, lfd);
    QFETCH(QString, autor);
    QFETCH(bool, writesBack);
    Program p(threeBooks);
    activate(&p.w);
    p.w.ui.adrAutor->setText(u"getippt"_qs);
    auto *e = p.w.findChild<QLineEdit *>(box);
    QVERIFY(e);
    focus(e);
    p.type(e, text);
    press(Qt::Key_Return);
    QCOMPARE(p.w.ui.adrLfd->text(), lfd);
    QCOMPARE(p.w.ui.adrAutor->text(), autor);
    QCOMPARE(e->text(), text);
    QStringList row0(5, QString());
    if (writesBack)
        row0[0] = u"getippt"_qs;
    QCOMPARE(p.row(0), row0);
    QCOMPARE(p.row(1), threeBooks[0]);
}

void TestGuiKeyboard::pageKeysStepAndWriteBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lfd");
    QTest::newRow("Page Down is Vorwärts") << int(Qt::Key_PageDown) << u"2"_qs;
    QTest::newRow("Page Up is Zurück") << int(Qt::Key_PageUp) << u"3"_qs;
}

// Typed into an edit field and followed by Page Down or Page Up, the text
// is in the record, as with the buttons; the captions stay.
void TestGuiKeyboard::pageKeysStepAndWriteBack()
{
    QFETCH(int, key);
    QFETCH(QString, lfd);
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(1);
    focus(p.w.ui.adrTitel);
    p.type(p.w.ui.adrTitel, u"Die Mühle, 2. Auflage"_qs);
    press(Qt::Key(key));
    QCOMPARE(p.w.ui.adrLfd->text(), lfd);
    QCOMPARE(p.m->field(1, Titel), u"Die Mühle, 2. Auflage"_qs);
    QCOMPARE(p.w.ui.adrTitel->text(), p.m->field(lfd.toInt(), Titel));
    QCOMPARE(shownCaption(p.w.ui.cmdVor->text()), u"Vorwärts"_qs);
    QCOMPARE(shownCaption(p.w.ui.cmdzurueck->text()), u"Zurück"_qs);
}

// Ctrl+S is "Datei speichern": it writes the edit fields back first.
void TestGuiKeyboard::ctrlSSaves()
{
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(2);
    focus(p.w.ui.adrJahr);
    p.type(p.w.ui.adrJahr, u"1953"_qs);
    const QByteArray before = readBytes(u"buchkart.dat"_qs);
    press(Qt::Key_S, Qt::ControlModifier);
    QList<QStringList> expected = threeBooks;
    expected[1][3] = u"1953"_qs;
    QCOMPARE(readBytes(u"buchkart.dat"_qs), fixtures::dataFileBytes(expected));
    QVERIFY(before != fixtures::dataFileBytes(expected));
    QCOMPARE(QApplication::focusWidget(), p.w.ui.adrJahr);
    QCOMPARE(p.w.ui.adrJahr->text(), u"1953"_qs);
}

// Ctrl+F puts the focus into the search box with its text selected, so
// the next search text replaces the last one.
void TestGuiKeyboard::ctrlFGoesToSearch()
{
    Program p(threeBooks);
    activate(&p.w);
    p.type(p.w.ui.txtSuchen, u"brandner"_qs);
    focus(p.w.ui.adrAutor);
    press(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), p.w.ui.txtSuchen);
    QCOMPARE(p.w.ui.txtSuchen->selectedText(), u"brandner"_qs);
    QCOMPARE(p.w.ui.adrLfd->text(), u"0"_qs); // nothing searched yet
    QTest::keyClicks(p.w.ui.txtSuchen, u"zander"_qs);
    QCOMPARE(p.w.ui.txtSuchen->text(), u"zander"_qs);
    press(Qt::Key_Return);
    QCOMPARE(p.w.ui.adrLfd->text(), u"3"_qs);
}

// The count beside "von" is refreshed by a click on it; F5 does the same.
void TestGuiKeyboard::f5RefreshesCount()
{
    Program p(threeBooks);
    activate(&p.w);
    p.w.ui.cmdNeu->click();
    QCOMPARE(p.w.ui.lblAnzahl->text(), u"3"_qs);
    focus(p.w.ui.adrAutor);
    press(Qt::Key_F5);
    QCOMPARE(p.w.ui.lblAnzahl->text(), u"4"_qs);
    QCOMPARE(p.w.ui.adrLfd->text(), u"4"_qs);
}

// The option buttons are one stop of Tab; Space chooses one, the arrow
// keys another, and Return on "Sortieren" sorts by it.
void TestGuiKeyboard::sortByKeys()
{
    Program p(threeBooks);
    activate(&p.w);
    focus(p.w.ui.cmdSortierNr);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.w.ui.optAutor);
    press(Qt::Key_Space);
    QVERIFY(p.w.ui.optAutor->isChecked());
    QCOMPARE(p.w.forTests().browsing.sortFeld, 1);
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), p.w.ui.optTitel);
    QVERIFY(p.w.ui.optTitel->isChecked());
    QCOMPARE(p.w.forTests().browsing.sortFeld, 2);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.w.ui.cmdNr);
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), p.w.ui.cmdSortierNr);
    press(Qt::Key_Return);
    QCOMPARE(p.row(1), threeBooks[1]); // "Alte Märchen" first
    QCOMPARE(p.row(2), threeBooks[2]);
    QCOMPARE(p.row(3), threeBooks[0]);
}

void TestGuiKeyboard::arrowsChooseAnOption_data()
{
    QTest::addColumn<int>("from"); // 1 to 5, none chosen yet
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Right") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("Down") << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("Left") << 3 << int(Qt::Key_Left) << 2;
    QTest::newRow("Up") << 5 << int(Qt::Key_Up) << 4;
    QTest::newRow("Right on the last") << 5 << int(Qt::Key_Right) << 1;
    QTest::newRow("Left on the first") << 1 << int(Qt::Key_Left) << 5;
}

// An arrow key on an option button chooses the next one, also before any
// was chosen: the focus moves there and "Sortieren" sorts by it.
void TestGuiKeyboard::arrowsChooseAnOption()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    Program p(threeBooks);
    activate(&p.w);
    focus(p.w.forTests().sortGroup->button(from));
    press(Qt::Key(key));
    QAbstractButton *chosen = p.w.forTests().sortGroup->button(to);
    QCOMPARE(QApplication::focusWidget(), chosen);
    QVERIFY(chosen->isChecked());
    QCOMPARE(p.w.forTests().sortGroup->checkedId(), to);
    QCOMPARE(p.w.forTests().browsing.sortFeld, to);
}

void TestGuiKeyboard::keyPressReachesTheControl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clicked"); // the button the key clicks
    QTest::addColumn<QString>("focused"); // or the box it goes into
    const auto row = [](const char *name, Qt::Key k, Qt::KeyboardModifiers mods, const char *clicked,
                        const char *focused) {
        QTest::newRow(name) << int(k) << int(mods) << QString::fromLatin1(clicked) << QString::fromLatin1(focused);
    };
    row("Page Down", Qt::Key_PageDown, Qt::NoModifier, "cmdVor", "");
    row("Page Up", Qt::Key_PageUp, Qt::NoModifier, "cmdzurueck", "");
    row("Ctrl+S", Qt::Key_S, Qt::ControlModifier, "cmdSpeichern", "");
    row("F1", Qt::Key_F1, Qt::NoModifier, "Command1", "");
    row("F5", Qt::Key_F5, Qt::NoModifier, "", "");
    row("Ctrl+F", Qt::Key_F, Qt::ControlModifier, "", "txtSuchen");
    row("Alt+S", Qt::Key_S, Qt::AltModifier, "", "txtSuchen");
    row("Alt+L", Qt::Key_L, Qt::AltModifier, "", "txtNrsuch");
    row("Alt+V, a button's letter", Qt::Key_V, Qt::AltModifier, "cmdVor", "");
    row("Alt+!, with Shift as typed", Qt::Key_Exclam, Qt::AltModifier | Qt::ShiftModifier, "cmdAkt", "");
    row("Alt+J, a label's letter", Qt::Key_J, Qt::AltModifier, "", "adrJahr");
}

// A screen reader stops speaking at a key press it is shown; the bridge
// to it watches the presses the application hands to a control. Every key
// of the window is such a press, handed to the control with the focus, and
// still does what it did: no shortcut takes the key before the control.
void TestGuiKeyboard::keyPressReachesTheControl()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, clicked);
    QFETCH(QString, focused);
    const auto k = Qt::Key(key);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    Program p(threeBooks);
    activate(&p.w);
    focus(p.w.ui.adrTitel);

    struct PressWatch : QObject {
        QList<QPair<QObject *, int>> seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && event->spontaneous())
                seen.append({watched, static_cast<QKeyEvent *>(event)->key()});
            return false;
        }
    } presses;
    qApp->installEventFilter(&presses);
    auto *button = clicked.isEmpty() ? nullptr : p.w.findChild<QPushButton *>(clicked);
    std::unique_ptr<QSignalSpy> clicks(button ? new QSignalSpy(button, &QPushButton::clicked) : nullptr);
    QTest::keyClick(p.w.ui.adrTitel, k, mods);
    qApp->removeEventFilter(&presses);

    QVERIFY(presses.seen.contains(qMakePair(static_cast<QObject *>(p.w.ui.adrTitel), key)));
    if (clicks)
        QTRY_COMPARE(clicks->count(), 1);
    if (!focused.isEmpty())
        QCOMPARE(QApplication::focusWidget(), p.w.findChild<QWidget *>(focused));
    if (p.w.forTests().textViewer && p.w.forTests().textViewer->isVisible())
        p.w.forTests().textViewer->cmdZurueck->click();
}

// "Eintrag löschen" by Return asks the same question, with Yes preselected;
// the box's default answers it.
void TestGuiKeyboard::deleteByKeyKeepsTheBox()
{
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(2);
    BoxAnswerer boxes({QMessageBox::NoButton});
    focus(p.w.ui.cndLoesch);
    press(Qt::Key_Return);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[0].text,
             u"Achtung - Eintrag wird gelöscht!!!\nWeißgerber, Anton – Alte Märchen\nAusführen?"_qs);
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.seen[0].defaultButton, QMessageBox::Yes);
    QCOMPARE(p.w.ui.lblAnzahl->text(), u"2"_qs);
    QCOMPARE(p.row(2), threeBooks[2]);
}

void TestGuiKeyboard::heldKeyLeavesTheBoxOpen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// A key held on "Eintrag löschen" opens the question with its first press;
// the presses the system repeats while it is held answer nothing, and the
// record stays. Pressed anew, the key gives the preselected "Ja".
void TestGuiKeyboard::heldKeyLeavesTheBoxOpen()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const auto k = Qt::Key(key);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const QString text = u"\r"_qs;
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(2);
    focus(p.w.ui.cndLoesch);

    // Through the window system, as the keyboard sends them: a held key
    // repeats as a release and a press, both marked as repeated.
    auto send = [&](QWindow *window, bool press, bool repeated) {
        QTest::simulateEvent(window, press, k, mods, text, repeated, 1);
    };
    bool openWhileHeld = false;
    int countWhileHeld = -1;
    QPointer<QMessageBox> seen;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || seen)
            return;
        seen = box;
        QVERIFY(QTest::qWaitForWindowActive(box));
        for (int i = 0; i < 20; ++i) {
            send(box->windowHandle(), false, true);
            send(box->windowHandle(), true, true);
        }
        openWhileHeld = !seen.isNull() && seen->isVisible();
        countWhileHeld = p.m->anzahl();
        if (!openWhileHeld)
            return;
        send(box->windowHandle(), false, false); // let go
        send(box->windowHandle(), true, false);  // and pressed again
        if (seen)
            send(box->windowHandle(), false, false);
    });
    watch.start();
    send(p.w.windowHandle(), true, false);
    watch.stop();

    QVERIFY(seen.isNull() || !seen->isVisible());
    QVERIFY(openWhileHeld);
    QCOMPARE(countWhileHeld, 3);
    QCOMPARE(p.m->anzahl(), qint16(2));
    QCOMPARE(p.row(2), threeBooks[2]);
}

// F1 is "Info"; in the viewer Return on "Text ansehen" shows the file and
// puts the focus into it at its start, Tab goes round both buttons and the
// text, the arrow keys move through the text, and Escape is "Zurück", which
// brings the main window back as it was.
void TestGuiKeyboard::viewerByKeys()
{
    writeBytes(u"liesmich.txt"_qs, QByteArray("Hallo\r\nzweite Zeile\r\n"));
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(2);
    focus(p.w.ui.adrAutor);
    press(Qt::Key_F1);
    TextViewer *f = p.w.forTests().textViewer.get();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QVERIFY(!p.w.isVisible());
    QVERIFY(activate(f));
    QVERIFY(f->txtAnzeige->toPlainText().isEmpty());
    // The viewer opens with the focus on "Text ansehen".
    QTRY_COMPARE(QApplication::focusWidget(), f->cmdAnsehen);
    press(Qt::Key_Return);
    QCOMPARE(f->txtAnzeige->document()->firstBlock().text(), u"Hallo"_qs);
    QTRY_COMPARE(QApplication::focusWidget(), f->txtAnzeige);
    QCOMPARE(f->txtAnzeige->textCursor().position(), 0);

    // Return in the text does nothing; the arrow keys move the caret.
    press(Qt::Key_Return);
    QCOMPARE(f->txtAnzeige->document()->firstBlock().text(), u"Hallo"_qs);
    press(Qt::Key_Down);
    press(Qt::Key_End);
    QCOMPARE(f->txtAnzeige->textCursor().block().text(), u"zweite Zeile"_qs);
    QCOMPARE(f->txtAnzeige->textCursor().positionInBlock(), 12);

    QStringList round;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        round << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(round, (QStringList{u"Command1"_qs, u"Command2"_qs, u"txtAnzeige"_qs}));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f->cmdZurueck);

    // Escape wherever the focus stands in the viewer, the text included.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->txtAnzeige);
    press(Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QVERIFY(f->txtAnzeige->toPlainText().isEmpty());
    QVERIFY(p.w.isVisible());
    QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
    QCOMPARE(p.shown(), threeBooks[1]);
    QCOMPARE(shownCaption(f->cmdZurueck->text()), u"Zurück"_qs);

    // Opened again it is empty, with the focus on "Text ansehen" once more.
    QVERIFY(activate(&p.w));
    press(Qt::Key_F1);
    QVERIFY(activate(f));
    QTRY_COMPARE(QApplication::focusWidget(), f->cmdAnsehen);
    QVERIFY(f->txtAnzeige->toPlainText().isEmpty());
    press(Qt::Key_Escape);
    QVERIFY(!f->isVisible());
}

void TestGuiKeyboard::altKeys_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("focused"); // the field or box has the focus already
    const auto main = [](const char *control, Qt::Key key) {
        QTest::newRow(control) << false << int(key) << QString::fromLatin1(control) << false;
    };
    const auto again = [](const char *control, Qt::Key key) {
        QTest::addRow("%s, focused already", control) << false << int(key) << QString::fromLatin1(control) << true;
    };
    // The labels' letters, and those of the two boxes below them.
    main("adrAutor", Qt::Key_A);
    main("adrTitel", Qt::Key_T);
    main("adrNr", Qt::Key_B);
    main("adrJahr", Qt::Key_J);
    main("adrKz", Qt::Key_F);
    main("txtSuchen", Qt::Key_S);
    main("txtNrsuch", Qt::Key_L);
    main("Command1", Qt::Key_I);
    main("cmdAkt", Qt::Key_Exclam);
    main("cmdSortierNr", Qt::Key_O);
    main("cmdzurueck", Qt::Key_Z);
    main("cmdVor", Qt::Key_V);
    main("cndLoesch", Qt::Key_Odiaeresis);
    main("cmddrucken", Qt::Key_K);
    main("cmdNeu", Qt::Key_N);
    main("cmdNr", Qt::Key_G);
    main("cmdImport", Qt::Key_M);
    main("cmdDrukAll", Qt::Key_D);
    main("cmdSpeichern", Qt::Key_P);
    main("cmdSuchen", Qt::Key_U);
    main("cmdNrfehl", Qt::Key_H);
    main("cmdExport", Qt::Key_X);
    main("cmdDrukFehl", Qt::Key_C);
    main("cmdEnde", Qt::Key_E);
    main("cmdNrSuch", Qt::Key_R);
    again("adrAutor", Qt::Key_A);
    again("adrTitel", Qt::Key_T);
    again("adrNr", Qt::Key_B);
    again("adrJahr", Qt::Key_J);
    again("adrKz", Qt::Key_F);
    QTest::newRow("viewer Command1") << true << int(Qt::Key_T) << u"Command1"_qs << false;
    QTest::newRow("viewer Command2") << true << int(Qt::Key_Z) << u"Command2"_qs << false;
}

// Alt and a letter, pressed where the focus stands (in an edit field of
// the main window, whose text it must not change): a button is clicked
// once, a field or box gets the focus with its text selected, also when it
// had the focus already, so that typing replaces the text.
void TestGuiKeyboard::altKeys()
{
    QFETCH(bool, viewer);
    QFETCH(int, key);
    QFETCH(QString, control);
    QFETCH(bool, focused);
    Program p(threeBooks);
    activate(&p.w);
    p.goTo(1);
    p.type(p.w.ui.txtSuchen, u"märchen"_qs);
    p.type(p.w.ui.txtNrsuch, u"1"_qs);
    QWidget *window = &p.w;
    if (viewer) {
        p.w.ui.cmdInfo->click();
        window = p.w.forTests().textViewer.get();
        QVERIFY(window && activate(window));
    }
    auto *target = window->findChild<QWidget *>(control);
    QVERIFY(target);
    QWidget *start = viewer ? static_cast<QWidget *>(viewerOther(p.w, control))
                     : focused ? target
                               : (target == p.w.ui.adrTitel ? p.w.ui.adrJahr : p.w.ui.adrTitel);
    focus(start);
    if (focused)
        static_cast<QLineEdit *>(start)->end(false);
    const QString startText = viewer ? QString() : static_cast<QLineEdit *>(start)->text();

    if (auto *button = qobject_cast<QPushButton *>(target)) {
        // Only the click is looked at here; what each command does is
        // tested with the command.
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        QSignalSpy clicked(button, &QPushButton::clicked);
        press(Qt::Key(key), Qt::AltModifier);
        // At once, not after Qt's tenth of a second of a pressed look.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), start);
    } else {
        auto *box = qobject_cast<QLineEdit *>(target);
        QVERIFY(box && !box->text().isEmpty());
        press(Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), box->text());
    }
    if (!viewer)
        QCOMPARE(static_cast<QLineEdit *>(start)->text(), startText);
    if (focused) {
        QTest::keyClicks(start, u"1953"_qs);
        QCOMPARE(static_cast<QLineEdit *>(start)->text(), u"1953"_qs);
    }
    if (viewer)
        p.w.forTests().textViewer->cmdZurueck->click();
}

// Every button of both windows has an Alt key, and so do the labels of the
// five fields; no key serves two controls of one window.
void TestGuiKeyboard::altKeysAreOnePerControl()
{
    Program p(threeBooks);
    activate(&p.w);
    p.w.ui.cmdInfo->click();
    for (QWidget *window : {static_cast<QWidget *>(&p.w), static_cast<QWidget *>(p.w.forTests().textViewer.get())}) {
        QList<QKeySequence> keys;
        for (QPushButton *b : window->findChildren<QPushButton *>()) {
            QVERIFY2(!b->shortcut().isEmpty(), qPrintable(b->objectName()));
            keys << b->shortcut();
        }
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (l->buddy())
                keys << QKeySequence::mnemonic(l->text());
        }
        for (const QKeySequence &k : window == &p.w ? mainwindow::windowKeys() : QList<QKeySequence>()) {
            if (k[0].keyboardModifiers() == Qt::AltModifier)
                keys << k;
        }
        QCOMPARE(keys.size(), window == &p.w ? 18 + 5 + 2 : 2);
        for (const QKeySequence &k : keys) {
            QVERIFY2(!k.isEmpty() && k[0].keyboardModifiers() == Qt::AltModifier, qPrintable(k.toString()));
            QVERIFY2(keys.count(k) == 1, qPrintable(k.toString()));
        }
    }
    p.w.forTests().textViewer->cmdZurueck->click();
}

void TestGuiKeyboard::newRecordTakesTheTyping_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("full");
    QTest::newRow("Return on the button") << u"return"_qs << false;
    QTest::newRow("Alt+N in a field") << u"alt"_qs << false;
    QTest::newRow("mouse click") << u"mouse"_qs << false;
    QTest::newRow("Return on the button, catalogue full") << u"return"_qs << true;
    QTest::newRow("Alt+N in a field, catalogue full") << u"alt"_qs << true;
    QTest::newRow("mouse click, catalogue full") << u"mouse"_qs << true;
}

// After "Neu-Eintrag" the focus is in adrAutor, so the new book is typed
// straight in; Page Down then writes it into the new record. Refused at
// 2000 books, it leaves the focus where it was, and what is typed next
// does not go over the book still shown.
void TestGuiKeyboard::newRecordTakesTheTyping()
{
    QFETCH(QString, how);
    QFETCH(bool, full);
    BoxAnswerer boxes;
    Program p(full ? fixtures::numberedRecords(2000) : threeBooks);
    activate(&p.w);
    if (full)
        p.goTo(1500);
    const QStringList shownBefore = p.shown();
    QWidget *start = p.w.ui.cmdNeu;
    if (how == u"return") {
        focus(p.w.ui.cmdNeu);
        press(Qt::Key_Return);
    } else if (how == u"alt") {
        start = p.w.ui.adrJahr;
        focus(p.w.ui.adrJahr);
        press(Qt::Key_N, Qt::AltModifier);
    } else {
        QTest::mouseClick(p.w.ui.cmdNeu, Qt::LeftButton);
    }
    if (full) {
        QTRY_COMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen[0].text.startsWith(u"Der Katalog ist voll"_qs));
        QVERIFY(activate(&p.w));
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QCOMPARE(p.w.ui.adrLfd->text(), u"1500"_qs);
        QCOMPARE(p.shown(), shownBefore);
        QTest::keyClicks(QApplication::focusWidget(), u"Kaethe"_qs);
        QCOMPARE(p.w.ui.adrAutor->text(), shownBefore[0]);
        return;
    }
    QTRY_COMPARE(p.w.ui.adrLfd->text(), u"4"_qs);
    QTRY_COMPARE(QApplication::focusWidget(), p.w.ui.adrAutor);
    QTest::keyClicks(QApplication::focusWidget(), u"Neumann, Ida"_qs);
    press(Qt::Key_PageDown);
    QCOMPARE(p.row(4), (QStringList{u"Neumann, Ida"_qs, QString(), QString(), QString(), QString()}));
}

namespace {

// One key of the manual page's section TASTEN: the keys it names (".B
// Alt+V", ".BR Alt+A \", \" Alt+T") and the text below them.
struct ManualKey {
    QStringList keys;
    QString text;
};

// The keys of the section, those of the main window and those of the
// viewer, which follow the line that names it.
QList<ManualKey> manualKeys(bool viewer)
{
    QFile file(QStringLiteral(BIB_MANUAL));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromUtf8(file.readAll());
    const qsizetype start = all.indexOf(u"\n.SH TASTEN\n"_qs);
    const qsizetype end = all.indexOf(u"\n.SH "_qs, start + 1);
    if (start < 0 || end < 0)
        return {};
    const QString section = all.mid(start, end - start);
    const qsizetype split = section.indexOf(u"Im Fenster \\(BqText ansehen\\(lq:"_qs);
    const QString part = viewer ? section.mid(split) : section.left(split);
    QList<ManualKey> out;
    for (const QString &entry : part.split(u"\n.TP\n"_qs).mid(1)) {
        const QString tag = entry.section(u'\n', 0, 0);
        out.append({tag.split(QRegularExpression(u"[ ,\"]+"_qs), Qt::SkipEmptyParts).mid(1),
                    entry.section(u'\n', 1)});
    }
    return out;
}

} // namespace

// The manual page names every Alt key of both windows, each with the
// caption of its button or field.
void TestGuiKeyboard::manualNamesEveryAltKey()
{
    Program p(threeBooks);
    activate(&p.w);
    p.w.ui.cmdInfo->click();
    for (QWidget *window : {static_cast<QWidget *>(&p.w), static_cast<QWidget *>(p.w.forTests().textViewer.get())}) {
        const QList<ManualKey> manual = manualKeys(window != &p.w);
        QVERIFY(!manual.isEmpty());
        QList<QPair<QKeySequence, QString>> keys; // with the caption, where there is one
        for (QPushButton *b : window->findChildren<QPushButton *>())
            keys.append({b->shortcut(), shownCaption(b->text())});
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (l->buddy())
                keys.append({QKeySequence::mnemonic(l->text()), shownCaption(l->text())});
        }
        for (const QKeySequence &k : window == &p.w ? mainwindow::windowKeys() : QList<QKeySequence>()) {
            if (k[0].keyboardModifiers() == Qt::AltModifier)
                keys.append({k, QString()});
        }
        for (const auto &[key, caption] : keys) {
            const QString name = key.toString(QKeySequence::PortableText);
            const auto entry = std::find_if(manual.begin(), manual.end(),
                                            [&](const ManualKey &k) { return k.keys.contains(name); });
            QVERIFY2(entry != manual.end(), qPrintable(name + u" is not in the manual"_qs));
            QVERIFY2(caption.isEmpty() || entry->text.contains(u"\\(Bq"_qs + caption + u"\\(lq"_qs),
                     qPrintable(name + u" is not given as "_qs + caption));
        }
    }
    p.w.forTests().textViewer->cmdZurueck->click();
}

QTEST_MAIN(TestGuiKeyboard)
#include "tst_gui_keyboard.moc"
