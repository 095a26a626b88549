// What a screen reader reads from both windows, through Qt's accessibility
// interfaces as the desktop's accessibility bus gets them: the names of
// the controls, the labels that belong to the edit fields, the counts with
// what they count, the picture, the tooltips, and the viewer's text.

#include "mainwindow/accessibility.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/layoutcheck.h"
#include "support/guitest.h"
#include "viewer/textviewer.h"

#include <QAccessible>
#include <QApplication>
#include <QTextEdit>
#include <QDir>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

using fixtures::cp1252;
using fixtures::writeBytes;
using viewer::TextViewer;

namespace {

const QList<QStringList> threeBooks{
    {u"Brandner, Hedwig"_qs, u"Die Mühle am Kaltenbach"_qs, u"A-001"_qs, u"1987"_qs, u"STU"_qs},
    {u"Weißgerber, Anton"_qs, u"Alte Märchen"_qs, u"A-002"_qs, u"1952"_qs, u"SG"_qs},
    {u"Zander, Margarete"_qs, u"Der Gärtner"_qs, u"A-004"_qs, u"1978"_qs, QString()},
};

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString accessibleText(QObject *object, QAccessible::Text t)
{
    QAccessibleInterface *iface = accessible(object);
    return iface ? iface->text(t) : u"(no interface)"_qs;
}

// The object names of the labels a screen reader announces with a control.
QStringList labelledBy(QWidget *control)
{
    QStringList out;
    for (const auto &relation : accessible(control)->relations(QAccessible::Label))
        out << relation.first->object()->objectName();
    return out;
}

// What a screen reader reads of the viewer's text: the text interface of
// its text area, the window's one text control.
QString viewerReads(TextViewer *f)
{
    QList<QTextEdit *> areas = f->findChildren<QTextEdit *>();
    if (areas.size() != 1)
        return u"(%1 text areas)"_qs.arg(areas.size());
    QAccessibleInterface *iface = accessible(areas.first());
    QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return u"(no text interface)"_qs;
    return text->text(0, text->characterCount());
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(Program &)>)

class TestGuiAccessibility : public GuiTest {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void countsFollowTheWindow();
    void labelsTellWhereTheWindowStands_data();
    void labelsTellWhereTheWindowStands();
    void fieldsQuietWhileRefilled();
    void fieldEnteredIsReadOnce();
    void picture();
    void tooltipsAndDescriptions();
    void windowsAreFrames();
    void viewerText();
    void viewerTextOfAReport();
};

void TestGuiAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("label"); // the label a field belongs to

    const auto field = [](const char *control, const QString &name, const char *label) {
        QTest::newRow(control) << QString::fromLatin1(control) << name << QAccessible::EditableText
                               << QString::fromLatin1(label);
    };
    field("adrAutor", u"Autor"_qs, "lblAutor");
    field("adrTitel", u"Titel"_qs, "lblTitel");
    field("adrNr", u"Buch-Nr"_qs, "lblNr");
    field("adrJahr", u"Jahr"_qs, "lblJahr");
    field("adrKz", u"Fach"_qs, "lblKz");
    field("txtSuchen", u"Suchtext"_qs, "");
    field("txtNrsuch", u"Gesuchte laufende Nummer"_qs, "");

    const auto other = [](const char *control, const QString &name, QAccessible::Role role) {
        QTest::newRow(control) << QString::fromLatin1(control) << name << role << QString();
    };
    other("Option1", u"Nach Autor sortieren"_qs, QAccessible::RadioButton);
    other("Option2", u"Nach Titel sortieren"_qs, QAccessible::RadioButton);
    other("Option3", u"Nach Buch-Nr sortieren"_qs, QAccessible::RadioButton);
    other("Option4", u"Nach Jahr sortieren"_qs, QAccessible::RadioButton);
    other("Option5", u"Nach Fach sortieren"_qs, QAccessible::RadioButton);
    // The counts after start on three books: S, T, U and S count 4
    // stations, one G, one record without a shelf code.
    other("adrLfd", u"Angezeigter Eintrag: 0"_qs, QAccessible::StaticText);
    other("lblAnzahl", u"Anzahl der Einträge: 3"_qs, QAccessible::StaticText);
    other("mAnzahl", u"Einträge: 3"_qs, QAccessible::StaticText);
    other("xAnzahl", u"Fach vorhanden: 2"_qs, QAccessible::StaticText);
    other("yAnzahl", u"Fach fehlend: 1"_qs, QAccessible::StaticText);
    other("sAnzahl", u"Station: 4"_qs, QAccessible::StaticText);
    other("gAnzahl", u"Großformat: 1"_qs, QAccessible::StaticText);
    other("Image1", u"Bücherregal"_qs, QAccessible::Graphic);
    // Buttons are read by their captions, except the one whose caption is
    // a mere "!".
    other("cmdAkt", u"Fächer neu zählen"_qs, QAccessible::Button);
    other("cmdVor", u"Vorwärts"_qs, QAccessible::Button);
    other("cndLoesch", u"Eintrag löschen"_qs, QAccessible::Button);
    // The window is a frame, read by its title.
    other("frmBiblio", u"Quellborn-Bibliothek"_qs, QAccessible::Window);
}

void TestGuiAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, label);
    Program p(threeBooks);
    QWidget *widget = control == p.w.objectName() ? &p.w : p.w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
    if (!label.isEmpty()) {
        QCOMPARE(labelledBy(widget), QStringList{label});
        // The label is read as the window shows its caption, then where
        // the window stands: at start on row 0.
        QString caption = shownCaption(p.w.findChild<QLabel *>(label)->text());
        if (caption.endsWith(u':'))
            caption.chop(1);
        QCOMPARE(accessibleText(p.w.findChild<QLabel *>(label), QAccessible::Name),
                 caption + u": Kein Buch gewählt, 3 Einträge"_qs);
    }
}

// A count is read with what it counts, whatever number the window shows.
void TestGuiAccessibility::countsFollowTheWindow()
{
    Program p(threeBooks);
    p.w.ui.cmdVor->click();
    QCOMPARE(accessibleText(p.w.ui.adrLfd, QAccessible::Name), u"Angezeigter Eintrag: 1"_qs);
    QCOMPARE(accessibleText(p.w.ui.adrLfd, QAccessible::Value), u"1"_qs);
    p.w.ui.cmdNeu->click();
    QCOMPARE(accessibleText(p.w.ui.adrLfd, QAccessible::Name), u"Angezeigter Eintrag: 4"_qs);
    QCOMPARE(accessibleText(p.w.ui.mAnzahl, QAccessible::Name), u"Einträge: 4"_qs);
    // lblAnzahl shows the old count until it is clicked, and so it is read.
    QCOMPARE(accessibleText(p.w.ui.lblAnzahl, QAccessible::Name), u"Anzahl der Einträge: 3"_qs);
    QVERIFY(!accessibleText(p.w.ui.lblAnzahl, QAccessible::Description).isEmpty());
}

using Steps = std::function<void(Program &)>;

void TestGuiAccessibility::labelsTellWhereTheWindowStands_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("where");
    const auto row = [](const char *name, Steps steps, const QString &where) {
        QTest::newRow(name) << steps << where;
    };
    row("at start", [](Program &) {}, u"Kein Buch gewählt, 3 Einträge"_qs);
    row("Vorwärts", [](Program &p) { p.w.ui.cmdVor->click(); }, u"Eintrag 1 von 3"_qs);
    row("Zurück from row 0", [](Program &p) { p.w.ui.cmdzurueck->click(); }, u"Eintrag 3 von 3"_qs);
    row("Lfd Nr suchen 0", [](Program &p) { p.goTo(2); p.goTo(0); }, u"Kein Buch gewählt, 3 Einträge"_qs);
    row("Neu-Eintrag", [](Program &p) { p.w.ui.cmdNeu->click(); }, u"Eintrag 4 von 4"_qs);
    row("Eintrag löschen, Ja", [](Program &p) {
            p.goTo(2);
            BoxAnswerer yes({QMessageBox::Yes});
            p.w.ui.cndLoesch->click();
        },
        u"Kein Buch gewählt, 2 Einträge"_qs);
    row("the delete taken back", [](Program &p) {
            p.goTo(1);
            BoxAnswerer yes({QMessageBox::Yes});
            p.w.ui.cndLoesch->click();
            QTest::keyClick(p.w.ui.cmdVor, Qt::Key_Z, Qt::ControlModifier);
        },
        u"Eintrag 1 von 3"_qs);
    row("Sortieren", [](Program &p) { p.goTo(2); p.w.ui.cmdSortierNr->click(); }, u"Kein Buch gewählt, 3 Einträge"_qs);
}

