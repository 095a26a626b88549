// The main window's start-up as the librarian meets it: the start-up
// state, editing and saving, ending, and what start-up and saving do when
// the data file is not as it should be. (The layout: tst_gui_layout.cpp.)

#include "catalogue/datafile.h"
#include "gui/boxes.h"
#include "gui/startupwarnings.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLockFile>
#include <QSignalSpy>
#include <QTest>
#include <future>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::CatalogueFile;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::OpenedCatalogue;
using catalogue::Titel;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::maxLoadBytes;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;
using mainwindow::formLoad;

namespace {

const QList<QStringList> threeBooks = fixtures::threeBooks();

} // namespace

class TestStartup : public GuiTest {
    Q_OBJECT
private slots:
    void startUpState();
    void typedTextReachesRowLfdAndFile();
    void typedWhileNoRecordNeverReachesFile();
    void pastedLineBreaksStayInTheirField();
    void everyLineBreakBecomesABlank_data();
    void everyLineBreakBecomesABlank();
    void untouchedLoneLfIsSavedAsLoaded();
    void convertedTwiceIsSavedWithCrLf();
    void endeSavesNothing();
    void missingFileStartsEmpty();
    void startUpProblems_data();
    void startUpProblems();
    void startUpWarningsComeInOrderOverTheWindow();
    void saveAfterUnreadableFileAsks();
    void saveAfterPartialLoadAsks_data();
    void saveAfterPartialLoadAsks();
    void failedSaveKeepsFileAndWindow();
    void unencodableCharactersAreNamed();

private:
};

void TestStartup::startUpState()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    BoxAnswerer boxes;
    Program p;
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(int(p.m->anzahl()), 3);
    QCOMPARE(int(p.w.forTests().browsing.lfd), 0);
    QCOMPARE(p.m->field(2, Autor), u"Weißgerber, Anton"_qs);
    QCOMPARE(p.w.ui.adrLfd->text(), u"0"_qs);
    QCOMPARE(p.w.ui.lblAnzahl->text(), u"3"_qs);
    for (int f = 1; f <= fieldCount; ++f)
        QCOMPARE(p.w.ui.edit(f)->text(), QString());
    for (QRadioButton *o : {p.w.ui.optAutor, p.w.ui.optTitel, p.w.ui.optNr, p.w.ui.optJahr, p.w.ui.optKz})
        QVERIFY(!o->isChecked());
}

// Typed into the fields of the current record, "Datei speichern" puts the
// text into that row and the file, and the window keeps its row.
void TestStartup::typedTextReachesRowLfdAndFile()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Program p;
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);
    QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
    p.w.ui.adrJahr->selectAll();
    QTest::keyClicks(p.w.ui.adrJahr, u"1953"_qs);
    p.w.ui.adrTitel->setText(u"Alte Märchen, neu erzählt"_qs);
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);

    QList<QStringList> expected = threeBooks;
    expected[1][1] = u"Alte Märchen, neu erzählt"_qs;
    expected[1][3] = u"1953"_qs;
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));
    QCOMPARE(p.m->field(2, Jahr), u"1953"_qs);
    QCOMPARE(int(p.w.forTests().browsing.lfd), 2);
    QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
    QCOMPARE(p.w.ui.adrJahr->text(), u"1953"_qs);
    QCOMPARE(p.w.ui.adrAutor->text(), u"Weißgerber, Anton"_qs);
}

void TestStartup::typedWhileNoRecordNeverReachesFile()
{
    const QByteArray before = fixtures::dataFileBytes(threeBooks);
    writeBytes(dataFileName, before);
    Program p;
    QTest::keyClicks(p.w.ui.adrAutor, u"Nobody"_qs);
    // Asked first whether it is to be a new record; "Nein" throws it away.
    BoxAnswerer boxes({QMessageBox::No});
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(p.m->field(0, Autor), QString());
    QCOMPARE(readBytes(dataFileName), before);
    QCOMPARE(int(p.w.forTests().browsing.lfd), 0);
    QCOMPARE(p.w.ui.adrAutor->text(), QString());
}

