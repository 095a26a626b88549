// The main window as the librarian sees it: every caption and number shown
// whole in the face the window really shows, no control over another or past
// the window's edge, and the order of the Tab key.

#include "catalogue/datafile.h"
#include "support/fixtures.h"
#include "support/layoutcheck.h"
#include "support/guitest.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QtMath>
#include <QTest>
#include <QWindow>

using fixtures::writeBytes;
using catalogue::Kz;

class TestLayout : public GuiTest {
    Q_OBJECT
private slots:
    void everyTextFits();
    void noControlCoversAnother();
    void windowAndFocusOrder();
    void captionsDrawnAsQtDrawsThem();
    void readableInEveryPalette_data();
    void readableInEveryPalette();

private:
};

namespace {

// The seven labels that show a number.
const QStringList numberLabels{u"adrLfd"_qs, u"lblAnzahl"_qs, u"mAnzahl"_qs, u"xAnzahl"_qs,
                               u"yAnzahl"_qs, u"sAnzahl"_qs, u"gAnzahl"_qs};

// A full catalogue whose every count has four digits: every other book on
// the shelves "STUG" (each letter counts), the rest without a code.
QList<QStringList> fullCatalogue()
{
    QList<QStringList> records = fixtures::numberedRecords(2000);
    for (int i = 0; i < records.size(); ++i)
        records[i][Kz - 1] = i % 2 == 0 ? QString() : u"STUG"_qs;
    return records;
}

} // namespace

// At 2000 books, with book 2000 shown and the shelves counted again, every
// caption and every number is shown whole, and a number label holds any
// four digits; in the face the window really shows, at any scale.
void TestLayout::everyTextFits()
{
    Program p(fullCatalogue());
    p.goTo(2000);
    p.w.ui.cmdAkt->click();
    // The scenario really gives four digits everywhere.
    QStringList counts;
    for (const QString &name : numberLabels)
        counts << p.w.findChild<QLabel *>(name)->text();
    QCOMPARE(counts, (QStringList{u"2000"_qs, u"2000"_qs, u"2000"_qs, u"1000"_qs, u"1000"_qs, u"3000"_qs,
                                  u"1000"_qs}));

    const QString face = QFontInfo(QFont(u"MS Sans Serif"_qs)).family();
    QStringList faults;
    for (QWidget *control : layoutcheck::controls(&p.w)) {
        const QString name = control->objectName();
        // The face the control shows is the one Qt itself puts in for
        // "MS Sans Serif", asked for by a name the machine has, so that Qt
        // need not search for a stand-in.
        const QString asked = control->font().family();
        if (QFontInfo(control->font()).family() != face || !QFontDatabase::families().contains(asked))
            faults << name + u" is set in "_qs + asked;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(control))
            text = shownCaption(l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(control))
            text = shownCaption(b->text());
        if (!text.isEmpty())
            faults << layoutcheck::textDoesNotFit(control, text, control->inherits("mainwindow::WrapButton"));
        if (numberLabels.contains(name))
            faults << layoutcheck::textDoesNotFit(control, layoutcheck::widestFourDigits(control), false);
    }
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Controls stand side by side inside the window; only these pairs overlap,
// as the window was drawn: each caption's box reaches into the line below
// it, which is empty where they meet.
void TestLayout::noControlCoversAnother()
{
    Program p;
    const QSet<QString> drawnSo{u"lblEintrag+lblDa"_qs};
    const QStringList faults = layoutcheck::overlaps(&p.w, drawnSo) + layoutcheck::outside(&p.w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestLayout::windowAndFocusOrder()
{
    Program p;
    QCOMPARE(p.w.objectName(), u"frmBiblio"_qs);
    QCOMPARE(p.w.size(), QSize(785, 381));
    QCOMPARE(p.w.font().pointSizeF(), 9.75);
    // The substitute face really is a free font that the machine has.
    QCOMPARE(QFontInfo(p.w.font()).family(), u"Liberation Sans"_qs);
    QVERIFY(!p.w.ui.imgRegal->pixmap().isNull());
    QCOMPARE(p.w.ui.imgRegal->pixmap().size(), QSize(64, 63));
    // The window's copy of the picture has the icon's pixels.
    const QImage icon(u":/regal.png"_qs);
    QVERIFY(!icon.isNull());
    QCOMPARE(p.w.ui.imgRegal->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             icon.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!p.w.ui.lblCopy->text().isEmpty());

    p.w.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    // The title as the window system shows it: no mark of unsaved changes.
    QCOMPARE(p.w.windowHandle()->title(), u"Quellborn-Bibliothek"_qs);
    QTRY_COMPARE(QApplication::focusWidget(), p.w.ui.adrAutor);

    const QStringList expected{
        u"adrAutor"_qs, u"adrTitel"_qs, u"adrNr"_qs, u"adrJahr"_qs, u"adrKz"_qs, u"cmdVor"_qs,
        u"cmdzurueck"_qs, u"cmdEnde"_qs, u"cmdNrSuch"_qs, u"cmdSuchen"_qs, u"cmdSpeichern"_qs,
        u"cmdNeu"_qs, u"txtSuchen"_qs, u"txtNrsuch"_qs, u"cndLoesch"_qs, u"cmddrucken"_qs,
        u"cmdExport"_qs, u"cmdImport"_qs, u"cmdSortierNr"_qs, u"Option1"_qs, u"Option2"_qs,
        u"Option3"_qs, u"Option4"_qs, u"Option5"_qs, u"cmdNr"_qs, u"cmdNrfehl"_qs, u"cmdAkt"_qs,
        u"cmdDrukFehl"_qs, u"cmdDrukAll"_qs, u"Command1"_qs};
    QStringList chain;
    QWidget *wdg = p.w.ui.adrAutor;
    do {
        if (wdg->focusPolicy() & Qt::TabFocus)
            chain << wdg->objectName();
        wdg = wdg->nextInFocusChain();
    } while (wdg != p.w.ui.adrAutor);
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

namespace {

// The contrast of two colours as the web's accessibility guidelines count
// it, from 1 (the same) to 21 (black on white).
double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colours of a dark desktop palette, as a KDE desktop hands them to the
// program: light text on dark grey, and a placeholder colour of its own,
// nearly as dark as the fields.
QPalette darkPalette()
{
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const char *name) {
        p.setColor(role, QColor(QString::fromLatin1(name)));
    };
    set(QPalette::Window, "#2A2E32");
    set(QPalette::WindowText, "#FCFCFC");
    set(QPalette::Base, "#1B1E20");
    set(QPalette::AlternateBase, "#232629");
    set(QPalette::Text, "#FCFCFC");
    set(QPalette::Button, "#31363B");
    set(QPalette::ButtonText, "#FCFCFC");
    set(QPalette::BrightText, "#FFFFFF");
    set(QPalette::Light, "#40464C");
    set(QPalette::Midlight, "#363B40");
    set(QPalette::Mid, "#1F2226");
    set(QPalette::Dark, "#181B1D");
    set(QPalette::Shadow, "#0F1011");
    set(QPalette::Highlight, "#3DAEE9");
    set(QPalette::HighlightedText, "#FCFCFC");
    set(QPalette::ToolTipBase, "#31363B");
    set(QPalette::ToolTipText, "#FCFCFC");
    set(QPalette::PlaceholderText, "#101213");
    return p;
}

// The colour of a picture that differs most from `from`.
QColor farthest(const QImage &picture, QRect area, QColor from)
{
    QColor best = from;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (contrast(c, from) > contrast(best, from))
                best = c;
        }
    return best;
}

// Sets the application's palette for as long as it lives.
struct PaletteSet {
    explicit PaletteSet(const QPalette &p) : old(QApplication::palette()) { QApplication::setPalette(p); }
    ~PaletteSet() { QApplication::setPalette(old); }
    PaletteSet(const PaletteSet &) = delete;
    PaletteSet &operator=(const PaletteSet &) = delete;
    const QPalette old;
};

} // namespace

void TestLayout::readableInEveryPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("changedWhileRunning");
    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << false;
    QTest::newRow("light, then dark while running") << true << true;
    QTest::newRow("dark, then light while running") << false << true;
}

