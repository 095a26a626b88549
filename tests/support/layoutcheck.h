#pragma once
// What a user sees of a window's layout, as checks that name each fault:
// a text cut by its control, two controls on top of each other, a control
// past the window's edge. Each returns one line a fault, none when all is
// well, so that a failing test lists every fault at once.

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace layoutcheck {

inline QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window's own controls: its direct children that are shown.
inline QList<QWidget *> controls(const QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isHidden())
            out << w;
    }
    return out;
}

// Where the control lays out its text: a label its contents rectangle, a
// push button the contents area its style leaves inside the frame.
inline QRectF textArea(const QWidget *control)
{
    if (auto *b = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.rect = b->rect();
        option.text = b->text();
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    }
    return control->contentsRect();
}

// `text` in the control's own font, laid out as the control does it: a
// label line by line from the top, a push button's caption wrapped at its
// blanks (as the main window's buttons do) or on one line. The text fits
// when every line is no wider than the area and its ink (the glyphs as
// drawn, not the line's full height) lies inside it.
inline QString textDoesNotFit(const QWidget *control, const QString &text, bool wraps)
{
    const QFontMetricsF fm(control->font(), control);
    const QRectF area = textArea(control);
    const QString name = control->objectName() + QStringLiteral(" \"") + text + u'"';
    if (auto *b = qobject_cast<const QPushButton *>(control); b && wraps) {
        const QRectF needed = fm.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (!area.contains(needed))
            return name + QStringLiteral(" needs %1x%2, has %3x%4")
                              .arg(needed.width()).arg(needed.height()).arg(area.width()).arg(area.height());
        return QString();
    }
    const QStringList lines = text.split(u'\n');
    const bool centredVertically = qobject_cast<const QAbstractButton *>(control);
    const double block = (lines.size() - 1) * fm.lineSpacing() + fm.height();
    double baseline = (centredVertically ? area.top() + (area.height() - block) / 2 : area.top()) + fm.ascent();
    for (const QString &line : lines) {
        const double width = fm.horizontalAdvance(line);
        if (width > area.width())
            return name + QStringLiteral(" is %1 wide, has %2").arg(width).arg(area.width());
        const QRectF ink = fm.tightBoundingRect(line).translated(0, baseline);
        if (!line.isEmpty() && (ink.top() < area.top() || ink.bottom() > area.bottom() + 1))
            return name + QStringLiteral(" is drawn from %1 to %2, has %3 to %4")
                              .arg(ink.top()).arg(ink.bottom()).arg(area.top()).arg(area.bottom() + 1);
        baseline += fm.lineSpacing();
    }
    return QString();
}

// The widest four digits in the control's font.
inline QString widestFourDigits(const QWidget *control)
{
    const QFontMetricsF fm(control->font(), control);
    QChar widest = u'0';
    for (QChar d = u'1'; d <= u'9'; d = QChar(d.unicode() + 1)) {
        if (fm.horizontalAdvance(d) > fm.horizontalAdvance(widest))
            widest = d;
    }
    return QString(4, widest);
}

// Pairs of controls that overlap, other than those `allowed` names as
// "first+second" in the window's order of children.
inline QStringList overlaps(const QWidget *window, const QSet<QString> &allowed = {})
{
    QStringList out;
    const QList<QWidget *> all = controls(window);
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            if (!all[i]->geometry().intersects(all[j]->geometry()))
                continue;
            const QString pair = all[i]->objectName() + u'+' + all[j]->objectName();
            if (!allowed.contains(pair))
                out << pair + QStringLiteral(": ") + describe(all[i]->geometry()) + QStringLiteral(" and ")
                           + describe(all[j]->geometry());
        }
    }
    return out;
}

// Controls not wholly inside the window's client area.
inline QStringList outside(const QWidget *window)
{
    QStringList out;
    for (const QWidget *w : controls(window)) {
        if (!window->rect().contains(w->geometry()))
            out << w->objectName() + QStringLiteral(" at ") + describe(w->geometry()) + QStringLiteral(" in ")
                       + describe(window->rect());
    }
    return out;
}

} // namespace layoutcheck
