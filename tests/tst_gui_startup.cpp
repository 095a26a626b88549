// The main window as the librarian meets it: its layout, the start-up
// state, editing and saving, ending, and what start-up and saving do when
// the data file is not as it should be.

#include "catalogue/datafile.h"
#include "mainwindow/appsetup.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;

namespace {

const QList<QStringList> threeBooks{
    {u"Brandner, Hedwig"_qs, u"Die Mühle am Kaltenbach"_qs, u"A-001"_qs, u"1987"_qs, u"S"_qs},
    {u"Weißgerber, Anton"_qs, u"Alte Märchen"_qs, u"A-002"_qs, u"1952"_qs, u"SG"_qs},
    {u"Zander, Margarete"_qs, u"Der Gärtner"_qs, u"A-004"_qs, u"1978"_qs, QString()},
};

struct Window {
    std::unique_ptr<Module1> m = std::make_unique<Module1>();
    std::unique_ptr<FrmBiblio> w = std::make_unique<FrmBiblio>(*m);

    // The start as main() runs it: load, show, then the start-up's boxes.
    bool start()
    {
        formLoad(*w);
        w->show();
        return QTest::qWaitFor([this] { return !startupWarningsPending(w.get()); }, 10000);
    }
};

QStringList texts(const QList<SeenBox> &seen)
{
    QStringList out;
    for (const SeenBox &b : seen)
        out << b.text;
    return out;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout_data();
    void windowLayout();
    void windowAndFocusOrder();
    void startUpState();
    void typedTextReachesRowLfdAndFile();
    void typedWhileNoRecordNeverReachesFile();
    void pastedLineBreaksStayInTheirField();
    void everyLineBreakBecomesABlank_data();
    void everyLineBreakBecomesABlank();
    void untouchedLoneLfIsSavedAsLoaded();
    void endeSavesNothing();
    void missingFileStartsEmpty();
    void startUpProblems_data();
    void startUpProblems();
    void startUpWarningsComeInOrderOverTheWindow();
    void saveAfterUnreadableFileAsks();
    void saveAfterTooManyRecordsAsks();
    void failedSaveKeepsFileAndWindow();
    void unencodableCharactersAreNamed();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStartup::initTestCase()
{
    setupApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestStartup::cleanup()
{
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

void TestStartup::windowLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align");
    const int L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
    auto row = [&](const char *name, const char *kind, const QString &caption, int x, int y, int w, int h,
                   double pt = 9.75, bool bold = false, int align = Qt::AlignLeft) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << caption
                            << QRect(x, y, w, h) << pt << bold << align;
    };
    row("Image1", "QLabel", QString(), 120, 120, 960, 945);
    row("lblBiblio", "QLabel", u"Vereins-Bibliothek "_qs, 3120, 240, 4575, 495, 24, false, C);
    row("Command1", "QPushButton", u"Info"_qs, 1800, 960, 735, 375, 12);
    row("adrLfd", "QLabel", u"0"_qs, 4440, 960, 375, 255, 9.75, false, C);
    row("Label2", "QLabel", u"von"_qs, 5040, 960, 375, 255);
    row("lblAnzahl", "QLabel", u"3"_qs, 5520, 960, 495, 255);
    row("mAnzahl", "QLabel", u"3"_qs, 7920, 120, 495, 255, 12, false, R);
    row("lblEintrag", "QLabel", u"Einträge:"_qs, 8520, 120, 975, 375, 12);
    row("xAnzahl", "QLabel", u"2"_qs, 7920, 480, 495, 255, 9.75, false, R);
    row("lblDa", "QLabel", u"vorhanden"_qs, 8520, 480, 1095, 255);
    row("yAnzahl", "QLabel", u"1"_qs, 7920, 840, 495, 255, 9.75, false, R);
    row("lblFehlt", "QLabel", u"fehlend"_qs, 8520, 840, 855, 255);
    row("sAnzahl", "QLabel", u"2"_qs, 9840, 120, 375, 255, 9.75, false, R);
    row("lblStation", "QLabel", u"Station"_qs, 10320, 120, 735, 255);
    row("gAnzahl", "QLabel", u"1"_qs, 9840, 480, 375, 255, 9.75, false, R);
    row("lblGross", "QLabel", u"Großformat"_qs, 10320, 480, 1095, 255);
    row("cmdAkt", "QPushButton", u"!"_qs, 11040, 840, 375, 375);
    row("lblAutor", "QLabel", u"Autor:"_qs, 840, 1920, 855, 255, 12);
    row("lblTitel", "QLabel", u"Titel:"_qs, 4920, 1920, 615, 255, 12);
    row("lblNr", "QLabel", u"Buch-Nr"_qs, 8280, 1800, 975, 375, 12);
    row("lblJahr", "QLabel", u"Jahr"_qs, 9840, 1800, 855, 255, 12, false, C);
    row("lblKz", "QLabel", u"Fach"_qs, 10920, 1800, 615, 255, 12, false, C);
    row("adrAutor", "QLineEdit", QString(), 240, 2280, 3495, 375);
    row("adrTitel", "QLineEdit", QString(), 3840, 2280, 3975, 375);
    row("adrNr", "QLineEdit", QString(), 7920, 2280, 1575, 375, 9.75, false, C);
    row("adrJahr", "QLineEdit", QString(), 9600, 2280, 1335, 375, 9.75, false, C);
    row("adrKz", "QLineEdit", QString(), 11040, 2280, 495, 375, 9.75, false, C);
    row("Option1", "QRadioButton", QString(), 1440, 2880, 255, 255);
    row("Option2", "QRadioButton", QString(), 4440, 2880, 255, 255);
    row("Option3", "QRadioButton", QString(), 8520, 2880, 255, 255);
    row("Option4", "QRadioButton", QString(), 9960, 2880, 255, 255);
    row("Option5", "QRadioButton", QString(), 11160, 2880, 255, 255);
    row("cmdSortierNr", "QPushButton", u"Sortieren"_qs, 2040, 2760, 1335, 495);
    row("cmdzurueck", "QPushButton", u"Zurück"_qs, 480, 3480, 1335, 495);
    row("cmdVor", "QPushButton", u"Vorwärts"_qs, 2040, 3480, 1335, 495);
    row("cndLoesch", "QPushButton", u"Eintrag löschen"_qs, 5520, 3360, 1695, 495);
    row("cmddrucken", "QPushButton", u"Karte drucken"_qs, 7440, 3360, 1575, 495);
    row("cmdNeu", "QPushButton", u"Neu-Eintrag"_qs, 9240, 3360, 1695, 495);
    row("Label1", "QLabel", u"Text-Datei:"_qs, 3840, 3600, 1335, 255, 9.75, false, C);
    row("cmdNr", "QPushButton", u"Vergebene Buch-Nr."_qs, 3840, 3960, 1335, 615);
    row("cmdImport", "QPushButton", u"Excel Import .csv"_qs, 5520, 3960, 1695, 615);
    row("cmdDrukAll", "QPushButton", u"Liste drucken Alle"_qs, 7440, 3960, 1575, 615);
    row("cmdSpeichern", "QPushButton", u"Datei speichern"_qs, 9240, 3960, 1695, 615);
    row("txtSuchen", "QLineEdit", QString(), 480, 4320, 1335, 375, 9.75, false, C);
    row("cmdSuchen", "QPushButton", u"Suchen"_qs, 2160, 4320, 1215, 495);
    row("cmdNrfehl", "QPushButton", u"Fehlende Buch-Nr."_qs, 3840, 4680, 1335, 615);
    row("cmdExport", "QPushButton", u"Excel Export .txt"_qs, 5520, 4680, 1695, 615);
    row("cmdDrukFehl", "QPushButton", u"Liste drucken Fehlende"_qs, 7440, 4680, 1575, 615);
    row("cmdEnde", "QPushButton", u"Ende"_qs, 9600, 4680, 1335, 615, 12, true);
    row("txtNrsuch", "QLineEdit", QString(), 480, 4920, 1335, 375, 9.75, false, C);
    row("cmdNrSuch", "QPushButton", u"Lfd Nr suchen"_qs, 1920, 4920, 1455, 495);
    Q_UNUSED(L);
}

void TestStartup::windowLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(int, align);

    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Window win;
    formLoad(*win.w);
    auto *control = win.w->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QVERIFY(control->inherits(kind.toLatin1()));
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(control->font().pointSizeF(), points);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->font().family(), u"MS Sans Serif"_qs);
    QVERIFY(control->isEnabled());