// Whatever the desktop's palette, and when it changes while the program
// runs: the hints in the empty fields ("Kein Buch gewählt") stand out from
// the field at least 4.5 : 1, and yet less than typed text; the option
// buttons stand out from the window at least 3 : 1, checked or not.
void TestLayout::readableInEveryPalette()
{
    QFETCH(bool, dark);
    QFETCH(bool, changedWhileRunning);
    const QPalette light = QApplication::style()->standardPalette();
    const QPalette wanted = dark ? darkPalette() : light;
    PaletteSet palette(changedWhileRunning ? (dark ? light : darkPalette()) : wanted);
    Program p;
    p.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.w));
    if (changedWhileRunning)
        QApplication::setPalette(wanted);
    QTRY_COMPARE(p.w.palette().color(QPalette::Base), wanted.color(QPalette::Base));
    // No field's cursor in the picture: it is drawn in the text's colour.
    p.w.ui.cmdVor->setFocus();

    QStringList faults;
    const auto check = [&faults](bool ok, const QString &what) {
        if (!ok)
            faults << what;
    };
    const QImage window = p.w.grab().toImage();
    const auto in = [&p](const QWidget *control) {
        return QRect(control->mapTo(&p.w, QPoint(0, 0)) * p.w.devicePixelRatio(), control->size() * p.w.devicePixelRatio());
    };
    for (QLineEdit *field : {p.w.ui.adrAutor, p.w.ui.adrTitel}) {
        QVERIFY(!field->placeholderText().isEmpty());
        const QPalette &colours = field->palette();
        const QColor base = colours.color(QPalette::Base);
        // A colour that is partly transparent is seen mixed with the field's.
        QColor seen = colours.color(QPalette::PlaceholderText);
        const double a = seen.alphaF();
        seen = QColor::fromRgbF(float(a * seen.redF() + (1 - a) * base.redF()),
                                float(a * seen.greenF() + (1 - a) * base.greenF()),
                                float(a * seen.blueF() + (1 - a) * base.blueF()));
        const double hint = contrast(seen, base);
        const double text = contrast(colours.color(QPalette::Text), base);
        check(hint >= 4.5 && hint < text, u"%1: the hint's colour stands out %2 : 1, text %3 : 1"_qs
                  .arg(field->objectName()).arg(hint, 0, 'f', 2).arg(text, 0, 'f', 2));
        const QRect area = in(field).adjusted(4, 4, -4, -4);
        const double drawn = contrast(farthest(window, area, base), base);
        check(drawn >= 4.5, u"%1: the hint is drawn %2 : 1"_qs.arg(field->objectName()).arg(drawn, 0, 'f', 2));
    }
    p.w.ui.optTitel->setChecked(true);
    const QImage options = p.w.grab().toImage();
    for (QRadioButton *option : {p.w.ui.optAutor, p.w.ui.optTitel, p.w.ui.optNr, p.w.ui.optJahr, p.w.ui.optKz}) {
        const QColor background = p.w.palette().color(QPalette::Window);
        const QRect area = in(option);
        const QColor ring = farthest(options, area, background);
        check(contrast(ring, background) >= 3,
              u"%1 stands out %2 : 1"_qs.arg(option->objectName()).arg(contrast(ring, background), 0, 'f', 2));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestLayout)
#include "tst_gui_layout.moc"
