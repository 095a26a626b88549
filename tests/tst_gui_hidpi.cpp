// Both windows on a 1920 x 1080 screen scaled by 2: the shelf picture is drawn from
// its twice-as-large version pixel for pixel, not blown up from the small
// one, and the windows keep their layout at twice the pixels.

#include "mainwindow/frmbiblio.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "viewer/form1.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <memory>

using viewer::Form1;

class TestGuiHiDpi : public GuiTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void pictureIsSharp();
    void windowsAtTwiceThePixels();
};

void TestGuiHiDpi::pictureIsSharp()
{
    const QImage small(QStringLiteral(":/regal.png"));
    const QImage large(QStringLiteral(":/regal@2x.png"));
    QCOMPARE(small.size(), QSize(64, 63));
    QCOMPARE(large.size(), QSize(128, 126));

    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.w));
    const QPixmap shown = p.w.Image1->pixmap();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(64, 63));

    // What the screen shows where the picture stands is the large picture.
    const QImage window = p.w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.size(), QSize(2 * 785, 2 * 381));
    const QRect at(p.w.Image1->mapTo(&p.w, QPoint(0, 0)) * 2, large.size());
    QCOMPARE(window.copy(at), large.convertToFormat(QImage::Format_RGB32));
    // ...and not the small one blown up: the large one has details of its own.
    QVERIFY(large.convertToFormat(QImage::Format_RGB32)
            != small.scaled(large.size()).convertToFormat(QImage::Format_RGB32));
}

void TestGuiHiDpi::windowsAtTwiceThePixels()
{
    fixtures::writeBytes(QStringLiteral("liesmich.txt"), QByteArray("Hallo\r\n"));
    Program p;
    p.w.Command1->click();
    Form1 *f = p.w.form1.get();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->Command1->click();
    // 1920 x 1080 pixels are 960 x 540 here: the viewer keeps its width
    // and gives up height, frame and title bar included, so its buttons
    // stay on the screen at its bottom right.
    const QRect area = f->screen()->availableGeometry();
    QCOMPARE(area, QRect(0, 0, 960, 540));
    QVERIFY(area.contains(f->frameGeometry()));
    QCOMPARE(f->width(), 622);
    QVERIFY(f->height() < 540);
    QCOMPARE(f->grab().toImage().size(), 2 * f->size());
    QCOMPARE(f->Command2->geometry(), QRect(536, f->height() - 52, 73, 33));
    f->Command2->click();
    QCOMPARE(p.w.Command1->geometry(), QRect(120, 64, 49, 25));
    QVERIFY(area.contains(p.w.frameGeometry()));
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
