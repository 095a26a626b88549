/*
 * Makes an unmodified Return or Enter click a push button, through one event filter shared by all
 * buttons passed in.
 */
#include "gui/returnkey.h"

#include <QKeyEvent>
#include <QPushButton>

namespace gui {

namespace {

class ReturnClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that bit is ignored; with Shift, Ctrl
        // or Alt the key passes through.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        // A held key clicks once, as Space does.
        if (!key->isAutoRepeat())
            button->click();
        // Repeats are consumed too, or they would reach the button's own key handling.
        return true;
    }
};

} // namespace

void clickOnReturn(QWidget *window, const QList<QPushButton *> &buttons)
{
    // Owned by the window as its parent.
    auto *filter = new ReturnClicks(window);
    for (QPushButton *b : buttons)
        b->installEventFilter(filter);
}

} // namespace gui
