// The three print buttons against a real CUPS: a private scheduler whose
// default printer is a PDF queue of the CUPS PDF driver (started by
// cups/start-cups.sh before this test). Each click must become one job;
// the driver must put out its pages; and the document the scheduler kept
// of the job, read back with pdftotext, must hold the card's and the lists'
// lines in their order with every text in its column.

#include "mainwindow/screenreader.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/printer.h"
#include "reports/printing.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "support/printserver.h"
#include "support/pdftext.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>

using catalogue::Autor;
using catalogue::Catalogue;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;

namespace {

QString stateDir()
{
    return QFile::decodeName(qgetenv("BIB_CUPS_STATE"));
}

QString state(const QString &name)
{
    QFile f(QDir(stateDir()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

QString cupsTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// The job documents the scheduler keeps, by job number.
QMap<int, QString> keptDocuments()
{
    QMap<int, QString> docs;
    const QDir spool(state(QStringLiteral("spool")));
    for (const QString &name : spool.entryList({QStringLiteral("d*-001")}, QDir::Files))
        docs.insert(name.mid(1, name.indexOf(u'-') - 1).toInt(), spool.filePath(name));
    return docs;
}

bool jobCompleted(int job)
{
    const QString done = pdftext::run(cupsTool(QStringLiteral("lpstat")),
                                      {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")});
    return done.contains(QRegularExpression(QStringLiteral("-%1\\s").arg(job)));
}

// The file the PDF driver wrote for the job (it names it after the job).
QString driverOutput(int job)
{
    const QDir out(state(QStringLiteral("pdf")));
    const QStringList found = out.entryList({QStringLiteral("*job_%1.pdf").arg(job)}, QDir::Files);
    return found.size() == 1 ? out.filePath(found[0]) : QString();
}

const QList<QStringList> sampleBooks = {
    {QStringLiteral("Goethe"), QStringLiteral("Faust"), QStringLiteral("A-001"), QStringLiteral("1808"), QStringLiteral("S")},
    {QStringLiteral("K\u00e4stner"), QStringLiteral("Emil und die Detektive"), QStringLiteral("B-010"), QStringLiteral("1929"), QString()},
    {QStringLiteral("Storm"), QStringLiteral("Der Schimmelreiter"), QStringLiteral("A-003"), QStringLiteral("1888"), QStringLiteral(" ")},
    {QStringLiteral("Fontane"), QStringLiteral("Effi Briest"), QStringLiteral("A-002"), QStringLiteral("1895"), QString()},
};

const auto at = &pdftext::line;

} // namespace

class TestGuiPrintingCups : public GuiTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsOnTheDefaultPrinter_data();
    void printsOnTheDefaultPrinter();
    void laterEditsStayOffThePrint();
    void refusedJob_data();
    void refusedJob();
    void documentNotBegun();

private:
    // Clicks `button`, runs `meanwhile` and gives back the pages of the one
    // job the click made.
    QList<QStringList> click(const QString &button, int points, const std::function<void()> &meanwhile = {});

    std::unique_ptr<Program> m_program;
    Catalogue *m_state = nullptr;
    FrmBiblio *m_window = nullptr;
};

void TestGuiPrintingCups::initTestCase()
{
    if (stateDir().isEmpty())
        QSKIP("runs under ctest, after the test scheduler was started (tests/cups/start-cups.sh)");
    if (!state(QStringLiteral("skip")).isEmpty())
        QSKIP(qPrintable(state(QStringLiteral("skip"))));
    QVERIFY2(!state(QStringLiteral("server")).isEmpty(), "the test scheduler is not running");
    QVERIFY2(pdftext::available(), "pdftotext and pdfinfo (poppler-utils) are missing");
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), state(QStringLiteral("queue")));
}

void TestGuiPrintingCups::init()
{
    GuiTest::init();
    m_program = std::make_unique<Program>(sampleBooks);
    m_state = m_program->m;
    m_window = &m_program->w;
    // Record 4 is current, with an edit not yet written back.
    m_window->forTests().browsing.lfd = 4;
    anzeigen(m_window->forTests());
    m_window->ui.adrAutor->setText(QStringLiteral("Nur im Feld"));
}

void TestGuiPrintingCups::cleanup()
{
    m_program.reset();
    mainwindow::testing::openPdf = nullptr;
    m_state = nullptr;
    m_window = nullptr;
    // Whatever refusedJob did, the queue takes jobs again.
    QProcess::execute(cupsTool(QStringLiteral("cupsaccept")), {state(QStringLiteral("queue"))});
    GuiTest::cleanup();
}

QList<QStringList> TestGuiPrintingCups::click(const QString &button, int points,
                                              const std::function<void()> &meanwhile)
{
    const QMap<int, QString> before = keptDocuments();
    BoxAnswerer answerer;
    QTest::mouseClick(m_window->findChild<QPushButton *>(button), Qt::LeftButton);
    if (meanwhile)
        meanwhile();
    [&] {
        QCOMPARE(answerer.seen.size(), 0);
        QCOMPARE(m_window->forTests().browsing.lfd, qint16(4));
        QCOMPARE(m_window->ui.adrLfd->text(), QStringLiteral("4"));
        QCOMPARE(m_window->ui.adrAutor->text(), QStringLiteral("Nur im Feld"));
    }();
    if (QTest::currentTestFailed())
        return {};

    // One click, one job.
    QMap<int, QString> added;
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(keptDocuments().size() > before.size(), 10000);
        added = keptDocuments();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            added.remove(it.key());
        QCOMPARE(added.size(), 1);
    }();
    if (QTest::currentTestFailed())
        return {};
    const int job = added.firstKey();

    // The driver turned the job into a PDF of the same number of pages.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(jobCompleted(job), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!driverOutput(job).isEmpty(), 10000);
        const int pages = pdftext::pageCount(added.first());
        QVERIFY(pages >= 1);
        QCOMPARE(pdftext::pageCount(driverOutput(job)), pages);
        // The printer took it: no box once its answer is in.
        QCoreApplication::processEvents();
        QCOMPARE(answerer.seen.size(), 0);
    }();
    if (QTest::currentTestFailed())
        return {};
    return pdftext::pages(added.first(), points);
}

