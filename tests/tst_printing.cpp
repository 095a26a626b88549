// The printed card and lists against a recording printer: where the texts
// land, and in which size, when they are set in the print face at the
// printer's resolution.

#include "painting/faces.h"
#include "painting/pageprinter.h"
#include "reports/printing.h"
#include "support/fixtures.h"
#include "support/pdftext.h"

#include <QImage>
#include <QSet>
#include <QTest>

using reports::ListKind;
using catalogue::Autor;
using catalogue::Catalogue;

namespace {

// A page of a 1200 dpi printer, for the font metrics only.
QPaintDevice *printerMetrics()
{
    // Built once, on the first call, and kept until the program ends, so the pointer handed out
    // stays good for every RecordingPrinter that measures with it.
    static QImage image = [] {
        // Nothing is painted on the image, so its size and format don't matter. Only its
        // resolution counts, because the font is measured against it.
        QImage i(8, 8, QImage::Format_Mono);
        // Qt wants dots per metre: 1200 / 0.0254 = 47244.09, rounded to 47244. At a coarser
        // resolution, rounded glyph widths could shift where a text starts, and the columns would
        // no longer be those of the printer.
        i.setDotsPerMeterX(qRound(1200 / 0.0254));
        i.setDotsPerMeterY(qRound(1200 / 0.0254));
        return i;
    }();
    return &image;
}

// Lays the lists out as the printer does: each drawn text is put into
// its line at the column it starts in.
class RecordingPrinter : public painting::SurfacePrinter {
public:
    RecordingPrinter() : SurfacePrinter(printerMetrics()) { setFont(painting::printFace()); }

    // Each endDoc adds one entry, even when nothing was drawn. A test can therefore tell an ended
    // empty document (one empty list) from a document that was not ended (no entry).
    QList<QStringList> documents;  // the lines of each ended document
    // Also takes texts that would have run into the one before, with a prefix saying so. The tests
    // expect it to stay empty.
    QStringList offColumn;         // texts that started between two columns
    // Being a set, it equals a single size only if every text was drawn in that size. It isn't
    // cleared by endDoc, so it covers all documents of one printer.
    QSet<int> sizes;               // the point sizes texts were drawn in

    void endDoc() override
    {
        documents << m_lines;
        m_lines.clear();
        m_line = 0;
        setPosition(QPointF(0, 0));
    }

private:
    // Turns a position on paper into a place in a string. Columns count from 1: a text 11 column
    // widths from the left starts in column 12, which is index 11. The height is not used; the
    // line is the number of lineEnded calls since the document began.
    void drawText(QPointF topLeft, const QString &text) override
    {
        sizes << font().pointSize();
        const double column = 1 + topLeft.x() / columnWidth();
        const int c = qRound(column);
        // Column 12.04 passes as 12, while 12.06 is noted. The text is placed at the rounded
        // column either way, so the lines can look right while this list tells of the shift.
        if (qAbs(column - c) > 0.05)
            offColumn << text;
        // A line comes into being only when something is drawn on it or it is ended. The reference
        // below is taken after the list has grown, as growing may move the strings.
        while (m_lines.size() <= m_line)
            m_lines << QString();
        QString &line = m_lines[m_line];
        // For column 12 the line may hold up to 11 characters; a twelfth means the texts overlap.
        if (line.size() > c - 1)
            offColumn << QStringLiteral("over the text before it: ") + text;
        // Pads with blanks up to the column. A line that is already longer is not cut, so an
        // overlapping text is appended and nothing is lost from the record.
        line = line.leftJustified(c - 1) + text;
    }
    // Makes sure that the line just ended exists, so a line end without text leaves an empty
    // string. The next line is not added yet; otherwise each document would close with an empty
    // line too many.
    void lineEnded() override
    {
        ++m_line;
        while (m_lines.size() < m_line)
            m_lines << QString();
    }

