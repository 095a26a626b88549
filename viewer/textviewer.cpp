#include "viewer/textviewer.h"

#include "catalogue/datafile.h"
#include "gui/boxes.h"
#include "gui/returnkey.h"
#include "painting/faces.h"
#include "textio/codepage.h"
#include "textio/readfile.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>
#include <QTimer>

#include <algorithm>

using catalogue::maxLoadBytes;

namespace viewer {

namespace {

using painting::pixels;

// The window was drawn 9330 twips wide and 9060 high, with its buttons at
// the bottom right; the text stands above them, starting 100 twips below
// the top at the left edge.
constexpr int clientWidth = 9330, clientHeight = 9060;
constexpr int buttonTop = 8280, buttonHeight = 495;
constexpr int showLeft = 6000, showWidth = 1815; // "Text ansehen"
constexpr int backLeft = 8040, backWidth = 1095; // "Zurück"
constexpr int textTop = 100;
// Between the text area and the buttons, so that a horizontal scroll bar
// does not touch them.
constexpr int gapAboveButtons = 120;

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(painting::font(12));
    b->setAutoDefault(false);
    return b;
}

// The first line stands 100 twips below the top; the margin stays when the
// text scrolls, as a window's edge does. With the focus in the text a frame
// in the highlight colour runs round the text area: a caret at the start of
// a line at the window's very edge could not be told from it. The frame's
// room stays when the focus leaves, so the text does not move; the first
// character stands a few pixels in from the left edge, and the text keeps
// a pixel of room on either side, so that the caret shows at the end of the
// widest line too.
class TextArea : public QTextEdit {
public:
    explicit TextArea(QWidget *parent) : QTextEdit(parent)
    {
        // A frame of its own, which the scroll bars stand inside; it is
        // painted over below, in the window's colour without the focus.
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(focusFrame);
        document()->setDocumentMargin(caretRoom);
        setViewportMargins(textLeft - focusFrame - caretRoom,
                           qRound(painting::exactPixels(textTop)) - focusFrame - caretRoom, 0, 0);
        useWindowText();
    }

protected:
    bool event(QEvent *event) override
    {
        // The text area's own paint (the viewport paints the text).
        const bool handled = QTextEdit::event(event);
        if (event->type() == QEvent::Paint) {
            QPainter painter(this);
            const QRect all = rect();
            const QColor colour = palette().color(hasFocus() ? QPalette::Highlight : QPalette::Window);
            painter.fillRect(QRect(all.topLeft(), QSize(all.width(), focusFrame)), colour);
            painter.fillRect(QRect(all.left(), all.bottom() + 1 - focusFrame, all.width(), focusFrame), colour);
            painter.fillRect(QRect(all.topLeft(), QSize(focusFrame, all.height())), colour);
            painter.fillRect(QRect(all.right() + 1 - focusFrame, all.top(), focusFrame, all.height()), colour);
        }
        return handled;
    }
    void changeEvent(QEvent *event) override
    {
        QTextEdit::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            useWindowText();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QTextEdit::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QTextEdit::focusOutEvent(event);
        update();
    }

private:
    // Drawn onto the window's colour, the text takes the window's text
    // colour: a palette may pair dark windows with light fields and dark
    // text in them. Again after each change of the palette; setting it is a
    // change too, which then finds nothing to do.
    void useWindowText()
    {
        QPalette p = palette();
        bool changed = false;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            if (p.color(group, QPalette::Text) != p.color(group, QPalette::WindowText)) {
                p.setColor(group, QPalette::Text, p.color(group, QPalette::WindowText));
                changed = true;
            }
        }
        if (changed)
            setPalette(p);
    }

    static constexpr int focusFrame = 2, textLeft = 4, caretRoom = 1;
};

// A text edit, not a plain one: a plain text edit tells a screen reader the
// place of every line as if it were the first.
QTextEdit *textArea(QWidget *parent)
{
    auto *t = new TextArea(parent);
    t->setObjectName(QStringLiteral("txtAnzeige"));
    t->setReadOnly(true);
    // Read only, but with a caret the keyboard moves, so that the arrow
    // keys scroll and a screen reader can follow line by line.
    t->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    t->setTabChangesFocus(true);
    t->setAcceptRichText(false);
    t->setLineWrapMode(QTextEdit::NoWrap);
    t->setFocusPolicy(Qt::StrongFocus);
    // The text stands on the window as if drawn onto it: the window's own
    // colour, by its role, so that it follows a desktop that changes its
    // palette while the program runs (a colour copied once stayed light
    // under light text when the desktop turned dark).
    t->setBackgroundRole(QPalette::Window);
    t->viewport()->setBackgroundRole(QPalette::Window);
    t->setAutoFillBackground(true);
    t->setAccessibleName(QStringLiteral("Inhalt der Text-Datei"));
    return t;
}

