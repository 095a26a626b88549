#include "painting/surfacetarget.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <limits>

namespace painting {

static QFontMetricsF metricsFor(const QFont &font, QPaintDevice *device)
{
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

SurfaceTarget::SurfaceTarget(QPaintDevice *metricsDevice)
    : m_device(metricsDevice), m_metrics(metricsFor(m_font, metricsDevice)),
      m_edge(std::numeric_limits<double>::infinity())
{
}

void SurfaceTarget::setFont(const QFont &font)
{
    measure(); // in the font the texts were written in
    m_font = font;
    m_metrics = metricsFor(m_font, m_device);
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
    const double w = m_metrics.averageCharWidth();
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
        x += m_metrics.horizontalAdvance(piece);
    m_unmeasured.clear();
    m_pos.setX(x);
}

namespace {

// Text with a letter written from right to left is laid out as a whole,
// its runs turned round: a part of it could show other letters.
bool hasRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x0590)
            continue; // Hebrew is the first
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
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

// How much of `text`, written at x, to draw: all of it, or enough to reach
// well past the edge, and never less than its first mark, so that a text
// that marks the page still does (a printer starts its page with it).
qsizetype SurfaceTarget::shownLength(const QString &text, double x) const
{
    if (m_edge == std::numeric_limits<double>::infinity() || hasRightToLeft(text))
        return text.size();
    qsizetype mark = 0;
    while (mark < text.size() && text[mark].isSpace())
        ++mark;
    const qsizetype least = mark < text.size() ? mark + 1 : 0;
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
        const double width = m_metrics.horizontalAdvance(text.left(n));
        if (width >= room)
            return n;
        guess = qsizetype(double(n) * room / qMax(width, columnWidth())) + 8;
    }
}

void SurfaceTarget::writeText(const QString &text)
{
    // A CR LF inside a text starts a new line at column 1, as a line end does.
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            endLine();
        const QString &piece = pieces[i];
        if (piece.isEmpty())
            continue;
        const qsizetype shown = shownLength(piece, m_pos.x());
        if (shown == piece.size() && m_unmeasured.isEmpty()) {
            drawText(m_pos, piece);
            m_pos.rx() += m_metrics.horizontalAdvance(piece);
            continue;
        }
        const QString part = piece.left(shown);
        drawText(m_pos, part);
        if (m_unmeasured.isEmpty()) {
            // Where the line ends is known only as "past the edge": the
            // part drawn ends there, less a column for the kerning
            // between it and the rest.
            m_measuredX = m_pos.x();
            m_pos.rx() += m_metrics.horizontalAdvance(part) - columnWidth();
        }
        m_unmeasured.append(piece);
    }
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

} // namespace painting
