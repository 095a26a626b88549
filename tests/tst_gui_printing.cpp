// The three print buttons when no printer can be used: the printing system
// is not there at all, so there is no default printer. Each click asks
// whether to keep the pages as a PDF beside the catalogue instead, and
// changes nothing else: not the table, not lfd, not the edit fields, not
// the data file. The printer is looked up off the window's thread, and
// "Ende" waits, saying so, for a print still being handed on.

#include "catalogue/datafile.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/printer.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "support/pdftext.h"
#include "support/printserver.h"
#include "textio/oserror.h"
#include "textio/safewrite.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <QThread>
#include <QUrl>

using catalogue::Catalogue;
using catalogue::fieldCount;
using mainwindow::BackgroundPrinter;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;

namespace {

const QList<QStringList> sampleBooks = {
    {QStringLiteral("Goethe"), QStringLiteral("Faust"), QStringLiteral("A-001"), QStringLiteral("1808"), QStringLiteral("S")},
    {QStringLiteral("Fontane"), QStringLiteral("Effi Briest"), QStringLiteral("A-002"), QStringLiteral("1895"), QString()},
};

const auto at = &pdftext::line;

// A list line as printed: the running number's digit in column 4, where
// the printed text begins.
QString listLine(int laufend, const QStringList &book, bool withKz)
{
    QString line = at({{4, QString::number(laufend)}, {12, book[2]}, {27, book[0]}, {60, book[1]}, {110, book[3]}});
    if (withKz)
        line = at({{1, line}, {122, book[4]}});
    return line.mid(3).trimmed();
}

// What a file held before the click.
const QByteArray oldPdf = QByteArrayLiteral("%PDF-1.4 alt\n");

QList<QUrl> opened;
bool openRecorded(const QUrl &file)
{
    opened << file;
    return true;
}
bool openFails(const QUrl &file)
{
    opened << file;
    return false;
}

BackgroundPrinter *printerOf(FrmBiblio &w)
{
    return w.findChild<BackgroundPrinter *>();
}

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
    void noPrinterOffersPdf_data();
    void noPrinterOffersPdf();
    void pdfOfManyPages();
    void noPageNoPdf();
    void pdfNotWritten();
    void pdfAsPrivateAsTheCatalogue();
    void lookUpOffTheWindowsThread();
    void endWhileHandingOn_data();
    void endWhileHandingOn();
    void saveBegunWhileEnding();
};

void TestGuiPrinting::init()
{
    GuiTest::init();
    opened.clear();
    reached.acquire(reached.available());
    letGo.acquire(letGo.available());
}

void TestGuiPrinting::cleanup()
{
    mainwindow::testing::lookingUpPrinter = nullptr;
    mainwindow::testing::openPdf = nullptr;
    mainwindow::testing::announcerShown = nullptr;
    textio::testing::failStep = nullptr;
    textio::testing::beforeSync = nullptr;
    GuiTest::cleanup();
}

