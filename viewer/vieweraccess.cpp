#include "viewer/vieweraccess.h"

#include "mainwindow/keyboard.h"
#include "viewer/form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
        const int row = height > 0 ? qMax(0, int(std::lround((piece.topLeft.y() - top) / height))) : 0;
        while (lines.size() <= row)
            lines << QString();
        lines[row] += piece.text;
    }
    return lines.join(u'\n');
}

namespace {

// The window has no text control, so the drawn text is offered to a screen
// reader by the window itself: as its description and as read-only text.
// Both are read from the drawing surface when asked, so they always match
// what the window shows. Like the main window it is a frame, read by its
// title.
class ViewerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ViewerAccessible(Form1 *f) : QAccessibleWidget(f, QAccessible::Window) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return drawn();
        return QAccessibleWidget::text(t);
    }

    // Read-only text: no cursor to move, nothing selected.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = drawn();
        const int start = qBound(0, startOffset, int(all.size()));
        const int end = endOffset < 0 ? int(all.size()) : qBound(start, endOffset, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(drawn().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QString drawn() const { return drawnText(*static_cast<Form1 *>(widget())); }
};

QAccessibleInterface *viewerFactory(const QString &, QObject *object)
{
    if (auto *f = qobject_cast<Form1 *>(object))
        return new ViewerAccessible(f);
    return nullptr;
}

} // namespace

void wireViewer(Form1 &f)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(viewerFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    clickOnReturn(&f);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &f);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, f.Command2, &QPushButton::click);

    f.Command1->setToolTip(QStringLiteral("Liest die Text-Datei und zeigt sie in diesem Fenster"));
    f.Command2->setToolTip(QStringLiteral("Leert das Fenster und kehrt zum Hauptfenster zurück (Esc)"));
    // What a screen reader reads at each Tab stop: a few words.
    f.Command1->setAccessibleDescription(QStringLiteral("Zeigt den Text der Datei"));
    f.Command2->setAccessibleDescription(QStringLiteral("Zurück zum Hauptfenster (Esc)"));

    // Connected after the window's own handlers: a screen reader hears of
    // the new text once it is drawn, or once it is cleared.
    auto changed = [&f] {
        QAccessibleEvent event(&f, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    };
    QObject::connect(f.Command1, &QPushButton::clicked, &f, changed);
    QObject::connect(f.Command2, &QPushButton::clicked, &f, changed);
}
