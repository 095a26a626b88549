// Print lists onto a drawing surface, where columns are counted in average
// character widths of the font.

#include "painting/surfacetarget.h"
#include "support/fixtures.h"
#include "support/printlists.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QTest>
#include <QTextLayout>

using namespace painting;
using namespace textio;
using namespace fixtures;

// What a surface target drew: the text and where, in lines and columns.
struct Drawn {
    int line = 0;
    double column = 1;
    QString text;
};

Q_DECLARE_METATYPE(QList<textio::PrintList>)
Q_DECLARE_METATYPE(QList<Drawn>)

namespace {

// Records every piece of text instead of drawing it, and the glyphs of
// those that come laid out already.
class RecordingTarget : public SurfaceTarget {
public:
    using SurfaceTarget::SurfaceTarget;
    QList<QPair<QPointF, QString>> pieces;
    QList<QGlyphRun> glyphs; // one a piece: empty where drawn as text
    int linesEnded = 0;

protected:
    void drawText(QPointF topLeft, const QString &text) override
    {
        pieces.append({topLeft, text});
        glyphs.append(QGlyphRun());
    }
    void drawGlyphs(QPointF topLeft, const QString &text, const QGlyphRun &run) override
    {
        pieces.append({topLeft, text});
        glyphs.append(run);
    }
    void lineEnded() override { ++linesEnded; }
};

// An image stands in for the printer: only its resolution
// matters to the font metrics.
QImage surfaceAt(int dpi)
{
    QImage img(4, 4, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

QFont fontOf(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

} // namespace

class TstSurfaceTarget : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void surfaceMonospace_data();
    void surfaceMonospace();
    void surfaceProportional_data();
    void surfaceProportional();
    void surfaceFontChangeMidLine();
    void edgeCutsLongTexts_data();
    void edgeCutsLongTexts();
    void plainGlyphsAsLaidOut_data();
    void plainGlyphsAsLaidOut();
    void plainTextsEndTwoColumnsPastTheEdge_data();
    void plainTextsEndTwoColumnsPastTheEdge();
    void lineEndsAndRightToLeftFoundAnywhere();
};

// Each row: print lists, then what was drawn (line, column, text) and the
// position after the last list. Every row runs in Liberation Mono at several
// sizes and resolutions, where one column is the width of every character.
void TstSurfaceTarget::surfaceMonospace_data()
{
    QTest::addColumn<QList<PrintList>>("lists");
    QTest::addColumn<QList<Drawn>>("drawn");
    QTest::addColumn<int>("endLine");
    QTest::addColumn<double>("endColumn");

    const QString twelve = QStringLiteral("123456789012");
    QTest::newRow("Tab moves forward")
        << QList<PrintList>{list({T(u"ab"_qs), Tb(5), T(u"c"_qs)})}
        << QList<Drawn>{{0, 1, u"ab"_qs}, {0, 5, u"c"_qs}} << 1 << 1.0;
    QTest::newRow("Tab(13) after 12 characters stays")
        << QList<PrintList>{list({T(twelve), Tb(13), T(u"X"_qs)})}
        << QList<Drawn>{{0, 1, twelve}, {0, 13, u"X"_qs}} << 1 << 1.0;
    QTest::newRow("Tab(13) after 13 characters: new line, column 13")
        << QList<PrintList>{list({T(twelve + u'3'), Tb(13), T(u"X"_qs)})}
        << QList<Drawn>{{0, 1, twelve + u'3'}, {1, 13, u"X"_qs}} << 2 << 1.0;
    QTest::newRow("Tab(1) at the start")
        << QList<PrintList>{list({Tb(1), T(u"X"_qs)})} << QList<Drawn>{{0, 1, u"X"_qs}} << 1 << 1.0;
    QTest::newRow("number after a word")
        << QList<PrintList>{list({T(u"eingetragen: "_qs), N(0)})}
        << QList<Drawn>{{0, 1, u"eingetragen: "_qs}, {0, 14, u" 0 "_qs}} << 1 << 1.0;
    QTest::newRow("empty print list draws nothing")
        << QList<PrintList>{list({}), list({})} << QList<Drawn>{} << 2 << 1.0;
    QTest::newRow("semicolon: the next list continues")
        << QList<PrintList>{list({T(u"Nr"_qs)}, true), list({T(u"12"_qs)}, true)}
        << QList<Drawn>{{0, 1, u"Nr"_qs}, {0, 3, u"12"_qs}} << 0 << 5.0;
    QTest::newRow("CR LF inside a text starts column 1 of the next line")
        << QList<PrintList>{list({T(u"abcdef\r\ncd"_qs), T(u"e"_qs), Tb(5), T(u"X"_qs)})}
        << QList<Drawn>{{0, 1, u"abcdef"_qs}, {1, 1, u"cd"_qs}, {1, 3, u"e"_qs}, {1, 5, u"X"_qs}} << 2 << 1.0;
    QTest::newRow("text ending in CR LF leaves one empty line")
        << QList<PrintList>{list({T(u"ab\r\n"_qs)}), list({T(u"c"_qs)})}
        << QList<Drawn>{{0, 1, u"ab"_qs}, {2, 1, u"c"_qs}} << 3 << 1.0;
}

void TstSurfaceTarget::surfaceMonospace()
{
    QFETCH(QList<PrintList>, lists);
    QFETCH(QList<Drawn>, drawn);
    QFETCH(int, endLine);
    QFETCH(double, endColumn);

    const QFont probe = fontOf(u"Liberation Mono"_qs, 10);
    if (QFontInfo(probe).family() != u"Liberation Mono"_qs)
        QSKIP("Liberation Mono is not installed");

    // 9 pt at 96 dpi is a size where the font's average width and the
    // drawn advance differ by rounding; 600 dpi is a printer's resolution.
    const QList<QPair<double, int>> setups{{10, 96}, {9, 96}, {12, 96}, {10, 600}};
    for (const auto &[points, dpi] : setups) {
        const QString where = QStringLiteral("%1 pt at %2 dpi").arg(points).arg(dpi);
        QImage surface = surfaceAt(dpi);
        const QFont font = fontOf(u"Liberation Mono"_qs, points);
        const QFontMetricsF fm(font, &surface);
        const double width = fm.averageCharWidth();
        // In a monospace font a column is a character: the unit the rows
        // are written in.
        QVERIFY2(qAbs(fm.horizontalAdvance(u"0"_qs) - width) < 0.01 * width, qPrintable(where));

        RecordingTarget target(&surface);
        target.setFont(font);
        QCOMPARE(target.columnWidth(), width);
        const double height = target.lineHeight();
        QVERIFY(height > 0);
        for (const PrintList &l : lists)
            target.print(l);

        QCOMPARE(target.pieces.size(), drawn.size());
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const QString at = where + u' ' + drawn[i].text;
            const QPointF p = target.pieces[i].first;
            QCOMPARE(target.pieces[i].second, drawn[i].text);
            QVERIFY2(qAbs(p.y() / height - drawn[i].line) < 1e-9, qPrintable(at));
            // A twentieth of a column covers the rounding of drawn widths.
            QVERIFY2(qAbs(1 + p.x() / width - drawn[i].column) < 0.05,
                     qPrintable(at + QStringLiteral(": column %1").arg(1 + p.x() / width)));
        }
        QVERIFY2(qAbs(target.position().y() / height - endLine) < 1e-9, qPrintable(where));
        QVERIFY2(qAbs(1 + target.position().x() / width - endColumn) < 0.05, qPrintable(where));
        QCOMPARE(target.linesEnded, endLine);
    }
}

// A proportional font: narrow letters reach a tab column with more
// characters than the column number, wide ones with fewer.
void TstSurfaceTarget::surfaceProportional_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("newLine");
    QTest::newRow("13 narrow letters stay before column 13") << QString(13, u'i') << false;
    QTest::newRow("12 wide letters pass column 13") << QString(12, u'W') << true;
    QTest::newRow("10 wide letters pass column 13") << QString(10, u'W') << true;
}