void TestGuiPrinting::noPrinterOffersPdf_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("lines");
    // The answers to the question and, after "Ja", to the offer to open.
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");

    const QStringList card{
        at({{2, QStringLiteral("Fontane")}, {57, QStringLiteral("1895    A-002")}}).mid(1),
        at({{2, QStringLiteral("Effi Briest")}}).mid(1), QString(),
        at({{5, QStringLiteral("Ausgeliehen: Datum / Name") + QString(25, u' ') + QStringLiteral("Zurück: Datum / Name")}})
            .mid(1),
        at({{2, QString(94, u'-')}}).mid(1)};
    const QStringList alle{listLine(1, sampleBooks[0], true), listLine(2, sampleBooks[1], true)};
    const QStringList fehlende{listLine(1, sampleBooks[1], false)};
    using B = QMessageBox::StandardButton;
    QTest::newRow("Karte drucken, Ja, öffnen") << QStringLiteral("cmddrucken") << QStringLiteral("Karte.pdf") << 12
                                               << card << QList<B>{QMessageBox::Yes, QMessageBox::Yes};
    QTest::newRow("Liste drucken Alle, Ja, Escape")
        << QStringLiteral("cmdDrukAll") << QStringLiteral("Liste Alle.pdf") << 10 << alle
        << QList<B>{QMessageBox::Yes, QMessageBox::Escape};
    QTest::newRow("Liste drucken Fehlende, Ja, öffnen")
        << QStringLiteral("cmdDrukFehl") << QStringLiteral("Liste Fehlende.pdf") << 10 << fehlende
        << QList<B>{QMessageBox::Yes, QMessageBox::Yes};
    QTest::newRow("Karte drucken, Nein") << QStringLiteral("cmddrucken") << QStringLiteral("Karte.pdf") << 12 << card
                                         << QList<B>{QMessageBox::No};
    QTest::newRow("Liste drucken Alle, Escape") << QStringLiteral("cmdDrukAll") << QStringLiteral("Liste Alle.pdf")
                                                << 10 << alle << QList<B>{QMessageBox::Escape};
    QTest::newRow("Liste drucken Fehlende, Fensterrahmen")
        << QStringLiteral("cmdDrukFehl") << QStringLiteral("Liste Fehlende.pdf") << 10 << fehlende
        << QList<B>{QMessageBox::Close};
}