    QStringList m_lines;
    // Index of the current line. It may equal m_lines.size(), as long as nothing has been drawn on
    // that line.
    int m_line = 0;
};

// Builds an expected line from pairs of column and text, with columns counted from 1 as in
// RecordingPrinter.
const auto at = &pdftext::line;

// The first text and the gap are 25 characters each. Printed from column 5, the second text starts
// in column 5 + 50 = 55.
const QString header = QStringLiteral("Ausgeliehen: Datum / Name") + QString(25, u' ')
    + QStringLiteral("Zur\u00fcck: Datum / Name");
const QString rule = QString(94, u'-');

// Fields in the order Autor, Titel, Nr, Jahr, Kz. The tests rely on the Kz values: empty for
// Fontane and Kästner, a letter for Goethe, a single blank for Storm. emptyList picks its records
// by index, so the order of the rows matters too.
const QList<QStringList> sampleBooks = {
    {QStringLiteral("Goethe"), QStringLiteral("Faust"), QStringLiteral("A-001"), QStringLiteral("1808"), QStringLiteral("S")},
    {QStringLiteral("Fontane"), QStringLiteral("Effi Briest"), QStringLiteral("A-002"), QStringLiteral("1895"), QString()},
    {QStringLiteral("Storm"), QStringLiteral("Der Schimmelreiter"), QStringLiteral("A-003"), QStringLiteral("1888"), QStringLiteral(" ")},
    {QStringLiteral("K\u00e4stner"), QStringLiteral("Emil und die Detektive"), QStringLiteral("B-010"), QStringLiteral("1929"), QString()},
};

} // namespace

// Every test prints one document from a fresh catalogue and compares its lines exactly, blanks at
// the end included. Each also checks offColumn or sizes for what the lines alone would not show.
class TestPrinting : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void cardLines_data();
    void cardLines();
    void listLines_data();
    void listLines();
    void emptyList_data();
    void emptyList();
    void columnRule_data();
    void columnRule();
};

void TestPrinting::cardLines_data()
{
    QTest::addColumn<int>("lfd");
    QTest::addColumn<QString>("autor");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("record") << 1 << QStringLiteral("Goethe") << QStringList{
        at({{2, QStringLiteral("Goethe")}, {57, QStringLiteral("1808    A-001")}}),
        at({{2, QStringLiteral("Faust")}}), QString(), at({{5, header}}), at({{2, rule}})};
    // Row 0 while no record is current: only the four blanks between Jahr
    // and Nr, the empty line, the header and the rule.
    QTest::newRow("no current record") << 0 << QString() << QStringList{
        at({{57, QStringLiteral("    ")}}), QString(), QString(), at({{5, header}}), at({{2, rule}})};
    // Autor ends in column 56: Jahr follows it directly.
    const QString a55 = QString(55, u'A');
    // 2 + 55 = 57, so the next free column is just the one Jahr wants, and that still counts as
    // fitting.
    QTest::newRow("Autor to column 56") << 1 << a55 << QStringList{
        at({{2, a55 + QStringLiteral("1808    A-001")}}),
        at({{2, QStringLiteral("Faust")}}), QString(), at({{5, header}}), at({{2, rule}})};
    // One more character and Jahr moves to column 57 of the next line.
    const QString a56 = QString(56, u'A');
    // 2 + 56 = 58 is past 57, and the card grows from five lines to six.
    QTest::newRow("Autor past column 56") << 1 << a56 << QStringList{
        at({{2, a56}}), at({{57, QStringLiteral("1808    A-001")}}),
        at({{2, QStringLiteral("Faust")}}), QString(), at({{5, header}}), at({{2, rule}})};
}

void TestPrinting::cardLines()
{
    QFETCH(int, lfd);
    QFETCH(QString, autor);
    QFETCH(QStringList, lines);
    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, sampleBooks);
    // Row 0 gets no Autor, but the catalogue is filled all the same: the card has to go by the row
    // asked for, not by whether there are records.
    if (lfd > 0)
        m->setField(lfd, Autor, autor);
    RecordingPrinter p;
    reports::printCard(*m, lfd, p);
    // QCOMPARE leaves the test function when it fails, so documents[0] below is read only if it
    // exists.
    QCOMPARE(p.documents.size(), 1);
    QCOMPARE(p.documents[0], lines);
    QCOMPARE(p.offColumn, QStringList());
    QCOMPARE(p.sizes, QSet<int>{12});
}