    if (auto *l = qobject_cast<QLabel *>(control)) {
        if (name != u"Image1")
            QCOMPARE(l->text(), caption);
        QCOMPARE(int(l->alignment() & Qt::AlignHorizontal_Mask), align);
    } else if (auto *b = qobject_cast<QAbstractButton *>(control)) {
        QCOMPARE(b->text(), caption);
        if (auto *p = qobject_cast<QPushButton *>(b))
            QVERIFY(!p->isDefault() && !p->autoDefault());
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        QCOMPARE(e->text(), QString());
        QCOMPARE(int(e->alignment() & Qt::AlignHorizontal_Mask), align);
    }
}

void TestStartup::windowAndFocusOrder()
{
    Window win;
    formLoad(*win.w);
    QCOMPARE(win.w->objectName(), u"frmBiblio"_qs);
    QCOMPARE(win.w->windowTitle(), u"Quellborn-Bibliothek"_qs);
    QCOMPARE(win.w->size(), QSize(785, 381));
    QCOMPARE(win.w->font().pointSizeF(), 9.75);
    // The substitute face really is a free font that the machine has.
    QCOMPARE(QFontInfo(win.w->font()).family(), u"Liberation Sans"_qs);
    QVERIFY(!win.w->Image1->pixmap().isNull());
    QCOMPARE(win.w->Image1->pixmap().size(), QSize(64, 63));
    QVERIFY(!win.w->lblCopy->text().isEmpty());

    win.w->show();
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    QTRY_COMPARE(QApplication::focusWidget(), win.w->adrAutor);

    const QStringList expected{
        u"adrAutor"_qs, u"adrTitel"_qs, u"adrNr"_qs, u"adrJahr"_qs, u"adrKz"_qs, u"cmdVor"_qs,
        u"cmdzurueck"_qs, u"cmdEnde"_qs, u"cmdNrSuch"_qs, u"cmdSuchen"_qs, u"cmdSpeichern"_qs,
        u"cmdNeu"_qs, u"txtSuchen"_qs, u"txtNrsuch"_qs, u"cndLoesch"_qs, u"cmddrucken"_qs,
        u"cmdExport"_qs, u"cmdImport"_qs, u"cmdSortierNr"_qs, u"Option1"_qs, u"Option2"_qs,
        u"Option3"_qs, u"Option4"_qs, u"Option5"_qs, u"cmdNr"_qs, u"cmdNrfehl"_qs, u"cmdAkt"_qs,
        u"cmdDrukFehl"_qs, u"cmdDrukAll"_qs, u"Command1"_qs};
    QStringList chain;
    QWidget *wdg = win.w->adrAutor;
    do {
        if (wdg->focusPolicy() & Qt::TabFocus)
            chain << wdg->objectName();
        wdg = wdg->nextInFocusChain();
    } while (wdg != win.w->adrAutor);
    chain.removeAll(QString());
    QCOMPARE(chain, expected);
}