// Each field's label says, after its caption, where the window stands: a
// screen reader reads it as the focus comes into the field, and when asked
// where the user is.
void TestGuiAccessibility::labelsTellWhereTheWindowStands()
{
    QFETCH(Steps, steps);
    QFETCH(QString, where);
    Program p(threeBooks);
    steps(p);
    const struct {
        QLabel *label;
        const char16_t *caption;
    } labels[] = {{p.w.ui.lblAutor, u"Autor"}, {p.w.ui.lblTitel, u"Titel"}, {p.w.ui.lblNr, u"Buch-Nr"},
                  {p.w.ui.lblJahr, u"Jahr"}, {p.w.ui.lblKz, u"Fach"}};
    for (const auto &l : labels)
        QCOMPARE(accessibleText(l.label, QAccessible::Name), QString::fromUtf16(l.caption) + u": "_qs + where);
}

namespace {

// Whether each event Qt tells a screen reader of a line edit's new text,
// caret and selection would reach it, as they come: the events are made
// as Qt makes them, when the field's signals say what changed.
struct FieldEvents {
    QStringList held, passed;

    void watch(QLineEdit *e)
    {
        QObject::connect(e, &QLineEdit::textChanged, e, [this, e](const QString &text) {
            note(QAccessibleTextUpdateEvent(e, 0, QString(), text), u"text"_qs);
        });
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [this, e](int, int now) {
            note(QAccessibleTextCursorEvent(e, now), u"caret"_qs);
        });
        QObject::connect(e, &QLineEdit::selectionChanged, e, [this, e] {
            note(QAccessibleTextSelectionEvent(e, e->selectionStart(), e->selectionEnd()), u"selection"_qs);
        });
    }
    void note(const QAccessibleEvent &event, const QString &what)
    {
        (mainwindow::heldBack(event) ? held : passed) << event.object()->objectName() + u' ' + what;
    }
    void clear()
    {
        held.clear();
        passed.clear();
    }
};

} // namespace

// A step gives the five fields a record's texts; a screen reader hears
// none of it from the fields, only the step's sentence. What the user
// types reaches it as before.
void TestGuiAccessibility::fieldsQuietWhileRefilled()
{
    Program p(threeBooks);
    FieldEvents events;
    for (int f = 1; f <= catalogue::fieldCount; ++f)
        events.watch(p.w.ui.edit(f));
    p.w.ui.cmdVor->click();
    QCOMPARE(p.w.ui.adrAutor->text(), threeBooks[0][0]);
    QVERIFY(events.held.contains(u"adrAutor text"_qs));
    QVERIFY(events.held.contains(u"adrTitel caret"_qs));
    QCOMPARE(events.passed, QStringList());

    events.clear();
    p.w.ui.adrJahr->setFocus();
    QTest::keyClick(p.w.ui.adrJahr, Qt::Key_End);
    QTest::keyClicks(p.w.ui.adrJahr, u"9"_qs);
    QCOMPARE(p.w.ui.adrJahr->text(), u"19879"_qs);
    QVERIFY(events.passed.contains(u"adrJahr text"_qs));
    QVERIFY(events.passed.contains(u"adrJahr caret"_qs));
    QCOMPARE(events.held, QStringList());

    // A step taken back refills the fields as quietly.
    events.clear();
    p.w.ui.cmdVor->click();
    QTest::keyClick(p.w.ui.cmdVor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.w.ui.adrJahr->text(), u"1987"_qs);
    QVERIFY(events.held.contains(u"adrJahr text"_qs));
    QCOMPARE(events.passed, QStringList());
}

