#include "mainwindow/fieldaccess.h"

#include "catalogue/records.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>

#include <algorithm>

using catalogue::typedLine;

namespace mainwindow {

namespace {

// Where `text` is cut into pieces of the boundary type, from 0 to its end.
// The boundary finder is only ever moved forwards: it reports -1 past the
// end, so the walk ends. A word runs from its start to the start of the
// next one, with what follows it (a blank, a comma and a blank): Ctrl+Right
// leaves the caret at the next word's start, and a screen reader speaks
// the word it passed only when that word reaches up to the caret. What
// stands before the first word is a piece of its own.
QList<int> cuts(const QString &text, QAccessible::TextBoundaryType type)
{
    const int n = int(text.size());
    QList<int> out{0};
    if (n == 0)
        return out;
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        // A line ends after its line feed; a field holds none, but a text
        // set from elsewhere might.
        for (int i = 0; i + 1 < n; ++i)
            if (text[i] == QChar::LineFeed)
                out << i + 1;
    } else if (type != QAccessible::NoBoundary) {
        const auto finderType = type == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
            : type == QAccessible::WordBoundary                   ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(finderType, text);
        for (qsizetype p = finder.toNextBoundary(); p > 0 && p < n; p = finder.toNextBoundary()) {
            const bool wordStart = finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
            if (type != QAccessible::WordBoundary || wordStart)
                out << int(p);
        }
    }
    out << n;
    return out;
}

class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            put(text, -1);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (edit()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        return s;
    }

    // The text interface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = edit()->text();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return fieldPiece(edit()->text(), caretFor(offset), type, -1, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        return fieldPiece(edit()->text(), caretFor(offset), type, 0, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return fieldPiece(edit()->text(), caretFor(offset), type, 1, startOffset, endOffset);
    }

    // The fields carry no attributes of their own: one run over the whole
    // text, so that a reader takes every letter.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int n = characterCount();
        if (offset < 0 || offset > n) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = n;
        return QString();
    }

    QRect characterRect(int offset) const override
    {
        const QString all = edit()->text();
        if (offset < 0 || offset > all.size())
            return QRect();
        const QRect area = textArea();
        const QFontMetrics metrics(edit()->font());
        const int x = area.left() + metrics.horizontalAdvance(all.left(offset));
        const int width = offset < all.size() ? metrics.horizontalAdvance(all.mid(offset, 1)) : 1;
        const QRect local(x, area.top() + (area.height() - metrics.height()) / 2, width, metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QString all = edit()->text();
        const QPoint local = edit()->mapFromGlobal(point);
        if (!edit()->rect().contains(local))
            return -1;
        const QFontMetrics metrics(edit()->font());
        const int left = textArea().left();
        for (int i = 0; i < all.size(); ++i)
            if (local.x() < left + metrics.horizontalAdvance(all.left(i + 1)))
                return i;
        return int(all.size());
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // The editable text interface
    void deleteText(int startOffset, int endOffset) override
    {
        put(edit()->text().remove(startOffset, endOffset - startOffset), startOffset);
    }
    void insertText(int offset, const QString &text) override
    {
        put(edit()->text().insert(offset, text), int(offset + text.size()));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        put(edit()->text().replace(startOffset, endOffset - startOffset, text), int(startOffset + text.size()));
    }

private:
    // Text a screen reader (or another assistive program) puts into a field
    // is typed text: a line break in it becomes a blank, as one typed or
    // pasted does, while one the field held already stays. `cursor` is where
    // the new text ends, or -1 where the whole text was replaced.
    void put(const QString &after, int cursor)
    {
        edit()->setText(typedLine(edit()->text(), after, cursor < 0 ? nullptr : &cursor));
    }

    // -2 stands for the caret.
    int caretFor(int offset) const { return offset == -2 ? edit()->cursorPosition() : offset; }

    // Where the text is drawn, its start moved by the alignment as long as
    // it fits; a longer text starts at the left edge.
    QRect textArea() const
    {
        QStyleOptionFrame option;
        option.initFrom(edit());
        option.lineWidth = edit()->hasFrame() ? edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        QRect area = edit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit());
        const int width = QFontMetrics(edit()->font()).horizontalAdvance(edit()->text());
        const Qt::Alignment h = QStyle::visualAlignment(edit()->layoutDirection(), edit()->alignment());
        if (width < area.width()) {
            if (h & Qt::AlignHCenter)
                area.setLeft(area.left() + (area.width() - width) / 2);
            else if (h & Qt::AlignRight)
                area.setLeft(area.right() - width);
        }
        return area;
    }
};

} // namespace

QString fieldPiece(const QString &text, int offset, QAccessible::TextBoundaryType type, int step,
                   int *start, int *end)
{
    const int n = int(text.size());
    *start = *end = -1;
    if (offset < 0 || offset > n)
        return QString();
    const QList<int> at = cuts(text, type);
    const int pieces = int(at.size()) - 1;
    // The piece that holds the offset; the end of the text counts as the
    // last piece's, except for characters.
    int i = int(std::upper_bound(at.begin(), at.end(), offset) - at.begin()) - 1;
    if (i == pieces && type != QAccessible::CharBoundary)
        --i;
    i += step;
    if (i < 0) {
        *start = *end = 0;
        return QString();
    }
    if (i >= pieces) {
        *start = *end = n;
        return QString();
    }
    *start = at[i];
    *end = at[i + 1];
    return text.mid(*start, *end - *start);
}

void installFieldAccess()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            // A hidden text (a password) stays with Qt's own, which keeps it so.
            auto *edit = qobject_cast<QLineEdit *>(object);
            if (edit && className == QLatin1String("QLineEdit") && edit->echoMode() == QLineEdit::Normal)
                return new FieldAccessible(edit);
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace mainwindow
