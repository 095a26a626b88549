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
    p.w.cmdAkt->click();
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