// A real report has a few thousand lines at most (the gap list of a full
// catalogue about 2000, the number list 224), a readme a few hundred. Every
// line is a paragraph the text area keeps and lays out, so a text of
// millions of short lines held the window for many seconds: beyond this
// many lines the rest is not shown.
constexpr qsizetype maxLines = 20000;
// A line is laid out in one go, however long: one of several million
// characters held the window for seconds, and a window full of lines of
// 10 000 still for a third of one. No report line comes near this, nor
// does a paragraph that an editor keeps as one line.
constexpr qsizetype maxLineLength = 5000;

// The first `limit` lines of a text, each as textio::splitLines cuts them,
// without cutting the whole text into lines: the lines are looked for in a
// piece of the text that grows until it holds one more.
QStringList firstLines(const QString &text, qsizetype limit, bool *more)
{
    // The rule textio::splitLines(text) applies to the whole text: LFs end
    // the lines of a text without any CR; elsewhere every line end has a
    // CR. So a piece with n of these holds at most n line ends.
    const bool lfEnds = !text.contains(u'\r');
    const QChar end = lfEnds ? u'\n' : u'\r';
    const qsizetype n = text.size();
    for (qsizetype ends = limit + 1;; ends *= 4) {
        qsizetype piece = 0;
        for (qsizetype found = 0; found < ends && piece < n; ++found) {
            const qsizetype at = text.indexOf(end, piece);
            piece = at < 0 ? n : at + 1;
        }
        // A CR LF stays whole.
        if (piece < n && text[piece - 1] == u'\r' && text[piece] == u'\n')
            ++piece;
        QStringList lines = textio::splitLines(QStringView(text).first(piece), lfEnds);
        *more = lines.size() > limit;
        if (*more || piece == n) {
            lines.resize(std::min(lines.size(), limit));
            return lines;
        }
    }
}

// The lines the window shows for a file: each of its lines, two empty ones
// and where it is saved. A lone LF, which does not end a line of the file,
// stays inside its line as a line separator. A line longer than
// maxLineLength is cut there, and `cut` counts it.
QString viewerText(const QStringList &lines, const QString &name, gui::TextCut *cut)
{
    QString text;
    text.reserve(int(lines.size()) * 64 + name.size() + 24);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.size() > maxLineLength) {
            // Not between the two halves of a character.
            line = line.first(line[maxLineLength - 1].isHighSurrogate() ? maxLineLength - 1 : maxLineLength);
            if (cut->longLines++ == 0)
                cut->firstLong = i + 1;
        }
        const qsizetype from = text.size();
        text += line;
        if (line.contains(u'\n'))
            std::replace(text.begin() + from, text.end(), QChar(u'\n'), QChar(QChar::LineSeparator));
        text += u'\n';
    }
    cut->lineLength = maxLineLength;
    text += QStringLiteral("\n\nGespeichert in ");
    text += name;
    return text;
}

void wireKeys(TextViewer &f)
{
    gui::clickOnReturn(&f, {f.cmdAnsehen, f.cmdZurueck});
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &f);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, f.cmdZurueck, &QPushButton::click);

    f.cmdAnsehen->setToolTip(QStringLiteral("Liest die Text-Datei und zeigt sie in diesem Fenster"));
    f.cmdZurueck->setToolTip(QStringLiteral("Leert das Fenster und kehrt zum Hauptfenster zurück (Esc)"));
    // What a screen reader reads at each Tab stop: a few words.
    f.cmdAnsehen->setAccessibleDescription(QStringLiteral("Zeigt den Text der Datei"));
    f.cmdZurueck->setAccessibleDescription(QStringLiteral("Zurück zum Hauptfenster (Esc)"));
}

} // namespace

TextViewer::TextViewer(QWidget *mainWindow_) : QWidget(nullptr), mainWindow(mainWindow_)
{
    setObjectName(QStringLiteral("TextViewer"));
    setWindowTitle(QStringLiteral("Text ansehen"));
    cmdAnsehen = button(this, "Command1", QStringLiteral("&Text ansehen"));
    cmdZurueck = button(this, "Command2", QStringLiteral("&Zurück"));
    txtAnzeige = textArea(this);
    // The buttons first, as the window was drawn; the text after them.
    setTabOrder(cmdAnsehen, cmdZurueck);
    setTabOrder(cmdZurueck, txtAnzeige);
    cmdAnsehen->setFocus();
    // Both buttons and a few lines of text stay in the window however small
    // it is made.
    setMinimumSize(pixels(clientWidth - showLeft), pixels(clientHeight - buttonTop + 1440));
    resize(pixels(clientWidth), pixels(clientHeight));
    // Half a second after the click: Orca, still busy with the key that
    // clicked, does not tell of a focus that moves sooner, and the blind
    // user would not hear the first line. Nobody sees the caret come late.
    focusIntoText = new QTimer(this);
    focusIntoText->setSingleShot(true);
    focusIntoText->setInterval(500);
    connect(focusIntoText, &QTimer::timeout, this, [this] {
        if (isVisible())
            txtAnzeige->setFocus(Qt::OtherFocusReason);
    });
    connect(cmdAnsehen, &QPushButton::clicked, this, &TextViewer::cmdAnsehenClick);
    connect(cmdZurueck, &QPushButton::clicked, this, &TextViewer::cmdZurueckClick);
    wireKeys(*this);
}

