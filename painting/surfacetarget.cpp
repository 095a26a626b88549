/*
 * Print list items become drawn pieces at a running position, m_pos. Text moves it right by the
 * measured width, a column sets x alone, and a line end returns it to the left edge one line
 * lower. Columns depend on the current font, so setFont changes the column number without moving
 * the position.
 */
#include "painting/surfacetarget.h"

#include <QFontMetricsF>

namespace painting {

static QFontMetricsF metricsFor(const QFont &font, QPaintDevice *device)
{
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

SurfaceTarget::SurfaceTarget(QPaintDevice *metricsDevice)
    : m_device(metricsDevice), m_metrics(metricsFor(m_font, metricsDevice))
{
}

void SurfaceTarget::setFont(const QFont &font)
{
    m_font = font;
    m_metrics = metricsFor(m_font, m_device);
}

void SurfaceTarget::setPosition(QPointF topLeft)
{
    m_pos = topLeft;
}

double SurfaceTarget::columnWidth() const
{
    const double w = m_metrics.averageCharWidth();
    // Never zero, because column() divides by it.
    return w > 0 ? w : 1.0;
}

double SurfaceTarget::lineHeight() const
{
    return m_metrics.height();
}

double SurfaceTarget::column() const
{
    // Columns count from 1: at width 6, x = 66 is column 12.
    return 1.0 + m_pos.x() / columnWidth();
}

void SurfaceTarget::writeText(const QString &text)
{
    // A CR LF inside a text starts a new line at column 1, as a line end does.
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    // "a", CR LF, CR LF, "b" gives three pieces: two line ends, and nothing drawn for the empty
    // one.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            endLine();
        const QString &piece = pieces[i];
        if (piece.isEmpty())
            continue;
        drawText(m_pos, piece);
        m_pos.rx() += m_metrics.horizontalAdvance(piece);
    }
}

void SurfaceTarget::moveToColumn(int n)
{
    m_pos.setX((n - 1) * columnWidth());
}

void SurfaceTarget::endLine()
{
    m_pos = QPointF(0, m_pos.y() + lineHeight());
    // Called after the move, since an override may test the new y and reset it.
    lineEnded();
}

} // namespace painting
