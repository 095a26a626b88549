// The printer's pages, written as a PDF on the printer's paper (A4
// landscape, 10 mm margins, 1200 dpi) and read back with poppler's
// pdftotext and pdfinfo: lines go on in order over the page ends, no page
// is left blank, an empty document puts out nothing, and a list line of a
// full record stands whole inside the margins.

#include "painting/faces.h"
#include "painting/pageprinter.h"
#include "reports/printing.h"
#include "reports/printjob.h"
#include "support/fixtures.h"
#include "support/pdftext.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using catalogue::Catalogue;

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

// Draws every text whole where its print list puts it, on one page: what
// the paper shows when nothing is cut.
class WholeTexts : public painting::SurfacePrinter {
public:
    explicit WholeTexts(QPdfWriter &writer) : SurfacePrinter(&writer), m_painter(&writer)
    {
        applyFont(painting::printFace());
    }
    void endDoc() override { m_painter.end(); }

private:
    void applyFont(const QFont &f) override
    {
        setFont(f);
        m_painter.setFont(f);
        m_ascent = QFontMetricsF(f, m_device).ascent();
    }
    void drawText(QPointF topLeft, const QString &text) override
    {
        m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + m_ascent), text);
    }

    QPainter m_painter;
    double m_ascent = 0;
};

// The words pdftotext finds on the pages, each with its box.
QStringList wordBoxes(const QString &pdf)
{
    QStringList words;
    for (const QString &line : pdftext::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("<word")))
            words << line.trimmed();
    return words;
}

QImage pageImage(const QString &pdf)
{
    pdftext::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, pdf});
    return QImage(pdf + QStringLiteral(".png"));
}

} // namespace

class TestPagePrinter : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesFollowEachOther();
    void fullPageLeavesNoBlankPage();
    void emptyDocumentPutsOutNothing();
    void fullListLineStandsWhole();
    void takenDownJobPrintsTheSame_data();
    void takenDownJobPrintsTheSame();
    void longestFieldsLookAsDrawnWhole_data();
    void longestFieldsLookAsDrawnWhole();

private:
    int m_linesPerPage = 0;
};

void TestPagePrinter::initTestCase()
{
    if (!pdftext::available())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed: scripts/install-deps.sh --tests");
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
        auto m = std::make_unique<Catalogue>();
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
        auto m = std::make_unique<Catalogue>();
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
    auto m = std::make_unique<Catalogue>();
    QList<QStringList> records = fixtures::numberedRecords(60);
    // Long enough to push the next column to the following line.
    records[0][0] = QStringLiteral("Kr\u00f6ger-Wei\u00dfenborn, Hildegard Mathilde Auguste");
    fixtures::setRecords(*m, records);
    const auto document = [&](reports::TextPrinter &p) {
        if (command == 0)
            reports::printCard(*m, 1, p);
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

// Fields as long as the bounds allow run far past the paper's edge; what
// shows of them is what showed when every text was drawn whole: the same
// words in the same boxes, the same pixels.
void TestPagePrinter::longestFieldsLookAsDrawnWhole_data()
{
    QTest::addColumn<int>("command"); // 0 card, 1 Alle
    QTest::addColumn<QString>("pattern");
    QTest::newRow("Liste drucken Alle, German typography") << 1 << u"Müller-Lüdenscheidt „Straße“ – Band 7; "_qs;
    QTest::newRow("Liste drucken Alle, wide letters") << 1 << u"WMW"_qs;
    QTest::newRow("Liste drucken Alle, accents and blanks") << 1 << u"e\u0301 \u00e0  A\u0308 "_qs;
    QTest::newRow("Liste drucken Alle, letters another face stands in for")
        << 1 << u"Preis 12 \u20B9 Բարեւ Ʉ ‽ "_qs;
    QTest::newRow("Liste drucken Alle, soft hyphens and no-break spaces")
        << 1 << u"Schiff\u00ADfahrts\u00ADkapit\u00E4n Nr.\u00A07 "_qs;
    QTest::newRow("Karte drucken") << 0 << u"Müller-Lüdenscheidt „Straße“ – Band 7; "_qs;
}

void TestPagePrinter::longestFieldsLookAsDrawnWhole()
{
    QFETCH(int, command);
    QFETCH(QString, pattern);
    QString field;
    while (field.size() < 1675)
        field += pattern;
    field.truncate(1675);
    auto m = std::make_unique<Catalogue>();
    QStringList record;
    for (int f = 0; f < 5; ++f)
        record << QString::number(f) + field.left(1674);
    fixtures::setRecords(*m, {record});
    const auto document = [&](reports::TextPrinter &p) {
        if (command == 0)
            reports::printCard(*m, 1, p);
        else
            reports::printList(*m, p, reports::ListKind::Alle);
    };
    {
        QPdfWriter writer(QStringLiteral("gedruckt.pdf"));
        setUpPage(writer);
        painting::PagePrinter p(writer, painting::printFace());
        document(p);
        QVERIFY(p.ok());
        QCOMPARE(p.pages(), 1);
    }
    {
        QPdfWriter writer(QStringLiteral("ganz.pdf"));
        setUpPage(writer);
        WholeTexts p(writer);
        document(p);
    }
    const QStringList words = wordBoxes(QStringLiteral("gedruckt.pdf"));
    QVERIFY2(words.size() > 5, qPrintable(words.join(u'\n')));
    QCOMPARE(words, wordBoxes(QStringLiteral("ganz.pdf")));
    const QImage printed = pageImage(QStringLiteral("gedruckt.pdf"));
    QVERIFY(!printed.isNull());
    QVERIFY(printed == pageImage(QStringLiteral("ganz.pdf")));
}

QTEST_MAIN(TestPagePrinter)
#include "tst_pageprinter.moc"
