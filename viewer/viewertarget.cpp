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

void ViewerTarget::writeText(const QString &text)
{
    // A file shown in the viewer is one text item of many lines. Only the
    // piece after the last CR LF leaves the position somewhere other than
    // column 1, so only that one needs its drawn width measured; measuring
    // every line made a long file slow to show.
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype end; (end = all.indexOf(u"\r\n", start)) >= 0; start = end + 2) {
        if (end > start)
            drawText(position(), all.mid(start, end - start).toString());
        endLine();
    }
    SurfaceTarget::writeText(all.mid(start).toString());
}