void TstSurfaceTarget::surfaceProportional()
{
    QFETCH(QString, text);
    QFETCH(bool, newLine);
    QImage surface = surfaceAt(96);
    const QFont font = fontOf(u"Liberation Sans"_qs, 10);
    if (QFontInfo(font).family() != u"Liberation Sans"_qs)
        QSKIP("Liberation Sans is not installed");
    const QFontMetricsF fm(font, &surface);
    const double width = fm.averageCharWidth();
    const double reached = 1 + fm.horizontalAdvance(text) / width;
    // The row only means something if the text really ends on that side.
    QVERIFY2(newLine ? reached > 13.05 : reached < 12.95, qPrintable(QString::number(reached)));

    RecordingTarget target(&surface);
    target.setFont(font);
    target.print(list({T(text), Tb(13), T(u"X"_qs)}));
    QCOMPARE(target.pieces.size(), 2);
    const QPointF x = target.pieces[1].first;
    QCOMPARE(x.y() / target.lineHeight(), newLine ? 1.0 : 0.0);
    QVERIFY(qAbs(1 + x.x() / width - 13) < 1e-9);

    // The same text in a file counts characters instead.
    FileTarget file;
    file.print(list({T(text), Tb(13), T(u"X"_qs)}));
    QCOMPARE(file.text().count(u"\r\n"_qs), text.size() > 12 ? 2 : 1);
}

