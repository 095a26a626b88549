#include "painting/surfacetarget.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>
#include <cstring>
#include <limits>

namespace painting {

static QFontMetricsF metricsFor(const QFont &font, QPaintDevice *device)
{
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

SurfaceTarget::SurfaceTarget(QPaintDevice *metricsDevice)
    : m_device(metricsDevice), m_metrics(metricsFor(m_font, metricsDevice)),
      m_columnWidth(averageWidth(m_metrics)), m_edge(std::numeric_limits<double>::infinity())
{
}

void SurfaceTarget::setFont(const QFont &font)
{
    measure(); // in the font the texts were written in
    // The printer sets its size and weight again for every document,
    // mostly to what they are already: the glyphs looked up stay.
    if (font == m_font && font.resolveMask() == m_font.resolveMask())
        return;
    m_font = font;
    m_metrics = metricsFor(m_font, m_device);
    m_columnWidth = averageWidth(m_metrics);
    m_plain.clear();
    m_face = QRawFont();
    m_faceState = 0;
}

void SurfaceTarget::setPosition(QPointF topLeft)
{
    m_unmeasured.clear();
    m_pos = topLeft;
}

QPointF SurfaceTarget::position() const
{
    measure();
    return m_pos;
}

double SurfaceTarget::columnWidth() const
{
    return m_columnWidth;
}

double SurfaceTarget::averageWidth(const QFontMetricsF &metrics)
{
    const double w = metrics.averageCharWidth();
    return w > 0 ? w : 1.0;
}

double SurfaceTarget::lineHeight() const
{
    return m_metrics.height();
}

double SurfaceTarget::column() const
{
    measure();
    return 1.0 + m_pos.x() / columnWidth();
}

bool SurfaceTarget::surelyPast(double n) const
{
    return !m_unmeasured.isEmpty() && 1.0 + m_pos.x() / columnWidth() > n;
}

void SurfaceTarget::measure() const
{
    if (m_unmeasured.isEmpty())
        return;
    double x = m_measuredX;
    for (const QString &piece : std::as_const(m_unmeasured))
        x += advance(piece);
    m_unmeasured.clear();
    m_pos.setX(x);
}

namespace {

// Where a character's entry is in the table of plain glyphs: the scripts
// before Hebrew and the general punctuation („ “ – …), or none (-1).
constexpr qsizetype plainLow = 0x0590;
constexpr qsizetype plainPunctuation = 0x2000;
constexpr qsizetype plainEntries = plainLow + 0x100;

qsizetype plainEntry(char16_t c)
{
    if (c < plainLow)
        return c;
    if (c >= plainPunctuation && c < plainPunctuation + 0x100)
        return plainLow + (c - plainPunctuation);
    return -1;
}

// The tables by which a face changes a glyph or its place by the glyphs
// beside it: OpenType substitution and positioning, TrueType kerning, and
// their AAT counterparts (tracking included).
bool shapesByContext(const QRawFont &face)
{
    for (const char *table : {"GSUB", "GPOS", "kern", "morx", "mort", "kerx", "trak"}) {
        if (!face.fontTable(table).isEmpty())
            return true;
    }
    return false;
}

bool sameFace(const QRawFont &a, const QRawFont &b)
{
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() && a.pixelSize() == b.pixelSize()
        && a.weight() == b.weight() && a.style() == b.style();
}

// What a text holds that changes how it is written: a CR (a CR LF inside
// it ends a line), and a letter written from right to left (such a text is
// laid out as a whole, its runs turned round: a part of it could show
// other letters).
struct Scan {
    bool carriageReturn = false;
    bool rightToLeft = false;
};

Scan scanned(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    // A long text is read once for both, four units at a time, and only
    // where one of them is a CR or from Hebrew on, one by one. In each
    // 16-bit lane: a unit below 0x8000 plus 0x8000 - 0x0590 reaches the
    // lane's top bit exactly when it is 0x0590 or more; a unit that is a
    // CR is zero after an exclusive or with CR, and only a zero lane keeps
    // its top bit clear when its low bits are added to all ones and it is
    // or-ed in. Nothing carries into the next lane.
    constexpr quint64 tops = 0x8000800080008000ULL;
    constexpr quint64 lows = ~tops;
    constexpr quint64 toHebrew = (0x8000 - 0x0590) * 0x0001000100010001ULL;
    constexpr quint64 crs = u'\r' * 0x0001000100010001ULL;
    Scan scan;
    for (qsizetype i = 0; i < size;) {
        if (i + 4 <= size) {
            quint64 four;
            std::memcpy(&four, units + i, sizeof four);
            const quint64 fromHebrew = (four | ((four & lows) + toHebrew)) & tops;
            const quint64 cr = four ^ crs;
            const quint64 isCr = ~(((cr & lows) + lows) | cr | lows);
            if ((fromHebrew | isCr) == 0) {
                i += 4;
                continue;
            }
        }
        for (const qsizetype end = qMin(size, i + 4); i < end; ++i) {
            char32_t c = units[i];
            if (c == u'\r')
                scan.carriageReturn = true;
            if (c < 0x0590 || scan.rightToLeft)
                continue; // Hebrew is the first
            if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
                c = QChar::surrogateToUcs4(char16_t(c), units[i + 1]);
                ++i;
            }
            switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                scan.rightToLeft = true;
                break;
            default:
                break;
            }
        }
        if (scan.carriageReturn && scan.rightToLeft)
            break;
    }
    return scan;
}

// The first character boundary at n or after it, so that a letter keeps
// its accents. Only the units around n are looked at.
qsizetype boundaryFrom(const QString &text, qsizetype n)
{
    const qsizetype from = qMax<qsizetype>(0, n - 32);
    const qsizetype length = qMin<qsizetype>(text.size() - from, 64);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, length);
    finder.setPosition(n - from);
    if (finder.isAtBoundary())
        return n;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? text.size() : from + next;
}

} // namespace