// A line break that comes in by pasting (or by a program inserting text)
// must not split a field over two lines of the file: every later record
// would be shifted by one field at the next start.
void TestStartup::pastedLineBreaksStayInTheirField()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Program p;
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);

    QGuiApplication::clipboard()->setText(u"Teil 1\r\nTeil 2\rTeil 3"_qs);
    p.w.ui.adrTitel->clear();
    p.w.ui.adrTitel->setFocus();
    QTest::keyClick(p.w.ui.adrTitel, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.w.ui.adrTitel->text(), u"Teil 1 Teil 2 Teil 3"_qs);
    // Set by a program, the text is not seen as typed: written back, it is
    // made a single line all the same.
    p.w.ui.adrNr->setText(u"A-001\r\nX"_qs);
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);

    QList<QStringList> expected = threeBooks;
    expected[0][1] = u"Teil 1 Teil 2 Teil 3"_qs;
    expected[0][2] = u"A-001 X"_qs;
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));
}

void TestStartup::everyLineBreakBecomesABlank_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("LF") << u"x\ny"_qs << u"x y"_qs;
    QTest::newRow("CR LF") << u"x\r\ny"_qs << u"x y"_qs;
    QTest::newRow("CR") << u"x\ry"_qs << u"x y"_qs;
    QTest::newRow("line separator") << u"x\u2028y"_qs << u"x y"_qs;
    QTest::newRow("paragraph separator") << u"x\u2029y"_qs << u"x y"_qs;
    QTest::newRow("NEL") << u"x\u0085y"_qs << u"x y"_qs;
    QTest::newRow("two breaks, two blanks") << u"Ä\n\r\nß€\n"_qs << u"Ä  ß€ "_qs;
    QTest::newRow("tab and umlauts stay") << u"\tÖl\u00A0–"_qs << u"\tÖl\u00A0–"_qs;
}

// Pasted from the clipboard into each of the seven edit fields, by the key
// and by the field's own paste(); what the five record fields hold reaches
// the data file as one line each.
void TestStartup::everyLineBreakBecomesABlank()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Program p;
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);

    QGuiApplication::clipboard()->setText(pasted);
    const QList<QLineEdit *> fields{p.w.ui.adrAutor, p.w.ui.adrTitel, p.w.ui.adrNr, p.w.ui.adrJahr,
                                    p.w.ui.adrKz, p.w.ui.txtSuchen, p.w.ui.txtNrsuch};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QLineEdit *field = fields[i];
        field->clear();
        field->setFocus();
        if (i % 2 == 0)
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        else
            field->paste();
        QCOMPARE(field->text(), kept);
        // Typing on after the paste continues where the pasted text ends.
        QTest::keyClick(field, Qt::Key_Z);
        QCOMPARE(field->text(), kept + u'z');
    }
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QList<QStringList> expected = threeBooks;
    expected[0] = QStringList(5, kept + u'z');
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));

    // Typed through an input method, the same text is made a single line too.
    p.w.ui.adrTitel->clear();
    QInputMethodEvent typed;
    typed.setCommitString(pasted);
    QApplication::sendEvent(p.w.ui.adrTitel, &typed);
    QCOMPARE(p.w.ui.adrTitel->text(), kept);
}

// A record that holds a lone LF (the data file allows it) is shown and
// written back unchanged, also when the user types elsewhere in that field;
// only a line break that is typed or pasted becomes a blank.
void TestStartup::untouchedLoneLfIsSavedAsLoaded()
{
    const QByteArray file = "Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n"
                            "Zweiter\r\nT\nT\r\nA-002\r\n2000\r\nG\r\n";
    writeBytes(dataFileName, file);
    Program p;
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);
    QCOMPARE(p.w.ui.adrAutor->text(), u"Au\ntor"_qs);
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);
    QTest::mouseClick(p.w.ui.cmdVor, Qt::LeftButton);
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(readBytes(dataFileName), file);

    p.w.ui.adrAutor->setFocus();
    p.w.ui.adrAutor->end(false);
    QTest::keyClick(p.w.ui.adrAutor, Qt::Key_X);
    QCOMPARE(p.w.ui.adrAutor->text(), u"Au\ntorx"_qs);
    QGuiApplication::clipboard()->setText(u"\nY"_qs);
    p.w.ui.adrAutor->setCursorPosition(2);
    QTest::keyClick(p.w.ui.adrAutor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.w.ui.adrAutor->text(), u"Au Y\ntorx"_qs);
    QCOMPARE(p.w.ui.adrAutor->cursorPosition(), 4);
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(readBytes(dataFileName),
             QByteArray("Au Y\ntorx\r\nTitel\r\nA-001\r\n1999\r\nS\r\nZweiter\r\nT\nT\r\nA-002\r\n2000\r\nG\r\n"));
}