// The printer switches fonts within a line; the column then counts in the
// new font's widths from where the text ended.
void TstSurfaceTarget::surfaceFontChangeMidLine()
{
    QImage surface = surfaceAt(96);
    const QFont small = fontOf(u"Liberation Mono"_qs, 10);
    QFont large = fontOf(u"Liberation Mono"_qs, 20);
    large.setBold(true);
    if (QFontInfo(small).family() != u"Liberation Mono"_qs)
        QSKIP("Liberation Mono is not installed");
    RecordingTarget target(&surface);
    target.setFont(small);
    target.print(list({T(u"abcdefgh"_qs)}, true));
    const double endX = target.position().x();
    target.setFont(large);
    const double largeWidth = QFontMetricsF(large, &surface).averageCharWidth();
    const double column = 1 + endX / largeWidth;          // about 5 in the large font
    QVERIFY(column > 4.5 && column < 5.5);
    target.print(list({Tb(8), T(u"X"_qs), Tb(3), T(u"Y"_qs)}));
    QCOMPARE(target.pieces.size(), 3);
    QVERIFY(qAbs(target.pieces[1].first.x() - 7 * largeWidth) < 1e-9);
    QCOMPARE(target.pieces[1].first.y(), 0.0);
    // Tab(3) behind the column: a new line one large line height down.
    QVERIFY(qAbs(target.pieces[2].first.x() - 2 * largeWidth) < 1e-9);
    QCOMPARE(target.pieces[2].first.y(), target.lineHeight());
}

// With an edge, a text is drawn only as far as it can show: each piece
// starts where it did without the edge, is the start of what was drawn
// then and reaches past the edge, and the lines and columns come out the
// same; a long text costs no more than what fits before the edge.
void TstSurfaceTarget::edgeCutsLongTexts_data()
{
    QTest::addColumn<QList<PrintList>>("lists");
    QTest::addColumn<bool>("cut"); // some piece is cut short
    const QString longest = QString(1675, u'W');
    QString german;
    while (german.size() < 1675)
        german += u"Müller-Lüdenscheidt „Straße“ – "_qs;
    german.truncate(1675);
    const QString marks = QString(1675, u'e').replace(u"ee"_qs, u"e\u0301"_qs);
    QTest::newRow("the list's line, every field long")
        << QList<PrintList>{list({Tb(3), N(1), Tb(12), T(german), T(u"  "_qs), Tb(27), T(longest), T(u"  "_qs),
                                  Tb(60), T(german), T(u"  "_qs), Tb(110), T(german)})}
        << true;
    QTest::newRow("short texts are drawn whole")
        << QList<PrintList>{list({Tb(3), T(u"kurz"_qs), Tb(12), T(u"auch"_qs)})} << false;
    QTest::newRow("a tab beyond the edge after a long text: new line")
        << QList<PrintList>{list({T(german), Tb(400), T(u"X"_qs)})} << true;
    QTest::newRow("a tab beyond the edge after a text that ends before it")
        << QList<PrintList>{list({T(QString(600, u'i')), Tb(400), T(u"X"_qs)})} << true;
    QTest::newRow("texts after a long one on the same line")
        << QList<PrintList>{list({T(german), T(u"a"_qs), N(12), T(u"   b"_qs), T(german)}, true), list({T(u"c"_qs)})}
        << true;
    QTest::newRow("blanks before the first mark")
        << QList<PrintList>{list({T(QString(1600, u' ') + u'x' + german)}), list({T(QString(1675, u' '))})} << true;
    QTest::newRow("accents and a CR LF inside")
        << QList<PrintList>{list({T(marks + u"\r\n"_qs + marks), Tb(5), T(u"x"_qs)})} << true;
    QTest::newRow("right-to-left text is drawn whole")
        << QList<PrintList>{list({T(QString(1675, QChar(0x05D0))), Tb(3), T(u"x"_qs)})} << false;
}