void TestStartup::startUpState()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Window win;
    BoxAnswerer boxes;
    QVERIFY(win.start());
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(int(win.m->anzahl), 3);
    QCOMPARE(int(win.m->lfd), 0);
    QCOMPARE(win.m->bestand[2][Autor], u"Weißgerber, Anton"_qs);
    QCOMPARE(win.w->adrLfd->text(), u"0"_qs);
    QCOMPARE(win.w->lblAnzahl->text(), u"3"_qs);
    for (int f = 1; f <= fieldCount; ++f)
        QCOMPARE(win.w->edit(f)->text(), QString());
    for (QRadioButton *o : {win.w->Option1, win.w->Option2, win.w->Option3, win.w->Option4, win.w->Option5})
        QVERIFY(!o->isChecked());
}

// Typed into the fields of the current record, "Datei speichern" puts the
// text into that row and the file, and the window keeps its row.
void TestStartup::typedTextReachesRowLfdAndFile()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Window win;
    formLoad(*win.w);
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);
    QCOMPARE(win.w->adrLfd->text(), u"2"_qs);
    win.w->adrJahr->selectAll();
    QTest::keyClicks(win.w->adrJahr, u"1953"_qs);
    win.w->adrTitel->setText(u"Alte Märchen, neu erzählt"_qs);
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);

    QList<QStringList> expected = threeBooks;
    expected[1][1] = u"Alte Märchen, neu erzählt"_qs;
    expected[1][3] = u"1953"_qs;
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));
    QCOMPARE(win.m->bestand[2][Jahr], u"1953"_qs);
    QCOMPARE(int(win.m->lfd), 2);
    QCOMPARE(win.w->adrLfd->text(), u"2"_qs);
    QCOMPARE(win.w->adrJahr->text(), u"1953"_qs);
    QCOMPARE(win.w->adrAutor->text(), u"Weißgerber, Anton"_qs);
}