// Tab into a field selects its text; the screen reader reads the field
// with its selected text as the focus comes, and is not told the selection
// once more. A selection the user makes there is told.
void TestGuiAccessibility::fieldEnteredIsReadOnce()
{
    Program p(threeBooks);
    p.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    p.w.ui.cmdVor->click();
    FieldEvents events;
    events.watch(p.w.ui.adrTitel);
    p.w.ui.adrAutor->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(p.w.ui.adrAutor, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.w.ui.adrTitel);
    QCOMPARE(p.w.ui.adrTitel->selectedText(), threeBooks[0][1]);
    QVERIFY(events.held.contains(u"adrTitel selection"_qs));
    QCOMPARE(events.passed, QStringList());
    QVERIFY(!mainwindow::heldBack(QAccessibleEvent(p.w.ui.adrTitel, QAccessible::Focus)));

    QTRY_VERIFY(!mainwindow::heldBack(QAccessibleTextSelectionEvent(p.w.ui.adrTitel, 0, 3)));
    events.clear();
    QTest::keyClick(p.w.ui.adrTitel, Qt::Key_Home);
    QTest::keyClick(p.w.ui.adrTitel, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(p.w.ui.adrTitel->selectedText(), u"D"_qs);
    QVERIFY(events.passed.contains(u"adrTitel selection"_qs));
    QCOMPARE(events.held, QStringList());
}

void TestGuiAccessibility::picture()
{
    Program p;
    QCOMPARE(accessibleText(p.w.ui.imgRegal, QAccessible::Description),
             u"Bild eines Holzregals mit zwei Brettern: oben stehen bunte Bücher aufrecht, "
             "unten stehen einige und drei liegen gestapelt."_qs);
}

// Every button says what it does: in its tooltip, where a button that
// writes a file names it with its full path, and in a few words of its own
// to a screen reader, which reads them at every Tab stop.
void TestGuiAccessibility::tooltipsAndDescriptions()
{
    Program p;
    p.w.ui.cmdInfo->click();
    QVERIFY(p.w.forTests().textViewer);
    QList<QPushButton *> buttons = p.w.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 18);
    buttons += p.w.forTests().textViewer->findChildren<QPushButton *>();
    QSet<QString> tips, descriptions;
    for (QPushButton *b : buttons) {
        const QString description = accessibleText(b, QAccessible::Description);
        const char *name = qPrintable(b->objectName() + u": "_qs + description);
        QVERIFY2(!b->toolTip().isEmpty(), name);
        QVERIFY2(!description.isEmpty(), name);
        QVERIFY2(description.size() <= 64, name);
        QVERIFY2(!description.contains(u'/') && !description.contains(u".txt"_qs)
                     && !description.contains(u".dat"_qs) && !description.contains(u".csv"_qs),
                 name);
        tips << b->toolTip();
        descriptions << description;
    }
    QCOMPARE(tips.size(), buttons.size());
    QCOMPARE(descriptions.size(), buttons.size());
    QCOMPARE(accessibleText(p.w.ui.cmdSpeichern, QAccessible::Description), u"Speichert den Katalog (Strg+S)"_qs);
    p.w.forTests().textViewer->cmdZurueck->click();

    const QDir here = QDir::current();
    const QList<QPair<QPushButton *, QString>> writers = {
        {p.w.ui.cmdSpeichern, u"buchkart.dat"_qs},
        {p.w.ui.cmdExport, u"buchkart.txt"_qs},
        {p.w.ui.cmdNr, u"bibnummern.txt"_qs},
        {p.w.ui.cmdNrfehl, u"bibfehl.txt"_qs},
    };
    for (const auto &[button, name] : writers) {
        const QString full = QDir::toNativeSeparators(here.absoluteFilePath(name));
        QVERIFY2(full.startsWith(QDir::toNativeSeparators(m_folder->path())), qPrintable(full));
        QVERIFY2(button->toolTip().contains(full), qPrintable(button->toolTip()));
    }
    // The captions stay as they were.
    QCOMPARE(shownCaption(p.w.ui.cmdSpeichern->text()), u"Datei speichern"_qs);
    QCOMPARE(shownCaption(p.w.ui.cmdAkt->text()), u"!"_qs);
}

// Both windows are frames, read by their titles; the "*" of unsaved
// changes is part of the main window's name. That a screen reader hears of
// each change of the name is seen on the real accessibility bus
// (e2e/screen_reader.py).
void TestGuiAccessibility::windowsAreFrames()
{
    Program p(threeBooks);
    QAccessibleInterface *main = accessible(&p.w);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), u"Quellborn-Bibliothek"_qs);
    p.w.ui.cmdVor->click(); // writes back what record 0 held: nothing changes
    QCOMPARE(main->text(QAccessible::Name), u"Quellborn-Bibliothek"_qs);
    p.w.ui.adrJahr->setText(u"1999"_qs);
    p.w.ui.cmdVor->click();
    QCOMPARE(main->text(QAccessible::Name), u"Quellborn-Bibliothek*"_qs);
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(main->text(QAccessible::Name), u"Quellborn-Bibliothek"_qs);

    p.w.ui.cmdInfo->click();
    QAccessibleInterface *viewer = accessible(p.w.forTests().textViewer.get());
    QCOMPARE(viewer->role(), QAccessible::Window);
    QCOMPARE(viewer->text(QAccessible::Name), u"Text ansehen"_qs);
    p.w.forTests().textViewer->cmdZurueck->click();
}