// A catalogue converted twice to Windows line ends: after the box at the
// start, "Datei speichern" writes its books with CR LF, asking nothing.
void TestStartup::convertedTwiceIsSavedWithCrLf()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks).replace("\r\n", "\r\r\n"));
    auto start = std::make_unique<BoxAnswerer>();
    Program p;
    QCOMPARE(start->seen.size(), 1);
    start.reset();
    BoxAnswerer boxes;
    QCOMPARE(int(p.m->anzahl()), 3);
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(threeBooks));
}

void TestStartup::endeSavesNothing()
{
    const QByteArray before = fixtures::dataFileBytes(threeBooks);
    writeBytes(dataFileName, before);
    Program p;
    QSignalSpy ended(&p.w, &FrmBiblio::endRequested);
    BoxAnswerer boxes;
    p.w.forTests().browsing.lfd = 1;
    anzeigen(p.w.forTests());
    p.w.ui.adrAutor->setText(u"geändert"_qs);
    QTest::mouseClick(p.w.ui.cmdEnde, Qt::LeftButton);
    QCOMPARE(ended.size(), 1);

    // Closing through the frame ends the program the same way.
    QVERIFY(p.w.close());
    QCOMPARE(ended.size(), 2);
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(readBytes(dataFileName), before);
}

void TestStartup::missingFileStartsEmpty()
{
    BoxAnswerer boxes;
    Program p;
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(int(p.m->anzahl()), 0);
    QCOMPARE(p.w.ui.lblAnzahl->text(), u"0"_qs);
    QVERIFY(!QFileInfo::exists(dataFileName));
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(dataFileName));
    QCOMPARE(readBytes(dataFileName), QByteArray());
    QCOMPARE(boxes.seen.size(), 0);
}