void TestStartup::typedWhileNoRecordNeverReachesFile()
{
    const QByteArray before = fixtures::dataFileBytes(threeBooks);
    writeBytes(dataFileName, before);
    Window win;
    formLoad(*win.w);
    QTest::keyClicks(win.w->adrAutor, u"Nobody"_qs);
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(win.m->bestand[0][Autor], u"Nobody"_qs);
    QCOMPARE(readBytes(dataFileName), before);
    QCOMPARE(int(win.m->lfd), 0);
    QCOMPARE(win.w->adrAutor->text(), u"Nobody"_qs);
}

// A line break that comes in by pasting (or by a program inserting text)
// must not split a field over two lines of the file: every later record
// would be shifted by one field at the next start.
void TestStartup::pastedLineBreaksStayInTheirField()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Window win;
    formLoad(*win.w);
    win.w->show();
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);

    QGuiApplication::clipboard()->setText(u"Teil 1\r\nTeil 2\rTeil 3"_qs);
    win.w->adrTitel->clear();
    win.w->adrTitel->setFocus();
    QTest::keyClick(win.w->adrTitel, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(win.w->adrTitel->text(), u"Teil 1 Teil 2 Teil 3"_qs);
    // Set by a program, the text is not seen as typed: written back, it is
    // made a single line all the same.
    win.w->adrNr->setText(u"A-001\r\nX"_qs);
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);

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
    Window win;
    QVERIFY(win.start());
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);

    QGuiApplication::clipboard()->setText(pasted);
    const QList<QLineEdit *> fields{win.w->adrAutor, win.w->adrTitel, win.w->adrNr, win.w->adrJahr,
                                    win.w->adrKz, win.w->txtSuchen, win.w->txtNrsuch};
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
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QList<QStringList> expected = threeBooks;
    expected[0] = QStringList(5, kept + u'z');
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));

    // Typed through an input method, the same text is made a single line too.
    win.w->adrTitel->clear();
    QInputMethodEvent typed;
    typed.setCommitString(pasted);
    QApplication::sendEvent(win.w->adrTitel, &typed);
    QCOMPARE(win.w->adrTitel->text(), kept);
}

// A record that holds a lone LF (the data file allows it) is shown and
// written back unchanged while the user does not edit it; an edit of that
// field makes it a blank, as the field shows.
void TestStartup::untouchedLoneLfIsSavedAsLoaded()
{
    const QByteArray file = "Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n"
                            "Zweiter\r\nT\nT\r\nA-002\r\n2000\r\nG\r\n";
    writeBytes(dataFileName, file);
    Window win;
    QVERIFY(win.start());
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);
    QCOMPARE(win.w->adrAutor->text(), u"Au\ntor"_qs);
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);
    QTest::mouseClick(win.w->cmdVor, Qt::LeftButton);
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(readBytes(dataFileName), file);

    win.w->adrAutor->setFocus();
    win.w->adrAutor->end(false);
    QTest::keyClick(win.w->adrAutor, Qt::Key_X);
    QCOMPARE(win.w->adrAutor->text(), u"Au torx"_qs);
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(readBytes(dataFileName),
             QByteArray("Au torx\r\nTitel\r\nA-001\r\n1999\r\nS\r\nZweiter\r\nT\nT\r\nA-002\r\n2000\r\nG\r\n"));
}

void TestStartup::endeSavesNothing()
{
    const QByteArray before = fixtures::dataFileBytes(threeBooks);
    writeBytes(dataFileName, before);
    Window win;
    formLoad(*win.w);
    win.w->show();
    QSignalSpy ended(win.w.get(), &FrmBiblio::endRequested);
    BoxAnswerer boxes;
    win.m->lfd = 1;
    anzeigen(*win.w);
    win.w->adrAutor->setText(u"geändert"_qs);
    QTest::mouseClick(win.w->cmdEnde, Qt::LeftButton);
    QCOMPARE(ended.size(), 1);

    // Closing through the frame ends the program the same way.
    QVERIFY(win.w->close());
    QCOMPARE(ended.size(), 2);
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(readBytes(dataFileName), before);
}

