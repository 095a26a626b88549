// The main window as the librarian first sees it: every control in its
// place, with its caption, face and alignment, and the order of the Tab key.

#include "catalogue/datafile.h"
#include "mainwindow/appsetup.h"
#include "support/fixtures.h"
#include "support/program.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <QWindow>

using fixtures::writeBytes;

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout_data();
    void windowLayout();
    void windowAndFocusOrder();
    void captionsDrawnAsQtDrawsThem();

private:
    std::unique_ptr<fixtures::WorkingFolder> m_folder;
};

void TestLayout::initTestCase()
{
    setupApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestLayout::init()
{
    m_folder = std::make_unique<fixtures::WorkingFolder>();
    QVERIFY(m_folder->isValid());
}

void TestLayout::cleanup()
{
    m_folder.reset();
    QCOMPARE(windowsLeft(), QStringList());
}

void TestLayout::windowLayout_data()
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

void TestLayout::windowLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(int, align);

    writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
    Program p;
    auto *control = p.w.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QVERIFY(control->inherits(kind.toLatin1()));
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(control->font().pointSizeF(), points);
    QCOMPARE(control->font().bold(), bold);
    // The face the control shows is the one Qt itself puts in for the
    // layout's "MS Sans Serif", asked for by a name the machine has, so
    // that Qt need not search for a stand-in.
    QCOMPARE(QFontInfo(control->font()).family(), QFontInfo(QFont(u"MS Sans Serif"_qs)).family());
    QVERIFY2(QFontDatabase::families().contains(control->font().family()), qPrintable(control->font().family()));
    QVERIFY(control->isEnabled());

    if (auto *l = qobject_cast<QLabel *>(control)) {
        if (name != u"Image1")
            QCOMPARE(shownCaption(l->text()), caption);
        QCOMPARE(int(l->alignment() & Qt::AlignHorizontal_Mask), align);
    } else if (auto *b = qobject_cast<QAbstractButton *>(control)) {
        QCOMPARE(shownCaption(b->text()), caption);
        if (auto *p = qobject_cast<QPushButton *>(b))
            QVERIFY(!p->isDefault() && !p->autoDefault());
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        QCOMPARE(e->text(), QString());
        QCOMPARE(int(e->alignment() & Qt::AlignHorizontal_Mask), align);
    }
}

void TestLayout::windowAndFocusOrder()
{
    Program p;
    QCOMPARE(p.w.objectName(), u"frmBiblio"_qs);
    QCOMPARE(p.w.size(), QSize(785, 381));
    QCOMPARE(p.w.font().pointSizeF(), 9.75);
    // The substitute face really is a free font that the machine has.
    QCOMPARE(QFontInfo(p.w.font()).family(), u"Liberation Sans"_qs);
    QVERIFY(!p.w.Image1->pixmap().isNull());
    QCOMPARE(p.w.Image1->pixmap().size(), QSize(64, 63));
    // The window's copy of the picture has the icon's pixels.
    const QImage icon(u":/regal.png"_qs);
    QVERIFY(!icon.isNull());
    QCOMPARE(p.w.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             icon.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!p.w.lblCopy->text().isEmpty());

    p.w.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    // The title as the window system shows it: no mark of unsaved changes.
    QCOMPARE(p.w.windowHandle()->title(), u"Quellborn-Bibliothek"_qs);
    QTRY_COMPARE(QApplication::focusWidget(), p.w.adrAutor);

    const QStringList expected{
        u"adrAutor"_qs, u"adrTitel"_qs, u"adrNr"_qs, u"adrJahr"_qs, u"adrKz"_qs, u"cmdVor"_qs,
        u"cmdzurueck"_qs, u"cmdEnde"_qs, u"cmdNrSuch"_qs, u"cmdSuchen"_qs, u"cmdSpeichern"_qs,
        u"cmdNeu"_qs, u"txtSuchen"_qs, u"txtNrsuch"_qs, u"cndLoesch"_qs, u"cmddrucken"_qs,
        u"cmdExport"_qs, u"cmdImport"_qs, u"cmdSortierNr"_qs, u"Option1"_qs, u"Option2"_qs,
        u"Option3"_qs, u"Option4"_qs, u"Option5"_qs, u"cmdNr"_qs, u"cmdNrfehl"_qs, u"cmdAkt"_qs,
        u"cmdDrukFehl"_qs, u"cmdDrukAll"_qs, u"Command1"_qs};
    QStringList chain;
    QWidget *wdg = p.w.adrAutor;
    do {
        if (wdg->focusPolicy() & Qt::TabFocus)
            chain << wdg->objectName();
        wdg = wdg->nextInFocusChain();
    } while (wdg != p.w.adrAutor);
    chain.removeAll(QString());
    QCOMPARE(chain, expected);
}

// The buttons whose captions wrap draw them themselves: a caption that
// fits on one line looks as on any Qt button, its Alt letter marked the
// way the style marks it and the "&" not drawn.
void TestLayout::captionsDrawnAsQtDrawsThem()
{
    Program p;
    for (const char *name : {"Command1", "cmdAkt", "cmdSortierNr", "cmdzurueck", "cmdVor", "cmdNeu",
                             "cmdSuchen", "cmdEnde", "cmdNrSuch"}) {
        auto *b = p.w.findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        QPushButton plain(b->text(), &p.w);
        plain.setFont(b->font());
        plain.setGeometry(b->geometry());
        plain.setAutoDefault(false);
        QVERIFY2(b->grab().toImage() == plain.grab().toImage(), name);
    }
}

QTEST_MAIN(TestLayout)
#include "tst_gui_layout.moc"
