#include "painting/pageprinter.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

namespace painting {

void setUpPage(QPagedPaintDevice &device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

double paperEdge(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const double points = layout.fullRect(QPageLayout::Point).width() - layout.paintRect(QPageLayout::Point).left();
    return points * device.logicalDpiX() / 72.0;
}

PagePrinter::PagePrinter(QPagedPaintDevice &device, const QFont &face)
    : SurfacePrinter(&device), m_paged(device)
{
    applyFont(face);
}

PagePrinter::~PagePrinter()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PagePrinter::applyFont(const QFont &font)
{
    setFont(font);
    m_ascent = QFontMetricsF(font, &m_paged).ascent();
    if (m_painter.isActive())
        m_painter.setFont(font);
}

void PagePrinter::print(const textio::PrintList &list)
{
    setEdge(paperEdge(m_paged));
    SurfaceTarget::print(list);
}

bool PagePrinter::readyFor(const QString &text)
{
    // Blanks leave no mark; the position after them is kept all the same.
    if (m_failed || QStringView(text).trimmed().isEmpty())
        return false;
    // The document begins with its first drawn text, so a list without a
    // line costs no sheet of paper.
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&m_paged)) {
            m_failed = true;
            return false;
        }
        m_painter.setFont(font());
        m_pageHeight = m_paged.height();
        m_pageDue = false;
        ++m_pages;
    } else if (m_pageDue) {
        if (!m_paged.newPage()) {
            m_failed = true;
            return false;
        }
        m_pageDue = false;
        ++m_pages;
    }
    return true;
}

void PagePrinter::drawText(QPointF topLeft, const QString &text)
{
    if (readyFor(text))
        m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + m_ascent), text);
}

void PagePrinter::drawGlyphs(QPointF topLeft, const QString &text, const QGlyphRun &glyphs)
{
    if (readyFor(text))
        m_painter.drawGlyphRun(QPointF(topLeft.x(), topLeft.y() + m_ascent), glyphs);
}

void PagePrinter::lineEnded()
{
    // The page is only turned when something is drawn on the next one: a
    // document whose last line fills its page ends without a blank sheet.
    const double height = m_painter.isActive() ? m_pageHeight : m_paged.height();
    if (m_pos.y() + lineHeight() > height) {
        m_pos.setY(0);
        if (m_painter.isActive())
            m_pageDue = true;
    }
}

void PagePrinter::endDoc()
{
    if (m_painter.isActive() && !m_painter.end())
        m_failed = true;
    m_pageDue = false;
    setPosition(QPointF(0, 0));
}

} // namespace painting
