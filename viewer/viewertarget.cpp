#include "viewer/viewertarget.h"

void ViewerTarget::clear()
{
    m_drawn.clear();
    setPosition(QPointF(0, 0));
}

void ViewerTarget::drawText(QPointF topLeft, const QString &text)
{
    m_drawn.append({topLeft, text, font()});
}