void TestPrinting::listLines_data()
{
    QTest::addColumn<int>("kind");
    // Blanks at the end count. In Alle the two blanks follow Jahr even when Kz is empty; in
    // Fehlende, Jahr ends the line without them.
    QTest::addColumn<QStringList>("lines");

    // The first digit of the running number stands in column 4.
    QTest::newRow("Alle") << int(ListKind::Alle) << QStringList{
        at({{3, QStringLiteral(" 1 ")}, {12, QStringLiteral("A-001  ")}, {27, QStringLiteral("Goethe  ")}, {60, QStringLiteral("Faust  ")}, {110, QStringLiteral("1808  ")}, {122, QStringLiteral("S")}}),
        at({{3, QStringLiteral(" 2 ")}, {12, QStringLiteral("A-002  ")}, {27, QStringLiteral("Fontane  ")}, {60, QStringLiteral("Effi Briest  ")}, {110, QStringLiteral("1895  ")}}),
        at({{3, QStringLiteral(" 3 ")}, {12, QStringLiteral("A-003  ")}, {27, QStringLiteral("Storm  ")}, {60, QStringLiteral("Der Schimmelreiter  ")}, {110, QStringLiteral("1888  ")}, {122, QStringLiteral(" ")}}),
        at({{3, QStringLiteral(" 4 ")}, {12, QStringLiteral("B-010  ")}, {27, QStringLiteral("K\u00e4stner  ")}, {60, QStringLiteral("Emil und die Detektive  ")}, {110, QStringLiteral("1929  ")}}),
    };
    // Only an empty Kz is missing (not Storm's blank); the number counts
    // the printed lines, not the rows, and nothing follows Jahr.
    QTest::newRow("Fehlende") << int(ListKind::Fehlende) << QStringList{
        at({{3, QStringLiteral(" 1 ")}, {12, QStringLiteral("A-002  ")}, {27, QStringLiteral("Fontane  ")}, {60, QStringLiteral("Effi Briest  ")}, {110, QStringLiteral("1895")}}),
        at({{3, QStringLiteral(" 2 ")}, {12, QStringLiteral("B-010  ")}, {27, QStringLiteral("K\u00e4stner  ")}, {60, QStringLiteral("Emil und die Detektive  ")}, {110, QStringLiteral("1929")}}),
    };
}

void TestPrinting::listLines()
{
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    auto m = std::make_unique<Catalogue>();
    // Fills rows 1 to 4, so the row 5 set next lies above the count. Its Kz is empty, so a loop
    // running one row too far would add a line to either list.
    fixtures::setRecords(*m, sampleBooks);
    // A stale row above anzahl is no record, whatever it holds.
    m->setRow(5, {QString(), QStringLiteral("Alt"), QStringLiteral("Alt"), QStringLiteral("Z-9"), QStringLiteral("1900"), QString()});
    RecordingPrinter p;
    reports::printList(*m, p, ListKind(kind));
    QCOMPARE(p.documents.size(), 1);
    QCOMPARE(p.documents[0], lines);
    QCOMPARE(p.offColumn, QStringList());
    QCOMPARE(p.sizes, QSet<int>{10});
}

void TestPrinting::emptyList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withRecords");
    QTest::newRow("Alle, no records") << int(ListKind::Alle) << false;
    QTest::newRow("Fehlende, no records") << int(ListKind::Fehlende) << false;
    QTest::newRow("Fehlende, none missing") << int(ListKind::Fehlende) << true;
}

void TestPrinting::emptyList()
{
    QFETCH(int, kind);
    QFETCH(bool, withRecords);
    auto m = std::make_unique<Catalogue>();
    // Both have a Kz, one of them only a blank, so the list of missing books finds nothing to
    // print.
    if (withRecords)
        fixtures::setRecords(*m, {sampleBooks[0], sampleBooks[2]});
    RecordingPrinter p;
    reports::printList(*m, p, ListKind(kind));
    // One document is ended, and nothing is printed on it.
    QCOMPARE(p.documents, QList<QStringList>{QStringList()});
    // A text drawn after the document was ended would be absent from documents, but would leave
    // its size here.
    QCOMPARE(p.sizes, QSet<int>());
}

