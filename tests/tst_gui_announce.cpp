// What a screen reader hears after each command: one German sentence that
// says what the command did, sent once as the name of a notification,
// while the keyboard focus stays where it was.

#include "mainwindow/screenreader.h"
#include "support/boxanswerer.h"
#include "support/guitest.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>

namespace {

// The sentences as the accessibility bridge gets them: the name of the
// notification each time it is shown, read through its interface, which
// must be the notification of the main window that is never drawn.
QStringList heard;

void listen(QObject *announcer)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
    if (!iface || iface->role() != QAccessible::Notification || !iface->state().invisible
        || !iface->parent() || iface->parent()->object()->objectName() != u"frmBiblio"_qs)
        heard << u"(no notification of the main window)"_qs;
    else
        heard << iface->text(QAccessible::Name);
}

using Command = std::function<void(Program &)>;

} // namespace

Q_DECLARE_METATYPE(Command)

class TestGuiAnnounce : public GuiTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        mainwindow::testing::announcerShown = listen;
    }
    void init()
    {
        GuiTest::init();
        heard.clear();
    }

    void sentence_data();
    void sentence();
    void boxesSpeakInstead();
};

void TestGuiAnnounce::sentence_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("sentence");
    // The viewer and a box take the focus, as they always did.
    QTest::addColumn<bool>("focusStays");

    const auto row = [](const char *name, Command c, const QString &s, bool focusStays = true) {
        QTest::newRow(name) << c << s << focusStays;
    };
    row("Vorwärts", [](Program &p) { p.w.ui.cmdVor->click(); },
        u"Eintrag 1 von 3: Brandner, Hedwig – Die Mühle am Kaltenbach"_qs);
    row("Zurück from row 0", [](Program &p) { p.w.ui.cmdzurueck->click(); },
        u"Eintrag 3 von 3: Zander, Margarete – Der Gärtner"_qs);
    row("Page Down in a field", [](Program &p) { QTest::keyClick(p.w.ui.adrTitel, Qt::Key_PageDown); },
        u"Eintrag 1 von 3: Brandner, Hedwig – Die Mühle am Kaltenbach"_qs);
    row("Page Up in a field", [](Program &p) { QTest::keyClick(p.w.ui.adrTitel, Qt::Key_PageUp); },
        u"Eintrag 3 von 3: Zander, Margarete – Der Gärtner"_qs);
    row("Lfd Nr suchen", [](Program &p) { p.goTo(2); }, u"Eintrag 2 von 3: Weißgerber, Anton – Alte Märchen"_qs);
    row("Lfd Nr suchen 0", [](Program &p) { p.goTo(0); }, u"Leere Zeile 0 von 3"_qs);
    row("Suchen, a hit", [](Program &p) { p.w.ui.txtSuchen->setText(u"märchen"_qs); p.w.ui.cmdSuchen->click(); },
        u"Eintrag 2 von 3: Weißgerber, Anton – Alte Märchen"_qs);
    row("Suchen, a miss", [](Program &p) { p.w.ui.txtSuchen->setText(u"Grünkohl"_qs); p.w.ui.cmdSuchen->click(); },
        u"Nicht gefunden: Grünkohl"_qs);
    // "Neu-Eintrag" puts the focus into Autor, for the new book's text.
    row("Neu-Eintrag", [](Program &p) { p.w.ui.cmdNeu->click(); }, u"Neuer Eintrag 4"_qs, false);
    row("a new record shown", [](Program &p) {
            p.w.ui.cmdNeu->click();
            p.w.ui.cmdzurueck->click();
            heard.clear();
            p.w.ui.cmdVor->click();
        },
        u"Eintrag 4 von 4: leer"_qs, false);
    row("Sortieren without a choice", [](Program &p) { p.w.ui.cmdSortierNr->click(); }, u"Sortiert nach Autor"_qs);
    row("Sortieren by Jahr", [](Program &p) { p.w.ui.optJahr->click(); p.w.ui.cmdSortierNr->click(); },
        u"Sortiert nach Jahr"_qs);
    // Fach "S", "SG" and none: two with a shelf code, one without, two
    // station letters, one large format.
    row("!", [](Program &p) { p.w.ui.cmdAkt->click(); }, u"2 vorhanden, 1 fehlend, 2 Station, 1 Großformat"_qs);
    row("Datei speichern", [](Program &p) { p.w.ui.cmdSpeichern->click(); },
        u"3 Einträge gespeichert in buchkart.dat"_qs);
    row("Ctrl+S", [](Program &p) { QTest::keyClick(p.w.ui.adrAutor, Qt::Key_S, Qt::ControlModifier); },
        u"3 Einträge gespeichert in buchkart.dat"_qs);
    row("Excel Export", [](Program &p) { p.w.ui.cmdExport->click(); }, u"3 Einträge exportiert nach buchkart.txt"_qs);
    row("Excel Import", [](Program &p) {
            fixtures::writeBytes(u"buchkart.csv"_qs, fixtures::cp1252(u"Ohm, Udo;Kiesel;B-1;2001;S\r\n"_qs));
            p.w.ui.cmdImport->click();
        },
        u"1 Eintrag importiert, noch nicht gespeichert"_qs);
    row("Vergebene Buch-Nr.", [](Program &p) { p.w.ui.cmdNr->click(); },
        u"Vergebene Buch-Nr. geschrieben in bibnummern.txt"_qs, false);
    row("Fehlende Buch-Nr.", [](Program &p) { p.w.ui.cmdNrfehl->click(); },
        u"Fehlende Buch-Nr. geschrieben in bibfehl.txt"_qs, false);
    // A key whose command changes nothing says why.
    row("Eintrag löschen on row 0", [](Program &p) { p.w.ui.cndLoesch->click(); },
        u"Kein Buch gewählt, nichts zu löschen"_qs);
    row("F5", [](Program &p) { QTest::keyClick(p.w.ui.adrTitel, Qt::Key_F5); }, u"3 Einträge"_qs);
    row("a click on the count", [](Program &p) { Program::click(p.w.ui.lblAnzahl); }, u"3 Einträge"_qs);
    row("Eintrag löschen, Ja", [](Program &p) {
            p.goTo(2);
            heard.clear();
            BoxAnswerer yes({QMessageBox::Yes});
            p.w.ui.cndLoesch->click();
        },
        u"Eintrag gelöscht, noch 2"_qs, false);
}