// The viewer's text is read through its text area from "Text ansehen"
// until "Zurück" clears it, each character with its place on the screen;
// the window keeps its title.
void TestGuiAccessibility::viewerText()
{
    writeBytes(u"liesmich.txt"_qs, cp1252(u"Willkommen\r\nGröße: Ä Ö Ü ß\r\n\r\nEnde\r\n"_qs));
    Program p;
    BoxAnswerer boxes;
    p.w.ui.cmdInfo->click();
    TextViewer *f = p.w.forTests().textViewer.get();
    QVERIFY(f && f->isVisible());
    QCOMPARE(accessibleText(f, QAccessible::Name), u"Text ansehen"_qs);
    QCOMPARE(viewerReads(f), QString());

    f->cmdAnsehen->click();
    const QString expected = u"Willkommen\nGröße: Ä Ö Ü ß\n\nEnde\n\n\nGespeichert in liesmich.txt"_qs;
    QCOMPARE(viewerReads(f), expected);
    QAccessibleInterface *area = accessible(f->txtAnzeige);
    QCOMPARE(area->text(QAccessible::Name), u"Inhalt der Text-Datei"_qs);
    QVERIFY(area->state().readOnly);
    QVERIFY(area->state().focusable);
    // The caret stands at the start, where a screen reader begins to read;
    // "G" of "Größe" stands a line below "W", in the text area on screen.
    QAccessibleTextInterface *text = area->textInterface();
    QCOMPARE(text->cursorPosition(), 0);
    const QRect w = text->characterRect(0), g = text->characterRect(int(expected.indexOf(u'G')));
    const QRect onScreen(f->txtAnzeige->mapToGlobal(QPoint(0, 0)), f->txtAnzeige->size());
    QVERIFY2(onScreen.contains(w) && onScreen.contains(g), qPrintable(layoutcheck::describe(w)));
    QCOMPARE(g.left(), w.left());
    QVERIFY(g.top() >= w.bottom());
    QCOMPARE(text->offsetAtPoint(g.center()), int(expected.indexOf(u'G')));

    // Read afresh on the next click, not piled onto the old text.
    writeBytes(u"liesmich.txt"_qs, QByteArray("neu\r\n"));
    f->cmdAnsehen->click();
    QCOMPARE(viewerReads(f), u"neu\n\n\nGespeichert in liesmich.txt"_qs);

    f->cmdZurueck->click();
    QVERIFY(!f->isVisible());
    QCOMPARE(viewerReads(f), QString());

    // Closed through its frame it is cleared too, and opens empty again.
    p.w.ui.cmdInfo->click();
    f->cmdAnsehen->click();
    QVERIFY(!viewerReads(f).isEmpty());
    f->close();
    p.w.ui.cmdInfo->click();
    QCOMPARE(viewerReads(f), QString());

    // A file that cannot be read leaves the window cleared, and so its text.
    QVERIFY(QFile::remove(u"liesmich.txt"_qs));
    f->cmdAnsehen->click();
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(viewerReads(f), QString());
    f->cmdZurueck->click();
    QVERIFY(boxes.seen.size() == 1 && p.w.isVisible());
}

void TestGuiAccessibility::viewerTextOfAReport()
{
    Program p(threeBooks);
    p.w.ui.cmdNr->click();
    TextViewer *f = p.w.forTests().textViewer.get();
    QVERIFY(f && f->isVisible());
    f->cmdAnsehen->click();
    const QStringList lines = viewerReads(f).split(u'\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith(u"Alle bisher vergebenen"_qs), qPrintable(lines[0]));
    QCOMPARE(lines[1].split(u' ', Qt::SkipEmptyParts),
             (QStringList{u"A-001"_qs, u"A-002"_qs, u"A-004"_qs}));
    QCOMPARE(lines.last(), u"Gespeichert in bibnummern.txt"_qs);
    f->cmdZurueck->click();
    p.w.hide();
}

QTEST_MAIN(TestGuiAccessibility)
#include "tst_gui_accessibility.moc"