void TstSurfaceTarget::edgeCutsLongTexts()
{
    QFETCH(QList<PrintList>, lists);
    QFETCH(bool, cut);
    QImage surface = surfaceAt(1200);
    const QFont font = fontOf(u"Liberation Sans"_qs, 10);
    RecordingTarget whole(&surface);
    RecordingTarget edged(&surface);
    whole.setFont(font);
    edged.setFont(font);
    const double edge = 130 * edged.columnWidth();
    edged.setEdge(edge);
    for (const PrintList &l : lists) {
        whole.print(l);
        edged.print(l);
        QCOMPARE(edged.position(), whole.position());
    }
    QCOMPARE(edged.linesEnded, whole.linesEnded);
    QCOMPARE(edged.pieces.size(), whole.pieces.size());
    const QFontMetricsF fm(font, &surface);
    bool wasCut = false;
    for (qsizetype i = 0; i < whole.pieces.size(); ++i) {
        const auto &[at, text] = whole.pieces[i];
        const QString &drawn = edged.pieces[i].second;
        const QString where = QStringLiteral("piece %1").arg(i);
        QVERIFY2(text.startsWith(drawn), qPrintable(where));
        QVERIFY2(drawn.trimmed().isEmpty() == text.trimmed().isEmpty(), qPrintable(where));
        // What starts before the edge starts where it did; the rest shows
        // nowhere, wherever it is drawn past the edge.
        if (at.x() < edge)
            QCOMPARE(edged.pieces[i].first, at);
        else
            QVERIFY2(edged.pieces[i].first.x() > edge, qPrintable(where));
        if (drawn.size() == text.size())
            continue;
        wasCut = true;
        // Cut only past the edge, and not far past it: a few columns, or
        // as far as the first mark of a text of blanks.
        qsizetype mark = 0;
        while (mark < text.size() && text[mark].isSpace())
            ++mark;
        const qsizetype most = qMax<qsizetype>(at.x() < edge ? 600 : 10, mark + 2);
        QVERIFY2(drawn.size() <= most, qPrintable(where + QStringLiteral(": %1 drawn").arg(drawn.size())));
        if (at.x() < edge)
            QVERIFY2(at.x() + fm.horizontalAdvance(drawn) > edge + edged.columnWidth(), qPrintable(where));
    }
    QCOMPARE(wasCut, cut);
}

// Texts of characters that need no shaping, in a face without substitution,
// positioning or kerning tables, come with their glyphs laid out: the same
// glyphs at the same places as Qt's own layout of the text, and the text
// as wide as the font's metrics measure it. Any other text, or any text in
// a face with such tables, is drawn as text.
void TstSurfaceTarget::plainGlyphsAsLaidOut_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("laidOut");
    const QString german = u"Müller-Lüdenscheidt „Straße“ – Band 7; ‚Ölweiß‘ … 12 € ‰ ÆØÅ"_qs;
    QTest::newRow("German typography") << u"Liberation Mono"_qs << german << true;
    QTest::newRow("Greek and Cyrillic") << u"Liberation Mono"_qs << u"Ωμέγα Жёлтый"_qs << true;
    QTest::newRow("blanks around") << u"Liberation Mono"_qs << u"   a  b   "_qs << true;
    QTest::newRow("an accent to place") << u"Liberation Mono"_qs << u"Caf\u0065\u0301"_qs << false;
    QTest::newRow("a soft hyphen") << u"Liberation Mono"_qs << u"Schiff\u00ADfahrt"_qs << false;
    QTest::newRow("a no-break space") << u"Liberation Mono"_qs << u"Nr.\u00A07"_qs << false;
    QTest::newRow("a tab") << u"Liberation Mono"_qs << u"a\tb"_qs << false;
    QTest::newRow("letters the face lacks: another face stands in")
        << u"Liberation Mono"_qs << u"Preis 12 \u20B9"_qs << false;
    QTest::newRow("Armenian, which the face lacks") << u"Liberation Mono"_qs << u"Բարեւ"_qs << false;
    QTest::newRow("a face with substitution tables") << u"DejaVu Sans Mono"_qs << german << false;
}

void TstSurfaceTarget::plainGlyphsAsLaidOut()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(bool, laidOut);
    const QFont font = fontOf(family, 10);
    if (QFontInfo(font).family() != family)
        QSKIP(qPrintable(family + u" is not installed"_qs));
    QImage surface = surfaceAt(1200);
    RecordingTarget target(&surface);
    target.setFont(font);
    // Twice: the second time from the glyphs looked up the first time.
    for (int round = 0; round < 2; ++round) {
        target.setPosition(QPointF(0, 0));
        target.print(list({T(text)}, true));
        QCOMPARE(target.position().x(), QFontMetricsF(font, &surface).horizontalAdvance(text));
    }
    QCOMPARE(target.pieces.size(), 2);
    QCOMPARE(target.pieces[1].second, text);
    const QGlyphRun &run = target.glyphs[1];
    QCOMPARE(!run.glyphIndexes().isEmpty(), laidOut);
    if (!laidOut)
        return;
    QTextLayout layout(text, font, &surface);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(run.glyphIndexes(), runs[0].glyphIndexes());
    QCOMPARE(run.rawFont().familyName(), runs[0].rawFont().familyName());
    QCOMPARE(run.rawFont().pixelSize(), runs[0].rawFont().pixelSize());
    const QList<QPointF> laid = runs[0].positions();
    QCOMPARE(run.positions().size(), laid.size());
    for (qsizetype i = 0; i < laid.size(); ++i)
        QCOMPARE(run.positions()[i], QPointF(laid[i].x() - laid[0].x(), 0));
}