void TextViewer::resizeEvent(QResizeEvent *event)
{
    // At the size it opens with, every control stands where it was drawn; a
    // larger window gives the text more room and keeps the buttons at the
    // bottom right.
    const int right = width(), bottom = height();
    const int top = bottom - pixels(clientHeight - buttonTop);
    cmdAnsehen->setGeometry(right - pixels(clientWidth - showLeft), top, pixels(showWidth), pixels(buttonHeight));
    cmdZurueck->setGeometry(right - pixels(clientWidth - backLeft), top, pixels(backWidth), pixels(buttonHeight));
    txtAnzeige->setGeometry(0, 0, right, top - pixels(gapAboveButtons));
    QWidget::resizeEvent(event);
}

void TextViewer::showEvent(QShowEvent *event)
{
    fitIntoScreen();
    QWidget::showEvent(event);
}

void TextViewer::fitIntoScreen()
{
    // At scale 2 the window as drawn is taller than a 1920 x 1080 screen:
    // its buttons would lie below the screen's edge, and after "Info",
    // which hides the main window, nothing could be clicked. Smaller, the
    // text area scrolls and the buttons stay at the bottom right.
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect outer = frameGeometry(), inner = geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    // Before the window was first on screen its frame is not known: room
    // for a title bar is kept.
    const bool frameKnown = !frame.isNull();
    if (!frameKnown)
        frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 0, 0);
    const QSize fitted = size().boundedTo(area.size().shrunkBy(frame)).expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
    if (frameKnown) {
        // Where it was before, as far as the screen allows.
        const QSize whole = fitted.grownBy(frame);
        const QPoint at(std::clamp(pos().x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())),
                        std::clamp(pos().y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height())));
        if (at != pos())
            move(at);
    }
}

void TextViewer::cmdAnsehenClick()
{
    txtAnzeige->clear();
    txtAnzeige->setFont(painting::textFont());

    // No more than a catalogue may take: a file of any size would hold up
    // the window while it is read and laid out.
    QByteArray bytes;
    int errnum = 0;
    bool cut = false;
    if (textio::readFile(m_file, &bytes, &errnum, nullptr, maxLoadBytes, &cut) != textio::ReadStatus::Ok) {
        // The window stays cleared with the new font.
        gui::hinweisTextFehlt(this, QFileInfo(m_file).absoluteFilePath(), errnum);
        return;
    }
    QString decoded = textio::decodeFile(bytes);
    bytes = QByteArray();
    if (cut) {
        // Whole lines only: the cut may fall inside a line or a character.
        const qsizetype lastEnd = std::max(decoded.lastIndexOf(u'\r'), decoded.lastIndexOf(u'\n'));
        if (lastEnd >= 0)
            decoded.truncate(lastEnd + 1);
    }
    gui::TextCut cuts;
    cuts.bytes = cut;
    bool moreLines = false;
    const QStringList lines = firstLines(decoded, maxLines, &moreLines);
    decoded = QString();
    if (moreLines)
        cuts.lines = maxLines;
    txtAnzeige->setPlainText(viewerText(lines, m_file, &cuts));
    // At the start, so that a screen reader reads the first line.
    txtAnzeige->moveCursor(QTextCursor::Start);
    txtAnzeige->horizontalScrollBar()->setValue(0);
    focusIntoText->start();
    if (cuts.bytes || cuts.lines > 0 || cuts.longLines > 0)
        gui::warnungTextGekuerzt(this, QFileInfo(m_file).absoluteFilePath(), cuts);
}

void TextViewer::cmdZurueckClick()
{
    focusIntoText->stop();
    txtAnzeige->clear();
    // Opened again, the viewer is empty: "Text ansehen" takes the focus.
    cmdAnsehen->setFocus(Qt::OtherFocusReason);
    hide();
    if (!mainWindow)
        return;
    if (mainWindow->isVisible()) {
        mainWindow->raise();
        mainWindow->activateWindow();
    } else {
        mainWindow->show();
    }
}

void TextViewer::closeEvent(QCloseEvent *event)
{
    // After "Info" the main window is hidden; closing the viewer through
    // its frame must bring it back, or the program would run on with no
    // window to end it.
    event->ignore();
    cmdZurueckClick();
}

} // namespace viewer
