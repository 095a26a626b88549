/*
 * A filter on the application object sees shortcut events before the button they are meant for,
 * and replaces the button's own handling with an immediate click.
 */
#include "gui/altkeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QShortcutEvent>

namespace gui {

namespace {

class AltKeysAtOnce : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // This cast relies on the event type checked above.
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        // Two controls with one letter take turns at the focus, as Qt does.
        if (!button || shortcut->isAmbiguous() || shortcut->key() != button->shortcut() || !button->isEnabled())
            return false;
        // The event must then be reported as handled, or the button would also act on it and click
        // twice.
        pressForAltKey(button);
        return true;
    }
};

} // namespace

void pressForAltKey(QAbstractButton *button)
{
    // Focus moves first, so whatever the click sets off already finds it here; click() moves no
    // focus itself.
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

void clickAltKeysAtOnce(QCoreApplication &app)
{
    // The application, as parent, owns the filter and deletes it.
    app.installEventFilter(new AltKeysAtOnce(&app));
}

} // namespace gui