void TestGuiPrinting::noPrinterOffersPdf()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(int, points);
    QFETCH(QStringList, lines);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    const bool ja = answers[0] == QMessageBox::Yes;
    const bool open = ja && answers[1] == QMessageBox::Yes;
    mainwindow::testing::openPdf = openRecorded;

    const QByteArray data = fixtures::dataFileBytes(sampleBooks);
    fixtures::writeBytes(file, oldPdf);
    Program p(sampleBooks);
    Catalogue *m = p.m;
    FrmBiblio &w = p.w;
    w.forTests().browsing.lfd = 2;
    anzeigen(w.forTests());
    w.ui.adrAutor->setText(QStringLiteral("nicht zurückgeschrieben"));

    BoxAnswerer answerer(answers);
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(printerOf(w) && !printerOf(w)->busy());

    const QString path = QDir::current().absoluteFilePath(file);
    QCOMPARE(answerer.seen.size(), ja ? 2 : 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Question);
    QCOMPARE(answerer.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answerer.seen[0].defaultButton, QMessageBox::Yes);
    QCOMPARE(answerer.seen[0].text,
             QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                            "Es ist kein Standarddrucker eingerichtet, oder der Druckdienst läuft nicht.\n"
                            "Sollen die Seiten stattdessen als PDF-Datei „%1“ im Katalogordner gespeichert "
                            "werden? Eine vorhandene Datei dieses Namens wird ersetzt.\n"
                            "Bei „Nein“ wird nichts gedruckt.")
                 .arg(file));
    if (ja) {
        QCOMPARE(answerer.seen[1].title, QStringLiteral("Warnung"));
        QCOMPARE(answerer.seen[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(answerer.seen[1].text, QStringLiteral("Die Seiten wurden als PDF-Datei gespeichert.\nDatei: %1\n"
                                                       "Soll die Datei jetzt mit dem PDF-Betrachter geöffnet werden?")
                                            .arg(path));
        QCOMPARE(pdftext::pages(file, points), QList<QStringList>{lines});
    } else {
        QCOMPARE(fixtures::readBytes(file), oldPdf);
    }
    QCOMPARE(opened, open ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>());

    QCOMPARE(w.forTests().browsing.lfd, qint16(2));
    QCOMPARE(m->anzahl(), qint16(2));
    QCOMPARE(w.ui.adrLfd->text(), QStringLiteral("2"));
    QCOMPARE(w.ui.adrAutor->text(), QStringLiteral("nicht zurückgeschrieben"));
    QCOMPARE(w.ui.adrTitel->text(), QStringLiteral("Effi Briest"));
    for (int r = 1; r <= 2; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(m->field(r, f), sampleBooks[r - 1][f - 1]);
    QCOMPARE(fixtures::readBytes(QStringLiteral("buchkart.dat")), data);
    // The file is replaced whole: no temporary file stays beside it.
    QStringList names{QStringLiteral("buchkart.dat"), QStringLiteral("buchkart.dat.lock"), file};
    names.sort();
    QCOMPARE(faults::entries(QDir::currentPath()), names);
}

// A list longer than a page: the pages are A4 landscape, every line is on
// one of them in its order, and each page but the last is full. Where the
// desktop has no viewer for it, a box says so and the file stays.
void TestGuiPrinting::pdfOfManyPages()
{
    QList<QStringList> books;
    QStringList lines;
    for (int r = 1; r <= 130; ++r) {
        books << QStringList{QStringLiteral("Autor %1").arg(r), QStringLiteral("Titel %1").arg(r),
                             QStringLiteral("B-%1").arg(r, 3, 10, QChar(u'0')), QStringLiteral("19%1").arg(r % 100, 2, 10, QChar(u'0')),
                             QStringLiteral("S")};
        lines << listLine(r, books.last(), true);
    }
    mainwindow::testing::openPdf = openFails;
    Program p(books);
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
    Program::click(p.w.ui.cmdDrukAll);
    QTRY_VERIFY(printerOf(p.w) && !printerOf(p.w)->busy());
    const QString file = QStringLiteral("Liste Alle.pdf");
    const QString path = QDir::current().absoluteFilePath(file);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(answerer.seen.size(), 3);
    QCOMPARE(answerer.seen[2].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[2].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[2].text, QStringLiteral("Die PDF-Datei ließ sich nicht öffnen: Es ist kein Programm zum "
                                                   "Anzeigen von PDF-Dateien eingerichtet.\n"
                                                   "Die Datei bleibt gespeichert.\nDatei: %1")
                                        .arg(path));

    const QList<QStringList> pages = pdftext::pages(file, 10);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(pdftext::pageCount(file), pages.size());
    QStringList all;
    for (int i = 0; i < pages.size(); ++i) {
        all << pages[i];
        if (i + 1 < pages.size())
            QCOMPARE(pages[i].size(), pages[0].size());
    }
    QCOMPARE(all, lines);
    QVERIFY(pages.last().size() <= pages[0].size());
    const QString info = pdftext::run(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
}

// The PDF is no more open to others than the catalogue, and a link someone
// put at its name is replaced, not written through.
void TestGuiPrinting::pdfAsPrivateAsTheCatalogue()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("fremd.pdf"));
    fixtures::writeBytes(target, "nicht anfassen");
    QVERIFY(QFile::link(target, QStringLiteral("Karte.pdf")));
    Program p(sampleBooks);
    QVERIFY(::chmod("buchkart.dat", 0600) == 0);
    p.goTo(1);
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::No});
    Program::click(p.w.ui.cmddrucken);
    QTRY_VERIFY(printerOf(p.w) && !printerOf(p.w)->busy());
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(fixtures::readBytes(target), QByteArray("nicht anfassen"));
    struct stat st {};
    QCOMPARE(::lstat("Karte.pdf", &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(st.st_mode & 0077, mode_t(0));
    QVERIFY(fixtures::readBytes(QStringLiteral("Karte.pdf")).startsWith("%PDF"));
}

// A list without a line would be no page on the printer, and is no PDF:
// the box says only that nothing was printed.
void TestGuiPrinting::noPageNoPdf()
{
    QList<QStringList> books = sampleBooks;
    books[1][4] = QStringLiteral("S");
    Program p(books);
    BoxAnswerer answerer;
    Program::click(p.w.ui.cmdDrukFehl);
    QTRY_VERIFY(printerOf(p.w) && !printerOf(p.w)->busy());
    QCOMPARE(texts(answerer.seen),
             QStringList{QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                        "Es ist kein Standarddrucker eingerichtet, oder der "
                                        "Druckdienst läuft nicht. Es wurde nichts gedruckt.")});
    QCOMPARE(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!QFile::exists(QStringLiteral("Liste Fehlende.pdf")));
}