const SurfaceTarget::Plain &SurfaceTarget::plain(char16_t c) const
{
    const qsizetype at = plainEntry(c);
    if (at >= 0 && m_faceState > 0 && m_plain[size_t(at)].advance >= 0)
        return m_plain[size_t(at)];
    return lookUpPlain(c);
}

const SurfaceTarget::Plain &SurfaceTarget::lookUpPlain(char16_t c) const
{
    static const Plain shaped{0, qQNaN()};
    const qsizetype at = plainEntry(c);
    if (at < 0 || m_faceState < 0)
        return shaped;
    if (m_faceState == 0) {
        m_face = QRawFont::fromFont(m_device ? QFont(m_font, m_device) : m_font);
        m_faceState = m_face.isValid() && !shapesByContext(m_face) ? 1 : -1;
        if (m_faceState < 0)
            return shaped;
        m_plain.assign(plainEntries, Plain());
    }
    Plain &entry = m_plain[size_t(at)];
    if (!(entry.advance < 0))
        return entry;
    entry.advance = qQNaN();
    // No accent (placed on the letter before it), no control or format
    // character (drawn as nothing, or moving what follows), and no blank
    // but the plain one (the others are drawn as other glyphs).
    switch (QChar::category(char32_t(c))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return entry;
    case QChar::Separator_Space:
        if (c != u' ')
            return entry;
        break;
    default:
        break;
    }
    // Laid out alone as any text is: one glyph of the face itself (not of
    // a face standing in for a character it lacks), and its advance as the
    // font's metrics measure it.
    const QString alone(QChar{c});
    QTextLayout layout(alone, m_font, m_device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1 || !sameFace(runs[0].rawFont(), m_face))
        return entry;
    entry.glyph = runs[0].glyphIndexes()[0];
    entry.advance = m_metrics.horizontalAdvance(alone);
    return entry;
}

bool SurfaceTarget::plainRun(QStringView text, double *width, QList<quint32> *glyphs, QList<QPointF> *positions) const
{
    if (glyphs) {
        glyphs->clear();
        positions->clear();
        glyphs->reserve(text.size());
        positions->reserve(text.size());
    }
    // Advances are whole 64ths of a pixel, so their sum is exact, as the
    // metrics' own.
    double x = 0;
    for (const QChar c : text) {
        const Plain &p = plain(c.unicode());
        if (!(p.advance >= 0))
            return false;
        if (glyphs) {
            glyphs->append(p.glyph);
            positions->append(QPointF(x, 0));
        }
        x += p.advance;
    }
    *width = x;
    return true;
}

double SurfaceTarget::advance(const QString &text) const
{
    double width = 0;
    return plainRun(text, &width) ? width : m_metrics.horizontalAdvance(text);
}