// A field that, with its two blanks, runs past the next field's column
// sends the rest of the record to that column of the next line.
void TestPrinting::columnRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("lines");

    // The longest text that fits, and one character more. With the two blanks, Nr gives 12 + 13 +
    // 2 = 27, the column of Autor. Likewise 27 + 31 + 2 = 60, 60 + 48 + 2 = 110 and 110 + 10 + 2 =
    // 122. One more character passes the next column and breaks the line.
    const QString nr13 = QString(13, u'N'), nr14 = QString(14, u'N');
    const QString au31 = QString(31, u'a'), au32 = QString(32, u'a');
    const QString ti48 = QString(48, u't'), ti49 = QString(49, u't');
    const QString ja10 = QString(10, u'9'), ja11 = QString(11, u'9');
    // Takes the fields in the order they are printed and returns them in the order of a record. Kz
    // is always filled, which suits only the rows for Alle.
    const auto rec = [](const QString &nr, const QString &au, const QString &ti, const QString &ja) {
        return QStringList{au, ti, nr, ja, QStringLiteral("SG")};
    };
    const auto alle = int(ListKind::Alle), fehlende = int(ListKind::Fehlende);
    // Stands only on the first line of a record; the lines it runs on to start at the column of
    // the next field.
    const std::pair<int, QString> num{3, QStringLiteral(" 1 ")};
    // A field with the two blanks that follow it. The last field of a record is written as a plain
    // pair instead, since nothing comes after it.
    const auto f = [](int column, const QString &text) { return std::pair<int, QString>{column, text + QStringLiteral("  ")}; };

    QTest::newRow("Nr fills its column") << alle << rec(nr13, QStringLiteral("Au"), QStringLiteral("Ti"), QStringLiteral("1990"))
        << QStringList{at({num, f(12, nr13), f(27, QStringLiteral("Au")), f(60, QStringLiteral("Ti")), f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    QTest::newRow("Nr one too long") << alle << rec(nr14, QStringLiteral("Au"), QStringLiteral("Ti"), QStringLiteral("1990"))
        << QStringList{at({num, f(12, nr14)}),
                       at({f(27, QStringLiteral("Au")), f(60, QStringLiteral("Ti")), f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    QTest::newRow("Autor fills its column") << alle << rec(QStringLiteral("N"), au31, QStringLiteral("Ti"), QStringLiteral("1990"))
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, au31), f(60, QStringLiteral("Ti")), f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    QTest::newRow("Autor one too long") << alle << rec(QStringLiteral("N"), au32, QStringLiteral("Ti"), QStringLiteral("1990"))
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, au32)}),
                       at({f(60, QStringLiteral("Ti")), f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    QTest::newRow("Titel fills its column") << alle << rec(QStringLiteral("N"), QStringLiteral("Au"), ti48, QStringLiteral("1990"))
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, QStringLiteral("Au")), f(60, ti48), f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    QTest::newRow("Titel one too long") << alle << rec(QStringLiteral("N"), QStringLiteral("Au"), ti49, QStringLiteral("1990"))
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, QStringLiteral("Au")), f(60, ti49)}),
                       at({f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    QTest::newRow("Jahr fills its column") << alle << rec(QStringLiteral("N"), QStringLiteral("Au"), QStringLiteral("Ti"), ja10)
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, QStringLiteral("Au")), f(60, QStringLiteral("Ti")), f(110, ja10), {122, QStringLiteral("SG")}})};
    QTest::newRow("Jahr one too long") << alle << rec(QStringLiteral("N"), QStringLiteral("Au"), QStringLiteral("Ti"), ja11)
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, QStringLiteral("Au")), f(60, QStringLiteral("Ti")), f(110, ja11)}),
                       at({{122, QStringLiteral("SG")}})};
    // The rule holds anew on each line. Nr ends at 12 + 14 + 2 = 28, past 27, and Titel on the
    // second line at 60 + 49 + 2 = 111, past 110, so one record takes three lines.
    QTest::newRow("two fields too long") << alle << rec(nr14, QStringLiteral("Au"), ti49, QStringLiteral("1990"))
        << QStringList{at({num, f(12, nr14)}), at({f(27, QStringLiteral("Au")), f(60, ti49)}),
                       at({f(110, QStringLiteral("1990")), {122, QStringLiteral("SG")}})};
    // In the list of missing books nothing follows Jahr.
    QTest::newRow("Fehlende, long Jahr") << fehlende << QStringList{QStringLiteral("Au"), QStringLiteral("Ti"), QStringLiteral("N"), ja11, QString()}
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, QStringLiteral("Au")), f(60, QStringLiteral("Ti")), {110, ja11}})};
    // Written out without rec, whose filled Kz would keep the record off this list.
    QTest::newRow("Fehlende, long Titel") << fehlende << QStringList{QStringLiteral("Au"), ti49, QStringLiteral("N"), QStringLiteral("1990"), QString()}
        << QStringList{at({num, f(12, QStringLiteral("N")), f(27, QStringLiteral("Au")), f(60, ti49)}),
                       at({{110, QStringLiteral("1990")}})};
}

void TestPrinting::columnRule()
{
    QFETCH(int, kind);
    QFETCH(QStringList, record);
    QFETCH(QStringList, lines);
    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, {record});
    RecordingPrinter p;
    reports::printList(*m, p, ListKind(kind));
    QCOMPARE(p.documents.size(), 1);
    QCOMPARE(p.documents[0], lines);
    QCOMPARE(p.offColumn, QStringList());
}

// The print face and its metrics need a GUI application object, which this macro creates before
// the tests run. The constants above are built earlier still, so they must not hold fonts.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
