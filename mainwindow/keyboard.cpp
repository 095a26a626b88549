#include "mainwindow/keyboard.h"

#include "gui/returnkey.h"

#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <functional>

namespace mainwindow {

namespace {

// A field's Alt key belongs to its label, which moves the focus into the
// field. Qt selects the field's text only when the focus comes in, so the
// text of a field that has the focus already is selected here: either way
// what is typed next replaces the text, and is not added to it.
class SelectOnAltKey : public QObject {
public:
    SelectOnAltKey(QLabel *label, QLineEdit *field) : QObject(label), m_field(field)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut && m_field->hasFocus())
            m_field->selectAll();
        return false;
    }

private:
    QLineEdit *m_field;
};

void shortcut(QWidget *window, const QKeySequence &keys, const std::function<void()> &action)
{
    auto *s = new QShortcut(keys, window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, window, action);
}

} // namespace

void wireKeys(FrmBiblio &w)
{
    gui::clickOnReturn(&w);
    QObject::connect(w.txtSuchen, &QLineEdit::returnPressed, w.cmdSuchen, &QPushButton::click);
    QObject::connect(w.txtNrsuch, &QLineEdit::returnPressed, w.cmdNrSuch, &QPushButton::click);

    shortcut(&w, QKeySequence(Qt::CTRL | Qt::Key_S), [&w] { w.cmdSpeichern->click(); });
    shortcut(&w, QKeySequence(Qt::Key_PageDown), [&w] { w.cmdVor->click(); });
    shortcut(&w, QKeySequence(Qt::Key_PageUp), [&w] { w.cmdzurueck->click(); });
    shortcut(&w, QKeySequence(Qt::Key_F1), [&w] { w.Command1->click(); });
    const auto into = [](QLineEdit *box) {
        return [box] {
            box->setFocus(Qt::ShortcutFocusReason);
            box->selectAll();
        };
    };
    shortcut(&w, QKeySequence(Qt::CTRL | Qt::Key_F), into(w.txtSuchen));
    // The two boxes have no label to carry their Alt key, so the window
    // holds it; the five fields get theirs from the labels above them.
    shortcut(&w, QKeySequence(Qt::ALT | Qt::Key_S), into(w.txtSuchen));
    shortcut(&w, QKeySequence(Qt::ALT | Qt::Key_L), into(w.txtNrsuch));
    for (QLabel *label : {w.lblAutor, w.lblTitel, w.lblNr, w.lblJahr, w.lblKz})
        new SelectOnAltKey(label, qobject_cast<QLineEdit *>(label->buddy()));
    // The count beside "von" is refreshed by a click on it; a label takes
    // no focus, so F5 does the same.
    shortcut(&w, QKeySequence(Qt::Key_F5), [&w] { lblAnzahlClick(w); });
}

} // namespace mainwindow
