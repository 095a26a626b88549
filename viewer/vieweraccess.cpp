#include "viewer/vieweraccess.h"

#include "mainwindow/keyboard.h"
#include "viewer/form1.h"

#include <QEvent>
#include <QShortcut>
#include <QStringList>
#include <cmath>

QString drawnText(const Form1 &f)
{
    const ViewerTarget &surface = f.surface();
    const QList<ViewerTarget::Drawn> &pieces = surface.drawn();
    if (pieces.isEmpty())
        return QString();
    // Lines are counted from the first one drawn, one line height apart.
    const double top = pieces.first().topLeft.y();
    const double height = surface.lineHeight();
    QStringList lines;
    for (const ViewerTarget::Drawn &piece : pieces) {
        const int row = height > 0 ? int(std::lround((piece.topLeft.y() - top) / height)) : 0;
        while (lines.size() <= row)
            lines << QString();
        lines[qMax(row, 0)] += piece.text;
    }
    return lines.join(u'\n');
}

namespace {

// "Zurück" clears the window before hiding it, also when the window is
// closed through its frame; on every hide and show the description follows.
class DescribeOnShowHide : public QObject {
public:
    explicit DescribeOnShowHide(Form1 *f) : QObject(f), m_form(f) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_form->setAccessibleDescription(drawnText(*m_form));
        return false;
    }

private:
    Form1 *m_form;
};

} // namespace

void wireViewer(Form1 &f)
{
    clickOnReturn(&f);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &f);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, f.Command2, &QPushButton::click);

    f.Command1->setToolTip(QStringLiteral("Liest die Text-Datei und zeigt sie in diesem Fenster"));
    f.Command2->setToolTip(QStringLiteral("Leert das Fenster und kehrt zum Hauptfenster zurück (Esc)"));

    // Connected after the window's own handlers, so it sees what they drew.
    auto describe = [&f] { f.setAccessibleDescription(drawnText(f)); };
    QObject::connect(f.Command1, &QPushButton::clicked, &f, describe);
    QObject::connect(f.Command2, &QPushButton::clicked, &f, describe);
    f.installEventFilter(new DescribeOnShowHide(&f));
}
