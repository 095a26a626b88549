// The printer's pages, written as a PDF on the printer's paper (A4
// landscape, 10 mm margins, 1200 dpi) and read back with poppler's
// pdftotext and pdfinfo: lines go on in order over the page ends, no page
// is left blank, an empty document puts out nothing, and a list line of a
// full record stands whole inside the margins.

#include "painting/formunits.h"
#include "painting/pageprinter.h"
#include "reports/printing.h"
#include "reports/printjob.h"
#include "support/fixtures.h"
#include "support/pdftext.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using catalogue::Module1;

namespace {

void setUpPage(QPdfWriter &writer)
{
    writer.setResolution(1200);
    painting::setUpPage(writer);
}

void printNumbered(reports::TextPrinter &p, int count)
{
    p.setFontSize(10);
    for (int i = 1; i <= count; ++i)
        p.print(textio::PrintList() << textio::Tab{2} << QStringLiteral("Zeile %1").arg(i));
}

} // namespace

class TestPagePrinter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pagesFollowEachOther();
    void fullPageLeavesNoBlankPage();
    void emptyDocumentPutsOutNothing();
    void fullListLineStandsWhole();
    void takenDownJobPrintsTheSame_data();
    void takenDownJobPrintsTheSame();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_linesPerPage = 0;
};

void TestPagePrinter::initTestCase()
{
    if (!pdftext::available())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed: scripts/install-deps.sh --tests");
}

void TestPagePrinter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir::setCurrent(m_dir->path());
}

void TestPagePrinter::pagesFollowEachOther()
{
    {
        QPdfWriter writer(QStringLiteral("liste.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        printNumbered(p, 100);
        p.endDoc();
        QVERIFY(p.ok());
        QCOMPARE(p.pages(), pdftext::pageCount(QStringLiteral("liste.pdf")));
    }
    const QList<QStringList> pages = pdftext::pages(QStringLiteral("liste.pdf"), 10);
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QCOMPARE(pdftext::pageCount(QStringLiteral("liste.pdf")), pages.size());
    // Every page but the last is full, and no line is lost or repeated.
    m_linesPerPage = int(pages[0].size());
    QStringList all;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i + 1 < pages.size())
            QCOMPARE(pages[i].size(), m_linesPerPage);
        all += pages[i];
    }
    QStringList expected;
    for (int i = 1; i <= 100; ++i)
        expected << QStringLiteral("Zeile %1").arg(i);
    QCOMPARE(all, expected);
    // 190 mm between the margins hold 47 lines of 10 points in the print face.
    QVERIFY2(m_linesPerPage >= 40 && m_linesPerPage <= 50, qPrintable(QString::number(m_linesPerPage)));
}

void TestPagePrinter::fullPageLeavesNoBlankPage()
{
    if (m_linesPerPage == 0)
        QSKIP("needs the page length found by pagesFollowEachOther");
    {
        QPdfWriter writer(QStringLiteral("voll.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        printNumbered(p, m_linesPerPage);
        p.endDoc();
        QCOMPARE(p.pages(), 1);
    }
    QCOMPARE(pdftext::pageCount(QStringLiteral("voll.pdf")), 1);
}

void TestPagePrinter::emptyDocumentPutsOutNothing()
{
    {
        QPdfWriter writer(QStringLiteral("leer.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        auto m = std::make_unique<Module1>();
        reports::printList(*m, p, reports::ListKind::Alle);
        QVERIFY(p.ok());
        QCOMPARE(p.pages(), 0);
    }
    QVERIFY(!QFile::exists(QStringLiteral("leer.pdf")) || QFile(QStringLiteral("leer.pdf")).size() == 0);
}

void TestPagePrinter::fullListLineStandsWhole()
{
    // Every field fills its column; Kz is a shelf code of four letters.
    const QStringList record{QString(31, u'A'), QString(48, u'T'), QString(13, u'N'), QString(10, u'J'),
                             QStringLiteral("SGKL")};
    {
        QPdfWriter writer(QStringLiteral("breit.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        auto m = std::make_unique<Module1>();
        fixtures::setRecords(*m, {record});
        reports::printList(*m, p, reports::ListKind::Alle);
        QVERIFY(p.ok());
    }
    // One line with every field in its column (the margin cut off before
    // the running number's digit in column 4), and Kz inside the margin.
    const QString line = pdftext::line({{4, QStringLiteral("1")}, {12, record[2]}, {27, record[0]},
                                        {60, record[1]}, {110, record[3]}, {122, record[4]}}).mid(3);
    QCOMPARE(pdftext::pages(QStringLiteral("breit.pdf"), 10), QList<QStringList>({{line}}));
    const QString boxes = pdftext::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("breit.pdf"), QStringLiteral("-")});
    const auto page = QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\"")).match(boxes);
    const auto kz = QRegularExpression(QStringLiteral("xMax=\"([\\d.]+)\"[^>]*>SGKL<")).match(boxes);
    QVERIFY2(page.hasMatch() && kz.hasMatch(), qPrintable(boxes));
    const double margin = 10 / 25.4 * 72;
    QVERIFY2(kz.captured(1).toDouble() <= page.captured(1).toDouble() - margin + 0.5,
             qPrintable(kz.captured(1) + QStringLiteral(" of ") + page.captured(1)));
}

// A document taken down first and printed later, as the print commands do
// it, puts the same lines on the same pages as one printed at once.
void TestPagePrinter::takenDownJobPrintsTheSame_data()
{
    QTest::addColumn<int>("command"); // 0 card, 1 Alle, 2 Fehlende
    QTest::addColumn<int>("points");
    QTest::newRow("Karte drucken") << 0 << 12;
    QTest::newRow("Liste drucken Alle") << 1 << 10;
    QTest::newRow("Liste drucken Fehlende") << 2 << 10;
}

void TestPagePrinter::takenDownJobPrintsTheSame()
{
    QFETCH(int, command);
    QFETCH(int, points);
    auto m = std::make_unique<Module1>();
    QList<QStringList> records = fixtures::numberedRecords(60);
    // Long enough to push the next column to the following line.
    records[0][0] = QStringLiteral("Kr\u00f6ger-Wei\u00dfenborn, Hildegard Mathilde Auguste");
    fixtures::setRecords(*m, records);
    m->lfd = 1;
    const auto document = [&](reports::TextPrinter &p) {
        if (command == 0)
            reports::printCard(*m, p);
        else
            reports::printList(*m, p, command == 1 ? reports::ListKind::Alle : reports::ListKind::Fehlende);
    };
    {
        QPdfWriter writer(QStringLiteral("sofort.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        document(p);
        QVERIFY(p.ok());
    }
    reports::PrintJob job;
    document(job);
    {
        QPdfWriter writer(QStringLiteral("spaeter.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        job.replay(p);
        QVERIFY(p.ok());
    }
    const QList<QStringList> now = pdftext::pages(QStringLiteral("sofort.pdf"), points);
    QVERIFY(!now.isEmpty() && !now[0].isEmpty());
    QCOMPARE(pdftext::pages(QStringLiteral("spaeter.pdf"), points), now);
}

QTEST_MAIN(TestPagePrinter)
#include "tst_pageprinter.moc"
