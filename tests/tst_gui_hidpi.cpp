// Both windows on a 1920 x 1080 screen scaled by 2: the shelf picture is drawn from
// its twice-as-large version pixel for pixel, not blown up from the small
// one, and the windows keep their layout at twice the pixels.

#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "viewer/textviewer.h"

#include <QApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextEdit>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

using viewer::TextViewer;

class TestGuiHiDpi : public GuiTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void pictureIsSharp();
    void windowsAtTwiceThePixels();
    void viewerInDarkPalette_data();
    void viewerInDarkPalette();
};

void TestGuiHiDpi::pictureIsSharp()
{
    const QImage small(QStringLiteral(":/regal.png"));
    const QImage large(QStringLiteral(":/regal@2x.png"));
    QCOMPARE(small.size(), QSize(64, 63));
    QCOMPARE(large.size(), QSize(128, 126));

    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.w));
    const QPixmap shown = p.w.ui.imgRegal->pixmap();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(64, 63));

    // What the screen shows where the picture stands is the large picture.
    const QImage window = p.w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.size(), QSize(2 * 785, 2 * 381));
    const QRect at(p.w.ui.imgRegal->mapTo(&p.w, QPoint(0, 0)) * 2, large.size());
    QCOMPARE(window.copy(at), large.convertToFormat(QImage::Format_RGB32));
    // ...and not the small one blown up: the large one has details of its own.
    QVERIFY(large.convertToFormat(QImage::Format_RGB32)
            != small.scaled(large.size()).convertToFormat(QImage::Format_RGB32));
}

void TestGuiHiDpi::windowsAtTwiceThePixels()
{
    fixtures::writeBytes(QStringLiteral("liesmich.txt"), QByteArray("Hallo\r\n"));
    Program p;
    p.w.ui.cmdInfo->click();
    TextViewer *f = p.w.forTests().textViewer.get();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->cmdAnsehen->click();
    // 1920 x 1080 pixels are 960 x 540 here: the viewer keeps its width
    // and gives up height, frame and title bar included, so its buttons
    // stay on the screen at its bottom right.
    const QRect area = f->screen()->availableGeometry();
    QCOMPARE(area, QRect(0, 0, 960, 540));
    QVERIFY(area.contains(f->frameGeometry()));
    QCOMPARE(f->width(), 622);
    QVERIFY(f->height() < 540);
    QCOMPARE(f->grab().toImage().size(), 2 * f->size());
    QCOMPARE(f->cmdZurueck->geometry(), QRect(536, f->height() - 52, 73, 33));
    f->cmdZurueck->click();
    QCOMPARE(p.w.ui.cmdInfo->geometry(), QRect(120, 64, 49, 25));
    QVERIFY(area.contains(p.w.frameGeometry()));
}

// The contrast of two colours as readers of a screen see it (1 to 21).
static double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void TestGuiHiDpi::viewerInDarkPalette_data()
{
    QTest::addColumn<bool>("whileRunning");
    QTest::addColumn<bool>("lightFields"); // dark windows, but light fields with dark text
    QTest::newRow("dark from the start") << false << false;
    QTest::newRow("desktop turned dark while the viewer is open") << true << false;
    QTest::newRow("dark windows with light fields") << false << true;
    QTest::newRow("turned to dark windows with light fields") << true << true;
}

// In a dark palette the viewer's text is light on the window's dark colour,
// also where the desktop changes its palette while the program runs, and
// the focus frame stands out from the window.
void TestGuiHiDpi::viewerInDarkPalette()
{
    QFETCH(bool, whileRunning);
    QFETCH(bool, lightFields);
    const QPalette before = qApp->palette();
    QPalette dark(QColor(0x20, 0x23, 0x26));
    dark.setColor(QPalette::Window, QColor(0x20, 0x23, 0x26));
    dark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::Base, QColor(0x14, 0x16, 0x18));
    dark.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    if (lightFields) {
        dark.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
        dark.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
    }
    if (!whileRunning)
        qApp->setPalette(dark);
    fixtures::writeBytes(QStringLiteral("liesmich.txt"), QByteArray("WWWWWWWWWWWW\r\n"));
    {
        Program p;
        p.w.ui.cmdInfo->click();
        TextViewer *f = p.w.forTests().textViewer.get();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->cmdAnsehen->click();
        if (whileRunning)
            qApp->setPalette(dark);
        f->cmdAnsehen->click();
        QTRY_COMPARE(QApplication::focusWidget(), f->txtAnzeige);
        const QImage shot = f->grab().toImage();
        const QColor window = dark.color(QPalette::Window);
        // The window's colour under the text and round it; the frame in the
        // highlight colour.
        const QPoint belowText = f->txtAnzeige->geometry().center() * 2;
        QCOMPARE(shot.pixelColor(belowText), window);
        QCOMPARE(shot.pixelColor(QPoint(0, belowText.y())), dark.color(QPalette::Highlight));
        QVERIFY(contrast(dark.color(QPalette::Highlight), window) >= 3);
        // The ink of the last line ("Gespeichert in …", away from the
        // caret), at its strongest, can be read.
        QTextEdit *t = f->txtAnzeige;
        const QRect at = t->cursorRect(QTextCursor(t->document()->lastBlock()));
        const QRect line(t->viewport()->mapTo(f, at.topLeft()) * 2, QSize(80, at.height()) * 2);
        double strongest = 1;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                strongest = std::max(strongest, contrast(shot.pixelColor(x, y), window));
        QVERIFY2(strongest >= 4.5, qPrintable(QString::number(strongest)));
        f->cmdZurueck->click();
    }
    qApp->setPalette(before);
}

int main(int argc, char *argv[])
{
    // The scale must be set before the application starts, and the screen:
    // 1920 x 1080, as on a desktop scaled by 2.
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BIB_SCREENS "/1920x1080.json");
    QApplication app(argc, argv);
    TestGuiHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_hidpi.moc"