void TestGuiAnnounce::sentence()
{
    QFETCH(Command, command);
    QFETCH(QString, sentence);
    QFETCH(bool, focusStays);
    Program p(fixtures::threeBooks());
    p.w.activateWindow();
    p.w.ui.adrTitel->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), p.w.ui.adrTitel);
    heard.clear();

    command(p);
    QCOMPARE(heard, QStringList{sentence});
    if (focusStays)
        QCOMPARE(QApplication::focusWidget(), p.w.ui.adrTitel);
}

// A command that ends in a box says nothing more: the box is read.
void TestGuiAnnounce::boxesSpeakInstead()
{
    Program p(fixtures::threeBooks());
    heard.clear();
    {
        BoxAnswerer ok({QMessageBox::Ok});
        p.w.ui.cmdImport->click(); // there is no buchkart.csv
        QCOMPARE(ok.seen.size(), 1);
    }
    {
        BoxAnswerer no({QMessageBox::No});
        p.goTo(1);
        heard.clear();
        p.w.ui.cndLoesch->click();
        QCOMPARE(no.seen.size(), 1);
    }
    QCOMPARE(heard, QStringList());
    QCOMPARE(p.m->anzahl(), 3);
}

QTEST_MAIN(TestGuiAnnounce)
#include "tst_gui_announce.moc"
