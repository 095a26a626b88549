#pragma once
// The viewer window's drawing surface. What is printed onto it is kept as a
// list of drawn pieces, so the window can paint it again whenever it has
// been covered, and so one can tell exactly what the window shows.

#include "painting/surfacetarget.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

class ViewerTarget : public textio::SurfaceTarget {
public:
    struct Drawn {
        QPointF topLeft; // pixels from the top-left corner of the client area
        QString text;
        QFont font;
    };

    using SurfaceTarget::SurfaceTarget;

    // Erases everything drawn and goes back to 0, 0; the font stays.
    void clear();

    const QList<Drawn> &drawn() const { return m_drawn; }

protected:
    void drawText(QPointF topLeft, const QString &text) override;
    void writeText(const QString &text) override;

private:
    QList<Drawn> m_drawn;
};