void TestGuiPrintingCups::printsOnTheDefaultPrinter_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("sentence"); // what a screen reader hears, %1 the printer

    // Printed lines begin at the first text's column: 2 on the card, the
    // running number's digit in column 4 on the lists.
    const QString header = QStringLiteral("Ausgeliehen: Datum / Name") + QString(25, u' ')
        + QStringLiteral("Zur\u00fcck: Datum / Name");
    QTest::newRow("Karte drucken") << QStringLiteral("cmddrucken") << 12 << QStringList{
        at({{2, QStringLiteral("Fontane")}, {57, QStringLiteral("1895    A-002")}}).mid(1),
        at({{2, QStringLiteral("Effi Briest")}}).mid(1),
        QString(),
        at({{5, header}}).mid(1),
        at({{2, QString(94, u'-')}}).mid(1)} << QStringLiteral("Karte an den Drucker %1 gesendet");

    QStringList alle;
    for (int r = 0; r < sampleBooks.size(); ++r) {
        const QStringList &rec = sampleBooks[r];
        alle << at({{4, QString::number(r + 1)}, {12, rec[2]}, {27, rec[0]}, {60, rec[1]}, {110, rec[3]},
                    {122, rec[4]}}).mid(3).trimmed();
    }
    QTest::newRow("Liste drucken Alle") << QStringLiteral("cmdDrukAll") << 10 << alle
                                        << QStringLiteral("Liste Alle an den Drucker %1 gesendet");

    // Only the empty Kz of records 2 and 4, numbered 1 and 2.
    QTest::newRow("Liste drucken Fehlende") << QStringLiteral("cmdDrukFehl") << 10 << QStringList{
        at({{4, QStringLiteral("1")}, {12, QStringLiteral("B-010")}, {27, QStringLiteral("K\u00e4stner")},
            {60, QStringLiteral("Emil und die Detektive")}, {110, QStringLiteral("1929")}}).mid(3),
        at({{4, QStringLiteral("2")}, {12, QStringLiteral("A-002")}, {27, QStringLiteral("Fontane")},
            {60, QStringLiteral("Effi Briest")}, {110, QStringLiteral("1895")}}).mid(3)}
        << QStringLiteral("Liste Fehlende an den Drucker %1 gesendet");
}

void TestGuiPrintingCups::printsOnTheDefaultPrinter()
{
    QFETCH(QString, button);
    QFETCH(int, points);
    QFETCH(QStringList, lines);
    QFETCH(QString, sentence);
    QStringList heard;
    mainwindow::testing::announcerShown = [&heard](QObject *announcer) {
        heard << QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
    };
    const QList<QStringList> pages = click(button, points);
    mainwindow::testing::announcerShown = nullptr;
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(pages, QList<QStringList>{lines});
    QCOMPARE(heard, QStringList{sentence.arg(state(QStringLiteral("queue")))});
}