void TestStartup::missingFileStartsEmpty()
{
    Window win;
    BoxAnswerer boxes;
    QVERIFY(win.start());
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(int(win.m->anzahl), 0);
    QCOMPARE(win.w->lblAnzahl->text(), u"0"_qs);
    QVERIFY(!QFileInfo::exists(dataFileName));
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(dataFileName));
    QCOMPARE(readBytes(dataFileName), QByteArray());
    QCOMPARE(boxes.seen.size(), 0);
}

void TestStartup::startUpProblems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QStringList>("warnings");
    const QByteArray one = fixtures::dataFileBytes(threeBooks.mid(0, 1));
    const QString incomplete = u"Der letzte Eintrag in buchkart.dat ist unvollständig.\n"
                               "Die fehlenden Felder wurden leer ergänzt."_qs;
    QTest::newRow("cut-short last record") << one + "Zweiter\r\n" << 2 << QStringList{incomplete};
    QTest::newRow("cut short by a blank line") << one + " \r\n" << 2 << QStringList{incomplete};
    QTest::newRow("an editor's empty line at the end") << one + "\r\n" << 1 << QStringList();
    QTest::newRow("four empty lines at the end") << one + "\r\n\r\n\r\n\r\n" << 1 << QStringList();
    QTest::newRow("Linux file, empty lines at the end")
        << QByteArray(one).replace("\r\n", "\n") + "\n\n" << 1 << QStringList();
    QByteArray many;
    for (int r = 0; r < 2003; ++r)
        many += one;
    const QString tooMany = u"buchkart.dat enthält mehr als 2000 Einträge.\n"
                            "Geladen wurden die ersten 2000; die weiteren Einträge wurden nicht geladen."_qs;
    QTest::newRow("more than 2000 records") << many << 2000 << QStringList{tooMany};
    QByteArray full = many.left(2000 * one.size());
    QTest::newRow("2000 records and empty lines") << full + QByteArray(5000, '\n').replace("\n", "\r\n")
                                                  << 2000 << QStringList();
    QTest::newRow("2000 records and a line of text")
        << full + "\r\n\r\nnoch einer" << 2000 << QStringList{tooMany};
    QTest::newRow("one line longer than a catalogue")
        << QByteArray(maxLoadBytes + 1, 'x') << 0
        << QStringList{u"Die Datei buchkart.dat ist zu groß für einen Katalog: ihre ersten 2000 Einträge "
                       "umfassen mehr als 16 MB.\nDas Programm beginnt mit einem leeren Katalog; "
                       "die Datei bleibt unverändert."_qs};
}

// Each warning of the start stands over the main window, which the user
// already sees: owned by it and centred on it.
void TestStartup::startUpProblems()
{
    QFETCH(QByteArray, file);
    QFETCH(int, anzahl);
    QFETCH(QStringList, warnings);
    writeBytes(dataFileName, file);
    Window win;
    BoxAnswerer boxes;
    formLoad(*win.w);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.seen.size(), 0);
    win.w->show();
    QTRY_VERIFY(!startupWarningsPending(win.w.get()));
    QCOMPARE(texts(boxes.seen), warnings);
    for (const SeenBox &box : boxes.seen) {
        QCOMPARE(box.title, u"Warnung"_qs);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.parent, win.w.get());
        QVERIFY(box.parentOnScreen);
        QVERIFY2(box.offCentre.manhattanLength() <= 2, qPrintable(u"%1,%2"_qs.arg(box.offCentre.x()).arg(box.offCentre.y())));
    }
    QCOMPARE(int(win.m->anzahl), anzahl);
    QCOMPARE(win.w->lblAnzahl->text(), QString::number(anzahl));
    QCOMPARE(readBytes(dataFileName), file);
}

// Warnings queued by the start come in the order they were queued, none
// before the window is shown; one queued while the window is up comes too.
void TestStartup::startUpWarningsComeInOrderOverTheWindow()
{
    Window win;
    BoxAnswerer boxes;
    warnungNachStart(win.w.get(), u"erste"_qs);
    warnungNachStart(win.w.get(), u"zweite"_qs);
    QTest::qWait(50);
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(startupWarningsPending(win.w.get()));
    win.w->show();
    QTRY_COMPARE(texts(boxes.seen), (QStringList{u"erste"_qs, u"zweite"_qs}));
    QTRY_VERIFY(!startupWarningsPending(win.w.get()));
    warnungNachStart(win.w.get(), u"dritte"_qs);
    QTRY_COMPARE(texts(boxes.seen), (QStringList{u"erste"_qs, u"zweite"_qs, u"dritte"_qs}));
    for (const SeenBox &box : boxes.seen) {
        QCOMPARE(box.parent, win.w.get());
        QVERIFY(box.parentOnScreen);
    }
}