void TestStartup::startUpProblems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("lockHeld"); // by another window on the folder
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("beside"); // read on a thread while the window is built, as main() does
    const auto row = [](const char *name, const QByteArray &file, bool lockHeld, int anzahl,
                        const QStringList &warnings) {
        QTest::addRow("%s", name) << file << lockHeld << anzahl << warnings << false;
        QTest::addRow("%s, read beside the window", name) << file << lockHeld << anzahl << warnings << true;
    };
    const QByteArray one = fixtures::dataFileBytes(threeBooks.mid(0, 1));
    const QString incomplete = u"buchkart.dat hat 6 Zeilen; das sind keine ganzen Einträge zu je 5 Zeilen.\n"
                               "Ab einer Stelle können die Felder der Einträge verschoben sein. "
                               "Die fehlenden Felder des letzten Eintrags wurden leer ergänzt.\n"
                               "Vor dem Speichern wird nachgefragt."_qs;
    row("three books", fixtures::dataFileBytes(threeBooks), false, 3, {});
    // %1: the data file's full name, known once the test is in its folder.
    row("three books converted twice to Windows line ends",
        fixtures::dataFileBytes(threeBooks).replace("\r\n", "\r\r\n"), false, 3,
        {u"In buchkart.dat endet jede Zeile mit CR CR LF statt mit CR LF, wie es eine doppelte Umwandlung "
         "in Windows-Zeilenenden hinterlässt.\nJedes CR CR LF wurde als ein Zeilenende gelesen; beim nächsten "
         "Speichern wird die Datei mit CR LF geschrieben.\nDatei: %1"_qs});
    row("cut-short last record", one + "Zweiter\r\n", false, 2, {incomplete});
    row("cut short by a blank line", one + " \r\n", false, 2, {incomplete});
    row("a CR LF file with a Linux editor's record", one + QByteArray(one).replace("\r\n", "\n"), false, 2, {});
    // Little-endian, as this machine holds it.
    const QString marked = u"\uFEFF"_qs + QString::fromLatin1(one);
    row("UTF-16 from a spreadsheet",
        QByteArray(reinterpret_cast<const char *>(marked.utf16()), marked.size() * 2), false, 1, {});
    row("an editor's empty line at the end", one + "\r\n", false, 1, {});
    row("four empty lines at the end", one + "\r\n\r\n\r\n\r\n", false, 1, {});
    row("Linux file, empty lines at the end", QByteArray(one).replace("\r\n", "\n") + "\n\n", false, 1, {});
    QByteArray many;
    for (int r = 0; r < 2003; ++r)
        many += one;
    const QString tooMany = u"buchkart.dat enthält mehr als 2000 Einträge.\n"
                            "Geladen wurden die ersten 2000; die weiteren Einträge wurden nicht geladen."_qs;
    row("more than 2000 records", many, false, 2000, {tooMany});
    QByteArray full = many.left(2000 * one.size());
    row("2000 records and empty lines", full + QByteArray(5000, '\n').replace("\n", "\r\n"), false, 2000, {});
    row("2000 records and a line of text", full + "\r\n\r\nnoch einer", false, 2000, {tooMany});
    const QByteArray endless = full + QByteArray(17 << 19, '\n').replace("\n", "\r\n");
    const QString notToTheEnd =
        u"buchkart.dat geht nach dem 2000. Eintrag noch weiter: Bis zu den ersten 16 MB folgen nur leere "
        "Zeilen, und weiter wurde die Datei nicht gelesen. Ob danach noch Einträge stehen, ist nicht bekannt.\n"
        "Geladen wurden die ersten 2000 Einträge; die Datei bleibt, wie sie ist. Vor dem Speichern wird "
        "nachgefragt."_qs;
    row("2000 records and more empty lines than a load looks at", endless, false, 2000, {notToTheEnd});
    row("one line longer than a catalogue", QByteArray(maxLoadBytes + 1, 'x'), false, 0,
        {u"Die Datei buchkart.dat ist zu groß für einen Katalog: ihre ersten 2000 Einträge "
         "umfassen mehr als 16 MB.\nDas Programm beginnt mit einem leeren Katalog; "
         "die Datei bleibt unverändert."_qs});
    // The box about the other window comes first, as the lock is taken first.
    // %1: the data file's full name, known once the test is in its folder.
    const QString openElsewhere = u"Der Katalog ist schon in einem anderen Fenster geöffnet.\nDatei: %1\n"
                                  "Speichert das andere Fenster, wird vor dem Überschreiben hier nachgefragt. "
                                  "Solange das andere Fenster läuft, legt dieses keine Wiederherstellungskopie an: "
                                  "Nicht gespeicherte Änderungen hier sind nicht gegen einen Absturz geschützt. "
                                  "Endet das andere Fenster, übernimmt dieses bei der nächsten Änderung die Sperre "
                                  "und die Kopie."_qs;
    row("open in another window, cut-short last record", one + "Zweiter\r\n", true, 2,
        {openElsewhere, incomplete});
}