// The list is laid out while the window goes on: what the librarian does
// after the click does not reach the paper.
void TestGuiPrintingCups::laterEditsStayOffThePrint()
{
    QStringList alle;
    for (int r = 0; r < sampleBooks.size(); ++r) {
        const QStringList &rec = sampleBooks[r];
        alle << at({{4, QString::number(r + 1)}, {12, rec[2]}, {27, rec[0]}, {60, rec[1]}, {110, rec[3]},
                    {122, rec[4]}}).mid(3).trimmed();
    }
    const QList<QStringList> pages = click(QStringLiteral("cmdDrukAll"), 10, [this] {
        m_state->setField(1, Autor, QStringLiteral("Danach"));
        m_state->setAnzahl(1);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(pages, QList<QStringList>{alle});
}

void TestGuiPrintingCups::refusedJob_data()
{
    QTest::addColumn<bool>("ja");
    QTest::newRow("als PDF speichern") << true;
    QTest::newRow("Nein") << false;
}

// A queue that takes no jobs: the box names the printer, then the same
// pages may go into a PDF instead. Printed once the queue takes jobs again,
// the list gives the printer the very pages the PDF holds.
void TestGuiPrintingCups::refusedJob()
{
    QFETCH(bool, ja);
    // A list of several pages.
    for (int r = 5; r <= 150; ++r) {
        m_state->setRow(r, m_state->row(1 + r % 4));
        m_state->setField(r, Autor, QStringLiteral("Autor %1").arg(r));
    }
    m_state->setAnzahl(150);
    mainwindow::testing::openPdf = [](const QUrl &) { return true; };

    const QString queue = state(QStringLiteral("queue"));
    QCOMPARE(QProcess::execute(cupsTool(QStringLiteral("cupsreject")), {queue}), 0);
    const QMap<int, QString> before = keptDocuments();
    BoxAnswerer answerer({QMessageBox::Ok, ja ? QMessageBox::Yes : QMessageBox::Escape, QMessageBox::No});
    QTest::mouseClick(m_window->ui.cmdDrukAll, Qt::LeftButton);

    // The box comes when the scheduler has answered, and the offer after it.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), ja ? 3 : 2, 20000);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QVERIFY2(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")),
             qPrintable(answerer.seen[0].text));
    QVERIFY(answerer.seen[0].text.contains(queue));
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[1].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answerer.seen[1].text,
             QStringLiteral("Sollen die Seiten stattdessen als PDF-Datei „Liste Alle.pdf“ im Katalogordner "
                            "gespeichert werden? Eine vorhandene Datei dieses Namens wird ersetzt.\n"
                            "Bei „Nein“ wird nichts gedruckt."));
    QCOMPARE(keptDocuments(), before);
    QCOMPARE(m_window->forTests().browsing.lfd, qint16(4));
    QCOMPARE(m_window->ui.adrAutor->text(), QStringLiteral("Nur im Feld"));
    const QString pdf = QStringLiteral("Liste Alle.pdf");
    if (!ja) {
        QCoreApplication::processEvents();
        QCOMPARE(answerer.seen.size(), 2);
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QVERIFY(answerer.seen[2].text.startsWith(QStringLiteral("Die Seiten wurden als PDF-Datei gespeichert.\n")));
    const QList<QStringList> saved = pdftext::pages(pdf, 10);
    QVERIFY2(saved.size() >= 3, qPrintable(QString::number(saved.size())));

    QCOMPARE(QProcess::execute(cupsTool(QStringLiteral("cupsaccept")), {queue}), 0);
    const QList<QStringList> printed = click(QStringLiteral("cmdDrukAll"), 10);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(saved, printed);
    QCOMPARE(pdftext::pageCount(pdf), saved.size());
}

// Qt spools the document to a file of the temporary folder before CUPS
// sees it; where that file cannot be made, nothing is printed and the box
// says so instead of blaming the printer.
void TestGuiPrintingCups::documentNotBegun()
{
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_folder->filePath(QStringLiteral("fehlt"))));
    const QMap<int, QString> before = keptDocuments();
    BoxAnswerer answerer;
    QTest::mouseClick(m_window->ui.cmdDrukAll, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 20000);
    qputenv("TMPDIR", tmp);

    QCOMPARE(answerer.seen[0].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].text,
             QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                            "Der Druck f\u00fcr den Standarddrucker \u201e%1\u201c lie\u00df sich nicht "
                            "beginnen: Das Druckbild konnte nicht angelegt werden. Es wurde nichts gedruckt.")
                 .arg(state(QStringLiteral("queue"))));
    QCOMPARE(keptDocuments(), before);
    QCOMPARE(m_window->forTests().browsing.lfd, qint16(4));
    QCOMPARE(m_window->ui.adrAutor->text(), QStringLiteral("Nur im Feld"));
}

int main(int argc, char *argv[])
{
    // Everything goes to the test scheduler.
    QTemporaryDir home;
    fixtures::usePrintServer(home, state(QStringLiteral("server")));
    QApplication app(argc, argv);
    TestGuiPrintingCups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_printing_cups.moc"
