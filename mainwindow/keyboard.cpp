#include "mainwindow/keyboard.h"

#include "gui/altkeys.h"
#include "gui/returnkey.h"

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QButtonGroup>
#include <QPushButton>
#include <functional>
#include <vector>

namespace mainwindow {

namespace {

struct WindowKey {
    QKeyCombination keys;
    // Held down, the key repeats its command (a page key walks on).
    bool repeats;
    std::function<void(Parts &)> action;
};

void into(QLineEdit *box)
{
    box->setFocus(Qt::ShortcutFocusReason);
    // Qt selects the text only as the focus comes in; selected here as
    // well, what is typed next replaces the text, also in a field that
    // had the focus already.
    box->selectAll();
}

const std::vector<WindowKey> &table()
{
    static const std::vector<WindowKey> keys{
        {Qt::CTRL | Qt::Key_S, false, [](Parts &w) { w.ui.cmdSpeichern->click(); }},
        {QKeyCombination(Qt::Key_PageDown), true, [](Parts &w) { w.ui.cmdVor->click(); }},
        {QKeyCombination(Qt::Key_PageUp), true, [](Parts &w) { w.ui.cmdzurueck->click(); }},
        {QKeyCombination(Qt::Key_F1), false, [](Parts &w) { w.ui.cmdInfo->click(); }},
        {Qt::CTRL | Qt::Key_F, false, [](Parts &w) { into(w.ui.txtSuchen); }},
        // The two boxes have no label to carry their Alt key.
        {Qt::ALT | Qt::Key_S, false, [](Parts &w) { into(w.ui.txtSuchen); }},
        {Qt::ALT | Qt::Key_L, false, [](Parts &w) { into(w.ui.txtNrsuch); }},
        // The count beside "von" is refreshed by a click on it; a label
        // takes no focus, so F5 does the same.
        {QKeyCombination(Qt::Key_F5), false, [](Parts &w) { lblAnzahlClick(w); }},
    };
    return keys;
}

// What a key press does in the window, or nothing for a key the control
// with the focus keeps. Qt would take the window's keys and the Alt keys
// before any control sees them, as shortcuts; here they are asked for as
// key presses (ShortcutOverride), and run when the press comes.
class WindowKeys : public QObject {
public:
    explicit WindowKeys(Parts &w) : QObject(&w.window), m_window(w)
    {
        w.window.installEventFilter(this);
        for (QWidget *c : w.ui.all())
            c->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress && chooseOption(watched, *key))
            return true;
        bool repeats = false;
        const std::function<void()> action = find(*key, &repeats);
        if (!action)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (repeats || !key->isAutoRepeat())
            action();
        return true;
    }

private:
    // The arrow keys choose among the five option buttons: the next one
    // gets the focus and is chosen, from the last back to the first. (Qt
    // would only move the focus until one is chosen.)
    bool chooseOption(QObject *watched, const QKeyEvent &key) const
    {
        auto *option = qobject_cast<QAbstractButton *>(watched);
        const int at = option ? m_window.sortGroup->buttons().indexOf(option) : -1;
        if (at < 0 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        int by = 0;
        if (key.key() == Qt::Key_Right || key.key() == Qt::Key_Down)
            by = 1;
        else if (key.key() == Qt::Key_Left || key.key() == Qt::Key_Up)
            by = -1;
        if (by == 0)
            return false;
        const QList<QAbstractButton *> options = m_window.sortGroup->buttons();
        QAbstractButton *next = options[(at + by + int(options.size())) % int(options.size())];
        next->setFocus(Qt::TabFocusReason);
        next->click();
        return true;
    }

    std::function<void()> find(const QKeyEvent &key, bool *repeats) const
    {
        Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        const auto k = Qt::Key(key.key());
        for (const WindowKey &entry : table()) {
            if (entry.keys == QKeyCombination(mods, k)) {
                *repeats = entry.repeats;
                return [this, &entry] { entry.action(m_window); };
            }
        }
        // "!" is typed with Shift on most keyboards; a letter with Shift is
        // another key.
        if (mods == (Qt::AltModifier | Qt::ShiftModifier) && !QChar::isLetter(char32_t(k)))
            mods = Qt::AltModifier;
        if (mods != Qt::AltModifier)
            return {};
        const QKeySequence pressed(QKeyCombination(mods, k));
        for (QAbstractButton *b : m_window.ui.buttons()) {
            if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed)
                return [b] { gui::pressForAltKey(b); };
        }
        for (QLabel *label : m_window.ui.labels()) {
            auto *field = qobject_cast<QLineEdit *>(label->buddy());
            if (field && field->isEnabled() && QKeySequence::mnemonic(label->text()) == pressed)
                return [field] { into(field); };
        }
        return {};
    }

    Parts &m_window;
};

} // namespace

QList<QKeySequence> windowKeys()
{
    QList<QKeySequence> out;
    for (const WindowKey &entry : table())
        out << QKeySequence(entry.keys);
    return out;
}

void wireKeys(Parts &w)
{
    gui::clickOnReturn(&w.window, w.ui.pushButtons());
    QObject::connect(w.ui.txtSuchen, &QLineEdit::returnPressed, w.ui.cmdSuchen, &QPushButton::click);
    QObject::connect(w.ui.txtNrsuch, &QLineEdit::returnPressed, w.ui.cmdNrSuch, &QPushButton::click);
    new WindowKeys(w);
}

} // namespace mainwindow