// Each warning of the start stands over the main window, which the user
// already sees: owned by it and centred on it.
void TestStartup::startUpProblems()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, lockHeld);
    QFETCH(int, anzahl);
    QFETCH(QStringList, warnings);
    QFETCH(bool, beside);
    writeBytes(dataFileName, file);
    QLockFile other(QDir::current().absoluteFilePath(u"buchkart.dat.lock"_qs));
    if (lockHeld)
        QVERIFY(other.tryLock(0));
    // Built by hand, not as Program: the test looks between load and show.
    BoxAnswerer boxes;
    auto m = std::make_unique<Catalogue>();
    std::future<OpenedCatalogue> reading;
    if (beside)
        reading = CatalogueFile::openInBackground();
    auto w = std::make_unique<FrmBiblio>(*m);
    if (beside)
        w->load(reading);
    else
        w->load();
    QCoreApplication::processEvents();
    QCOMPARE(boxes.seen.size(), 0);
    w->show();
    QTRY_VERIFY(!w->forTests().startup.pending());
    QStringList expected = warnings;
    for (QString &text : expected)
        if (text.contains(u"%1"))
            text = text.arg(QDir::current().absoluteFilePath(dataFileName));
    QCOMPARE(texts(boxes.seen), expected);
    for (const SeenBox &box : boxes.seen) {
        QCOMPARE(box.title, u"Warnung"_qs);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.parent, w.get());
        QVERIFY(box.parentOnScreen);
        QVERIFY2(box.offCentre.manhattanLength() <= 2, qPrintable(u"%1,%2"_qs.arg(box.offCentre.x()).arg(box.offCentre.y())));
    }
    QCOMPARE(int(m->anzahl()), anzahl);
    QCOMPARE(w->ui.lblAnzahl->text(), QString::number(anzahl));
    QCOMPARE(w->ui.adrLfd->text(), u"0"_qs);
    QCOMPARE(w->isWindowModified(), false);
    QCOMPARE(w->forTests().dataFile.locked(), !lockHeld);
    // As a save looks at it: over as much of the file as the load read.
    QCOMPARE(w->forTests().dataFile.state(), textio::fileState(dataFileName, &w->forTests().dataFile.state()));
    QCOMPARE(readBytes(dataFileName), file);
}

// Warnings queued by the start come in the order they were queued, none
// before the window is shown; one queued while the window is up comes too.
void TestStartup::startUpWarningsComeInOrderOverTheWindow()
{
    // A window not yet shown, that nothing was read for.
    Catalogue m;
    FrmBiblio w(m);
    BoxAnswerer boxes;
    gui::warnungNachStart(w.forTests().startup, u"erste"_qs);
    gui::warnungNachStart(w.forTests().startup, u"zweite"_qs);
    QTest::qWait(50);
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(w.forTests().startup.pending());
    w.show();
    QTRY_COMPARE(texts(boxes.seen), (QStringList{u"erste"_qs, u"zweite"_qs}));
    QTRY_VERIFY(!w.forTests().startup.pending());
    gui::warnungNachStart(w.forTests().startup, u"dritte"_qs);
    QTRY_COMPARE(texts(boxes.seen), (QStringList{u"erste"_qs, u"zweite"_qs, u"dritte"_qs}));
    for (const SeenBox &box : boxes.seen) {
        QCOMPARE(box.parent, &w);
        QVERIFY(box.parentOnScreen);
    }
}

// A file that cannot be read is not replaced without asking; "Nein" keeps it.
void TestStartup::saveAfterUnreadableFileAsks()
{
    QVERIFY(QDir().mkdir(dataFileName));
    auto start = std::make_unique<BoxAnswerer>();
    Program p;
    {
        const BoxAnswerer &boxes = *start;
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        QCOMPARE(boxes.seen[0].text, u"Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                                     "Das Programm beginnt mit einem leeren Katalog; die Datei bleibt unverändert.\n"
                                     "Datei: %1\nGrund: Ist ein Verzeichnis"_qs
                                         .arg(QFileInfo(dataFileName).absoluteFilePath()));
        QCOMPARE(int(p.m->anzahl()), 0);
    }
    start.reset();
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Yes, QMessageBox::Ok});
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.seen[0].defaultButton, QMessageBox::No);
    QCOMPARE(boxes.seen[0].buttonTexts, (QStringList{u"&Ja"_qs, u"&Nein"_qs}));
    QVERIFY(QFileInfo(dataFileName).isDir());

    // "Ja" tries; the folder is still in the way, and that is said too.
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 3);
    QCOMPARE(boxes.seen[2].text, u"buchkart.dat konnte nicht gespeichert werden.\n"
                                 "Die bisherige Datei ist unverändert.\n"
                                 "Datei: %1\nGrund: Ist ein Verzeichnis"_qs
                                     .arg(QFileInfo(dataFileName).absoluteFilePath()));
    QVERIFY(QFileInfo(dataFileName).isDir());
}