// How much of `text`, written at x, to draw: all of it, or enough to reach
// past the edge, and never less than its first mark, so that a text that
// marks the page still does (a printer starts its page with it). `width`
// gets the drawn part's width where it was measured, else -1.
qsizetype SurfaceTarget::shownLength(const QString &text, double x, bool rightToLeft, double *width) const
{
    *width = -1;
    if (m_edge == std::numeric_limits<double>::infinity() || rightToLeft)
        return text.size();
    qsizetype mark = 0;
    while (mark < text.size() && text[mark].isSpace())
        ++mark;
    const qsizetype least = mark < text.size() ? mark + 1 : 0;
    // Plain glyphs each stand on their own: every one that begins before
    // the edge is drawn, and one more column covers a glyph whose ink
    // reaches back over it. Two columns past the edge are enough.
    {
        const double room = m_edge + 2 * columnWidth() - x;
        double w = 0;
        qsizetype n = 0;
        while (n < text.size() && (n < least || w < room)) {
            const Plain &p = plain(text[n].unicode());
            if (!(p.advance >= 0))
                break;
            w += p.advance;
            ++n;
        }
        if (n == text.size() || (n >= least && w >= room)) {
            *width = w;
            return n;
        }
    }
    // Eight columns past the edge: a letter that begins before the edge
    // ends before that, shaped as in the whole text.
    const double room = m_edge + 8 * columnWidth() - x;
    // A column is a character on average; where the guess falls short,
    // the next one goes as much further as the letters so far were narrow.
    qsizetype guess = room > 0 ? qsizetype(room / columnWidth()) + 8 : 0;
    for (;;) {
        qsizetype n = qMax(guess, least);
        if (n >= text.size())
            return text.size();
        n = boundaryFrom(text, n);
        if (n >= text.size())
            return text.size();
        if (room <= 0)
            return n;
        const double w = m_metrics.horizontalAdvance(text.left(n));
        if (w >= room) {
            *width = w;
            return n;
        }
        guess = qsizetype(double(n) * room / qMax(w, columnWidth())) + 8;
    }
}

void SurfaceTarget::writeText(const QString &text)
{
    const Scan scan = scanned(text);
    // A CR LF inside a text starts a new line at column 1, as a line end does.
    if (!scan.carriageReturn) {
        if (!text.isEmpty())
            writePiece(text, scan.rightToLeft);
        return;
    }
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            endLine();
        if (!pieces[i].isEmpty())
            writePiece(pieces[i], scan.rightToLeft && scanned(pieces[i]).rightToLeft);
    }
}

void SurfaceTarget::writePiece(const QString &piece, bool rightToLeft)
{
    double width = 0;
    const qsizetype shown = shownLength(piece, m_pos.x(), rightToLeft, &width);
    const bool whole = shown == piece.size();
    const QString part = whole ? piece : piece.left(shown);
    // Each text is laid out once: plain glyphs from the table, drawn as
    // they are; any other text is drawn as text and measured once.
    double plainWidth = 0;
    if (plainRun(part, &plainWidth, &m_glyphs, &m_positions)) {
        m_run.setRawFont(m_face);
        m_run.setGlyphIndexes(m_glyphs);
        m_run.setPositions(m_positions);
        drawGlyphs(m_pos, part, m_run);
        width = plainWidth;
    } else {
        drawText(m_pos, part);
        if (width < 0)
            width = m_metrics.horizontalAdvance(part);
    }
    if (whole && m_unmeasured.isEmpty()) {
        m_pos.rx() += width;
        return;
    }
    if (m_unmeasured.isEmpty()) {
        // Where the line ends is known only as "past the edge": the part
        // drawn ends there, less a column for the kerning between it and
        // the rest.
        m_measuredX = m_pos.x();
        m_pos.rx() += width - columnWidth();
    }
    m_unmeasured.append(piece);
}

void SurfaceTarget::moveToColumn(int n)
{
    m_unmeasured.clear();
    m_pos.setX((n - 1) * columnWidth());
}

void SurfaceTarget::endLine()
{
    m_unmeasured.clear();
    m_pos = QPointF(0, m_pos.y() + lineHeight());
    lineEnded();
}

void SurfacePrinter::setFontSize(int points)
{
    QFont f = font();
    f.setPointSize(points);
    applyFont(f);
}

void SurfacePrinter::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    applyFont(f);
}

} // namespace painting
