#pragma once
// The printer side of the text device: print lists drawn with a QPainter on
// the pages of a paged device (a QPrinter, or a QPdfWriter in tests), a new
// page whenever the next line would not fit.

#include "reports/printing.h"
#include "painting/surfacetarget.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

namespace painting {

// The printer's paper: A4 landscape with margins of 10 mm. A list line
// reaches column 122 plus the shelf code at 10 points, about 131 columns of
// 6 points in the print face, which only the long side of an A4 sheet holds
// (277 mm between the margins).
void setUpPage(QPagedPaintDevice &device);

// The paper's right edge, as an x position of the device's painter (which
// starts at the left margin): a text that runs into the margin still shows
// there, and nothing past the edge does.
double paperEdge(const QPagedPaintDevice &device);

class PagePrinter : public SurfacePrinter {
public:
    PagePrinter(QPagedPaintDevice &device, const QFont &face);
    ~PagePrinter() override;

    void print(const textio::PrintList &list) override;
    void endDoc() override;

    // False once the device could not be opened or a document not ended.
    bool ok() const { return !m_failed; }
    // Pages of the documents so far; a document with nothing drawn on it has
    // none and never reaches the device.
    int pages() const { return m_pages; }

private:
    void drawText(QPointF topLeft, const QString &text) override;
    void drawGlyphs(QPointF topLeft, const QString &text, const QGlyphRun &glyphs) override;
    // Whether `text` is to be drawn: it leaves a mark, and its page is begun.
    bool readyFor(const QString &text);
    void lineEnded() override;
    void applyFont(const QFont &font) override;

    QPagedPaintDevice &m_paged;
    QPainter m_painter;
    double m_pageHeight = 0;
    double m_ascent = 0;
    bool m_pageDue = false;
    bool m_failed = false;
    int m_pages = 0;
};

} // namespace painting