// A text of glyphs that each stand on their own ends two columns past the
// edge: every glyph that begins before the edge shows, and one more column
// covers one whose ink reaches back over it; nothing further is drawn.
void TstSurfaceTarget::plainTextsEndTwoColumnsPastTheEdge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QString german;
    while (german.size() < 1675)
        german += u"Müller-Lüdenscheidt „Straße“ – "_qs;
    german.truncate(1675);
    QTest::newRow("from column 1") << german << 1;
    QTest::newRow("from column 122") << german << 122;
    QTest::newRow("ending just past the edge") << QString(131, u'W') << 1;
    QTest::newRow("beginning past the edge: its first mark") << german << 135;
    QTest::newRow("blanks, then a mark past the edge") << QString(140, u' ') + german << 1;
}

void TstSurfaceTarget::plainTextsEndTwoColumnsPastTheEdge()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    const QFont font = fontOf(u"Liberation Mono"_qs, 10);
    if (QFontInfo(font).family() != u"Liberation Mono"_qs)
        QSKIP("Liberation Mono is not installed");
    QImage surface = surfaceAt(1200);
    RecordingTarget target(&surface);
    target.setFont(font);
    const double edge = 130 * target.columnWidth();
    target.setEdge(edge);
    target.print(list({Tb(column), T(text)}));
    QCOMPARE(target.pieces.size(), 1);
    const auto &[at, drawn] = target.pieces[0];
    QVERIFY(text.startsWith(drawn));
    QVERIFY(!target.glyphs[0].glyphIndexes().isEmpty());
    const QFontMetricsF fm(font, &surface);
    const double reach = edge + 2 * target.columnWidth();
    qsizetype mark = 0;
    while (mark < text.size() && text[mark].isSpace())
        ++mark;
    if (at.x() + fm.horizontalAdvance(text) <= reach) {
        QCOMPARE(drawn, text);
        return;
    }
    // The shortest start that reaches that far, or the first mark.
    const QString less = drawn.chopped(1);
    if (drawn.size() > mark + 1)
        QVERIFY2(at.x() + fm.horizontalAdvance(less) < reach, qPrintable(QString::number(drawn.size())));
    QVERIFY2(drawn.size() == mark + 1 || at.x() + fm.horizontalAdvance(drawn) >= reach,
             qPrintable(QString::number(drawn.size())));
}

// A long text is looked through for CR LF and right-to-left letters a few
// characters at a time: one at any place is found.
void TstSurfaceTarget::lineEndsAndRightToLeftFoundAnywhere()
{
    QImage surface = surfaceAt(1200);
    const QFont font = fontOf(u"Liberation Mono"_qs, 10);
    for (const int at : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1668, 1669, 1670, 1671, 1672}) {
        const QString where = QStringLiteral("at %1").arg(at);
        const QString text(1675, u'a');
        RecordingTarget broken(&surface);
        broken.setFont(font);
        broken.setEdge(130 * broken.columnWidth());
        broken.print(list({T(QString(text).replace(at, 2, u"\r\n"_qs))}));
        QCOMPARE(broken.linesEnded, 2);
        QVERIFY2(!broken.pieces.isEmpty(), qPrintable(where));
        QCOMPARE(broken.pieces.last().first, QPointF(0, broken.lineHeight()));
        QCOMPARE(broken.pieces.last().second.front(), u'a');

        // A Hebrew letter, or a sign from Hebrew on written left to right.
        for (const char16_t c : {u'\u05D0', u'\u2013'}) {
            RecordingTarget target(&surface);
            target.setFont(font);
            target.setEdge(130 * target.columnWidth());
            QString mixed = text;
            mixed[at] = QChar(c);
            target.print(list({T(mixed)}));
            QCOMPARE(target.pieces.size(), 1);
            QCOMPARE(target.pieces[0].second == mixed, c == u'\u05D0');
        }
    }
}

QTEST_MAIN(TstSurfaceTarget)
#include "tst_surfacetarget.moc"