// A start that did not read the file as a whole catalogue leaves a
// question for "Datei speichern"; "Nein" keeps the file, "Ja" writes the
// catalogue as loaded, and then the question is gone.
void TestStartup::saveAfterPartialLoadAsks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("saved");
    QByteArray many;
    for (int r = 0; r < 2001; ++r)
        many += fixtures::dataFileBytes({{u"A%1"_qs.arg(r + 1), u"T"_qs, u"N"_qs, u"J"_qs, u"K"_qs}});
    QTest::newRow("more than 2000 records")
        << many
        << u"Beim Start wurden nur die ersten 2000 Einträge aus buchkart.dat geladen.\n"
           "Beim Speichern gehen die weiteren verloren. Trotzdem speichern?"_qs
        << many.left(many.indexOf("A2001\r\n"));
    const QByteArray full = many.left(many.indexOf("A2001\r\n"));
    QTest::newRow("more empty lines than a load looks at")
        << full + QByteArray(17 << 19, '\n').replace("\n", "\r\n")
        << u"buchkart.dat wurde beim Start nur bis 16 MB gelesen; geladen wurden die ersten 2000 Einträge. "
           "Was danach in der Datei steht, geht beim Speichern verloren. Trotzdem speichern?"_qs
        << full;
    // (The last field is not empty: an empty one would be taken for an
    // editor's empty line at the end.)
    const QByteArray two = fixtures::dataFileBytes(threeBooks.mid(0, 2));
    const QByteArray shifted = two.left(two.indexOf("\r\n") + 2) + "\r\n" + two.mid(two.indexOf("\r\n") + 2);
    QTest::newRow("an empty line in the middle")
        << shifted
        << u"buchkart.dat hatte beim Start 11 Zeilen, keine ganzen Einträge zu je 5 Zeilen; "
           "die Einträge können verschoben sein.\n"
           "Soll die Datei trotzdem durch den angezeigten Katalog ersetzt werden?"_qs
        << shifted + "\r\n\r\n\r\n\r\n";
}

void TestStartup::saveAfterPartialLoadAsks()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, question);
    QFETCH(QByteArray, saved);
    writeBytes(dataFileName, file);
    auto start = std::make_unique<BoxAnswerer>();
    Program p;
    start.reset();
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Yes});
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, question);
    QCOMPARE(boxes.seen[0].defaultButton, QMessageBox::No);
    QCOMPARE(readBytes(dataFileName), file);

    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(readBytes(dataFileName), saved);

    // Once written, the file and the catalogue agree: no more question.
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 2);
}

void TestStartup::failedSaveKeepsFileAndWindow()
{
    const QByteArray before = fixtures::dataFileBytes(threeBooks);
    writeBytes(dataFileName, before);
    Program p;
    p.w.forTests().browsing.lfd = 1;
    anzeigen(p.w.forTests());
    p.w.ui.adrAutor->setText(u"Neuer Name"_qs);

    // The file is replaced by a folder of its name while the program runs:
    // asked first whether to replace it, "Ja", the save fails and says so.
    QVERIFY(QFile::remove(dataFileName));
    QVERIFY(QDir().mkdir(dataFileName));
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[1].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[1].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[1].buttonTexts, QStringList{u"OK"_qs});
    QVERIFY(QFileInfo(dataFileName).isDir());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{u"buchkart.dat.lock"_qs});
    QCOMPARE(int(p.w.forTests().browsing.lfd), 1);
    QCOMPARE(p.w.ui.adrAutor->text(), u"Neuer Name"_qs);
    QCOMPARE(p.m->field(1, Autor), u"Neuer Name"_qs);
}

void TestStartup::unencodableCharactersAreNamed()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Program p;
    p.w.forTests().browsing.lfd = 3;
    anzeigen(p.w.forTests());
    p.w.ui.adrTitel->setText(u"Der Gärtner – 庭"_qs);
    BoxAnswerer boxes({QMessageBox::Ok});
    QTest::mouseClick(p.w.ui.cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, u"Einige Zeichen lassen sich in buchkart.dat nicht speichern und "
                                 "wurden dort durch „?“ ersetzt.\nBetroffen: Eintrag 3"_qs);
    QList<QStringList> expected = threeBooks;
    expected[2][1] = u"Der Gärtner – ?"_qs;
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));
    // The table keeps what was typed.
    QCOMPARE(p.m->field(3, Titel), u"Der Gärtner – 庭"_qs);
}

QTEST_MAIN(TestStartup)
#include "tst_gui_startup.moc"