// A file that cannot be read is not replaced without asking; "Nein" keeps it.
void TestStartup::saveAfterUnreadableFileAsks()
{
    QVERIFY(QDir().mkdir(dataFileName));
    Window win;
    {
        BoxAnswerer boxes;
        QVERIFY(win.start());
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        QCOMPARE(boxes.seen[0].text, u"Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                                     "Das Programm beginnt mit einem leeren Katalog; die Datei bleibt unverändert."_qs);
        QCOMPARE(int(win.m->anzahl), 0);
    }
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Yes, QMessageBox::Ok});
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.seen[0].defaultButton, QMessageBox::No);
    QCOMPARE(boxes.seen[0].buttonTexts, (QStringList{u"&Ja"_qs, u"&Nein"_qs}));
    QVERIFY(QFileInfo(dataFileName).isDir());

    // "Ja" tries; the folder is still in the way, and that is said too.
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 3);
    QCOMPARE(boxes.seen[2].text, u"buchkart.dat konnte nicht gespeichert werden.\n"
                                 "Die bisherige Datei ist unverändert."_qs);
    QVERIFY(QFileInfo(dataFileName).isDir());
}

void TestStartup::saveAfterTooManyRecordsAsks()
{
    QByteArray many;
    for (int r = 0; r < 2001; ++r)
        many += fixtures::dataFileBytes({{u"A%1"_qs.arg(r + 1), u"T"_qs, u"N"_qs, u"J"_qs, u"K"_qs}});
    writeBytes(dataFileName, many);
    Window win;
    {
        BoxAnswerer boxes;
        QVERIFY(win.start());
        QCOMPARE(boxes.seen.size(), 1);
    }
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Yes});
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, u"Beim Start wurden nur die ersten 2000 Einträge aus buchkart.dat geladen.\n"
                                 "Beim Speichern gehen die weiteren verloren. Trotzdem speichern?"_qs);
    QCOMPARE(readBytes(dataFileName), many);

    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(readBytes(dataFileName), many.left(many.indexOf("A2001\r\n")));

    // Once written, the file and the catalogue agree: no more question.
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 2);
}

void TestStartup::failedSaveKeepsFileAndWindow()
{
    const QByteArray before = fixtures::dataFileBytes(threeBooks);
    writeBytes(dataFileName, before);
    Window win;
    formLoad(*win.w);
    win.m->lfd = 1;
    anzeigen(*win.w);
    win.w->adrAutor->setText(u"Neuer Name"_qs);

    // The file is replaced by a folder of its name while the program runs.
    QVERIFY(QFile::remove(dataFileName));
    QVERIFY(QDir().mkdir(dataFileName));
    BoxAnswerer boxes({QMessageBox::Ok});
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].buttonTexts, QStringList{u"OK"_qs});
    QVERIFY(QFileInfo(dataFileName).isDir());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(int(win.m->lfd), 1);
    QCOMPARE(win.w->adrAutor->text(), u"Neuer Name"_qs);
    QCOMPARE(win.m->bestand[1][Autor], u"Neuer Name"_qs);
}

void TestStartup::unencodableCharactersAreNamed()
{
    writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks));
    Window win;
    formLoad(*win.w);
    win.m->lfd = 3;
    anzeigen(*win.w);
    win.w->adrTitel->setText(u"Der Gärtner – 庭"_qs);
    BoxAnswerer boxes({QMessageBox::Ok});
    QTest::mouseClick(win.w->cmdSpeichern, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, u"Einige Zeichen lassen sich in buchkart.dat nicht speichern und "
                                 "wurden dort durch \"?\" ersetzt.\nBetroffen: Eintrag 3"_qs);
    QList<QStringList> expected = threeBooks;
    expected[2][1] = u"Der Gärtner – ?"_qs;
    QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(expected));
    // The table keeps what was typed.
    QCOMPARE(win.m->bestand[3][Titel], u"Der Gärtner – 庭"_qs);
}

QTEST_MAIN(TestStartup)
#include "tst_gui_startup.moc"
