// The three print buttons when no printer can be used: the printing system
// is not there at all, so there is no default printer. Each click shows one
// "Warnung" box and changes nothing: not the table, not lfd, not the edit
// fields, not the data file. The printer is looked up off the window's
// thread, and "Ende" waits, saying so, for a print still being handed on.

#include "catalogue/datafile.h"
#include "mainwindow/announce.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/printer.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "support/printserver.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using catalogue::Module1;
using catalogue::fieldCount;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;

namespace {

const QList<QStringList> sampleBooks = {
    {QStringLiteral("Goethe"), QStringLiteral("Faust"), QStringLiteral("A-001"), QStringLiteral("1808"), QStringLiteral("S")},
    {QStringLiteral("Fontane"), QStringLiteral("Effi Briest"), QStringLiteral("A-002"), QStringLiteral("1895"), QString()},
};

// The printer's thread held in its look-up until let go (or the holder
// goes, so that no thread is left waiting).
QSemaphore reached;
QSemaphore letGo;
class HeldLookUp {
public:
    HeldLookUp()
    {
        mainwindow::testing::lookingUpPrinter = [] {
            reached.release();
            letGo.acquire();
        };
    }
    ~HeldLookUp() { release(); }
    void release()
    {
        if (!m_released)
            letGo.release(1000);
        m_released = true;
    }

private:
    bool m_released = false;
};

} // namespace

class TestGuiPrinting : public GuiTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noPrinter_data();
    void noPrinter();
    void lookUpOffTheWindowsThread();
    void endWhileHandingOn_data();
    void endWhileHandingOn();
};

void TestGuiPrinting::init()
{
    GuiTest::init();
    reached.acquire(reached.available());
    letGo.acquire(letGo.available());
}

void TestGuiPrinting::cleanup()
{
    mainwindow::testing::lookingUpPrinter = nullptr;
    mainwindow::testing::announcerShown = nullptr;
    GuiTest::cleanup();
}

void TestGuiPrinting::noPrinter_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Karte drucken") << QStringLiteral("cmddrucken");
    QTest::newRow("Liste drucken Alle") << QStringLiteral("cmdDrukAll");
    QTest::newRow("Liste drucken Fehlende") << QStringLiteral("cmdDrukFehl");
}

void TestGuiPrinting::noPrinter()
{
    QFETCH(QString, button);
    const QByteArray file = fixtures::dataFileBytes(sampleBooks);
    Program p(sampleBooks);
    Module1 *m = p.m;
    FrmBiblio &w = p.w;
    m->lfd = 2;
    anzeigen(w);
    w.adrAutor->setText(QStringLiteral("nicht zur\u00fcckgeschrieben"));

    BoxAnswerer answerer;
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);

    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")),
             qPrintable(answerer.seen[0].text));

    QCOMPARE(m->lfd, qint16(2));
    QCOMPARE(m->anzahl, qint16(2));
    QCOMPARE(w.adrLfd->text(), QStringLiteral("2"));
    QCOMPARE(w.adrAutor->text(), QStringLiteral("nicht zur\u00fcckgeschrieben"));
    QCOMPARE(w.adrTitel->text(), QStringLiteral("Effi Briest"));
    for (int r = 1; r <= 2; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(m->bestand[r][f], sampleBooks[r - 1][f - 1]);
    QCOMPARE(fixtures::readBytes(QStringLiteral("buchkart.dat")), file);
}

// However slow the printing system is to name its default printer, the
// window goes on: a timer of the window's thread keeps firing meanwhile.
void TestGuiPrinting::lookUpOffTheWindowsThread()
{
    Program p(sampleBooks);
    mainwindow::testing::lookingUpPrinter = [] { QThread::msleep(2000); };
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer ping;
    ping.setInterval(20);
    connect(&ping, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    BoxAnswerer answerer({QMessageBox::No});
    clock.start();
    ping.start();
    Program::click(p.w.cmdDrukAll);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 10000);
    ping.stop();
    // The box came after the slow look-up, and the window never waited.
    QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("the window waited %1 ms").arg(longestGap)));
    QVERIFY(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")));
}

void TestGuiPrinting::endWhileHandingOn_data()
{
    QTest::addColumn<bool>("frame");
    QTest::newRow("Ende") << false;
    QTest::newRow("Fensterrahmen") << true;
}

// "Ende", or closing the window, while a print is still being handed on:
// the window stays and says so, and the program ends when it is done and
// its outcome told.
void TestGuiPrinting::endWhileHandingOn()
{
    QFETCH(bool, frame);
    Program p(sampleBooks);
    QStringList heard;
    mainwindow::testing::announcerShown = [&heard](QObject *announcer) {
        heard << QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
    };
    QSignalSpy ended(&p.w, &FrmBiblio::endRequested);
    HeldLookUp held;
    BoxAnswerer answerer({QMessageBox::No});
    Program::click(p.w.cmdDrukAll);
    QVERIFY(reached.tryAcquire(1, 10000));

    for (int twice = 0; twice < 2; ++twice) {
        if (frame)
            p.w.close();
        else
            Program::click(p.w.cmdEnde);
    }
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);
    QVERIFY(p.w.isVisible());
    QCOMPARE(p.w.windowTitle(), QStringLiteral("Quellborn-Bibliothek – Druck wird übergeben …[*]"));
    // Said once, however often the librarian asks to end.
    QCOMPARE(heard, QStringList{QStringLiteral("Druck wird übergeben, danach wird das Programm beendet")});
    QCOMPARE(answerer.seen.size(), 0);

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
    // The outcome was told before the end.
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")));
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 1);
}

int main(int argc, char *argv[])
{
    // The printing system is asked through a socket that does not exist:
    // never a printer of this machine.
    QTemporaryDir home;
    fixtures::usePrintServer(home);
    QApplication app(argc, argv);
    TestGuiPrinting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_printing.moc"
