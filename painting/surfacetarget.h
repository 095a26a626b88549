#pragma once
// The print lists' target on a paint device: the printer's pages draw text
// in a font, so this half of the text device needs Qt Gui and lives outside
// the core.

#include "reports/printing.h"
#include "textio/printlist.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QPaintDevice;

namespace painting {

// The printer's pages: text is drawn in a font, the column
// follows the drawn width measured in average character widths of the font,
// and each line end moves down one line height. Positions are in the pixels
// of the paint device whose font metrics are used (the screen when none).
class SurfaceTarget : public textio::PrintTarget {
public:
    explicit SurfaceTarget(QPaintDevice *metricsDevice = nullptr);

    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    void setPosition(QPointF topLeft);
    QPointF position() const;
    double columnWidth() const;
    double lineHeight() const;
    // Where the paper ends, as an x position: what a text would draw past
    // it does not show, so it is not drawn, and a long text costs no more
    // than what fits before the edge. No edge by default.
    void setEdge(double x) { m_edge = x; }

protected:
    // Draws one piece of text with its top-left corner at `topLeft`.
    virtual void drawText(QPointF topLeft, const QString &text) = 0;
    // The same piece with its glyphs laid out already, each placed from the
    // left end of the baseline, so that a printer draws them without laying
    // the text out once more. A target that draws no glyphs draws the text.
    virtual void drawGlyphs(QPointF topLeft, const QString &text, const QGlyphRun &glyphs)
    {
        (void)glyphs;
        drawText(topLeft, text);
    }
    // Called after each line end with the new position; a printer starts a
    // new page here when the line would not fit.
    virtual void lineEnded() {}

    double column() const override;
    bool surelyPast(double n) const override;
    void writeText(const QString &text) override;
    void moveToColumn(int n) override;
    void endLine() override;

    QPaintDevice *m_device;
    QFont m_font;
    // While texts past the edge are not measured yet, x is less than where
    // the line really ends, but past the edge.
    mutable QPointF m_pos;

private:
    // How much of `text`, written at x, is drawn, and how wide that part is.
    qsizetype shownLength(const QString &text, double x, bool rightToLeft, double *width) const;
    void writePiece(const QString &piece, bool rightToLeft);
    static double averageWidth(const QFontMetricsF &metrics);
    double advance(const QString &text) const;
    // Adds the widths of the texts written past the edge, only when the
    // exact column is asked for.
    void measure() const;

    // Measuring is the costly part of drawing a long list; the metrics of
    // the current font are set up once per font change, not per item.
    QFontMetricsF m_metrics;
    double m_columnWidth;
    double m_edge;
    mutable double m_measuredX = 0;
    mutable QList<QString> m_unmeasured;

    // Laying text out (shaping it) is most of the cost of measuring and
    // drawing it. A face without tables that change glyphs or their
    // positions by their neighbours (substitution, positioning, kerning)
    // draws a character that needs no shaping of its own (no accent to
    // place, no other script, no control) as the same glyph at the same
    // advance wherever it stands: such characters are laid out once each,
    // when first met, and a text of them only is measured and drawn from
    // that table.
    struct Plain {
        quint32 glyph = 0;
        double advance = -1; // < 0: not looked at yet; NaN: must be shaped
    };
    bool plainRun(QStringView text, double *width, QList<quint32> *glyphs = nullptr,
                  QList<QPointF> *positions = nullptr) const;
    const Plain &plain(char16_t c) const;
    const Plain &lookUpPlain(char16_t c) const;
    mutable std::vector<Plain> m_plain;
    mutable QRawFont m_face;          // whose glyphs the table holds
    mutable int m_faceState = 0;      // 0 not looked at, 1 plain, -1 shapes by context
    QGlyphRun m_run;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

// A report's printer that draws its lines on a surface target: the size
// and weight the report asks for become the target's font, through
// applyFont(), which a printer drawing with a painter of its own extends to
// give the painter the font too.
class SurfacePrinter : public reports::TextPrinter, protected SurfaceTarget {
public:
    using SurfaceTarget::SurfaceTarget;

    void setFontSize(int points) override;
    void setBold(bool bold) override;
    void print(const textio::PrintList &list) override { SurfaceTarget::print(list); }

protected:
    virtual void applyFont(const QFont &font) { setFont(font); }
};

} // namespace painting