// A PDF that cannot be written: the box names the file and why, and the
// file there before stays as it was.
void TestGuiPrinting::pdfNotWritten()
{
    mainwindow::testing::openPdf = openRecorded;
    fixtures::writeBytes(QStringLiteral("Karte.pdf"), oldPdf);
    Program p(sampleBooks);
    textio::testing::failStep = [](textio::WriteStep step) { return step == textio::WriteStep::Write ? ENOSPC : 0; };
    BoxAnswerer answerer({QMessageBox::Yes});
    Program::click(p.w.ui.cmddrucken);
    QTRY_VERIFY(printerOf(p.w) && !printerOf(p.w)->busy());

    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[1].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const QStringList text = answerer.seen[1].text.split(u'\n');
    QCOMPARE(text.size(), 4);
    QCOMPARE(text[0], QStringLiteral("Karte.pdf konnte nicht geschrieben werden."));
    QCOMPARE(text[1], QStringLiteral("Eine schon vorhandene Datei ist unverändert."));
    QVERIFY2(text[2].startsWith(QStringLiteral("Datei: ") + QDir::currentPath() + QStringLiteral("/Karte.pdf")),
             qPrintable(text[2]));
    QCOMPARE(text[3], QStringLiteral("Grund: ") + textio::systemReason(ENOSPC));
    QCOMPARE(fixtures::readBytes(QStringLiteral("Karte.pdf")), oldPdf);
    QCOMPARE(faults::entries(QDir::currentPath()),
             (QStringList{QStringLiteral("Karte.pdf"), QStringLiteral("buchkart.dat"), QStringLiteral("buchkart.dat.lock")}));
    QCOMPARE(opened, QList<QUrl>());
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
    Program::click(p.w.ui.cmdDrukAll);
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
    Program::click(p.w.ui.cmdDrukAll);
    QVERIFY(reached.tryAcquire(1, 10000));

    for (int twice = 0; twice < 2; ++twice) {
        if (frame)
            p.w.close();
        else
            Program::click(p.w.ui.cmdEnde);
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
    // The outcome was told before the end: here the question, answered "Nein".
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")));
    QVERIFY(!QFile::exists(QStringLiteral("Liste Alle.pdf")));
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 1);
}

// "Ende" while a print is handed on, then "Datei speichern" while it still
// is: the save is waited for as well, and when it fails the window stays,
// its title no longer telling of a print.
void TestGuiPrinting::saveBegunWhileEnding()
{
    static QSemaphore saveLetGo;
    saveLetGo.acquire(saveLetGo.available());
    struct SaveHold {
        ~SaveHold() { saveLetGo.release(1000); }
    };
    Program p(sampleBooks);
    QSignalSpy ended(&p.w, &FrmBiblio::endRequested);
    HeldLookUp held;
    BoxAnswerer answerer({QMessageBox::No, QMessageBox::Ok});
    Program::click(p.w.ui.cmdDrukAll);
    QVERIFY(reached.tryAcquire(1, 10000));
    Program::click(p.w.ui.cmdEnde);
    QCOMPARE(p.w.windowTitle(), QStringLiteral("Quellborn-Bibliothek – Druck wird übergeben …[*]"));

    // The save waits before its sync until the print has been told; then
    // it fails.
    const SaveHold saveHold;
    textio::testing::beforeSync = [](const QString &) { saveLetGo.acquire(); };
    textio::testing::failStep = [](textio::WriteStep step) { return step == textio::WriteStep::Rename ? EIO : 0; };
    QTimer steps;
    steps.setInterval(10);
    connect(&steps, &QTimer::timeout, [&] {
        held.release();
        if (!printerOf(p.w)->busy() && saveLetGo.available() == 0) {
            QCOMPARE(ended.count(), 0);
            saveLetGo.release();
            steps.stop();
        }
    });
    steps.start();
    Program::click(p.w.ui.cmdSpeichern);
    QTRY_COMPARE(answerer.seen.size(), 2);
    QVERIFY(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")));
    QVERIFY2(answerer.seen[1].text.startsWith(QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n")),
             qPrintable(answerer.seen[1].text));
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);
    QVERIFY(p.w.isVisible());
    QCOMPARE(p.w.windowTitle(), QStringLiteral("Quellborn-Bibliothek[*]"));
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
