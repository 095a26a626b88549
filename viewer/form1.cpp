#include "viewer/form1.h"

#include "catalogue/datafile.h"
#include "mainwindow/boxes.h"
#include "painting/formunits.h"
#include "textio/codepage.h"
#include "textio/textfile.h"
#include "viewer/vieweraccess.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

using form::twips;

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setFont(form::font(12));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Form1::Form1(Module1 &state, QWidget *mainWindow_)
    : QWidget(nullptr), m(state), target(this), mainWindow(mainWindow_)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Text ansehen"));
    resize(form::pixels(9330), form::pixels(9060));
    // Drawn text uses the platform's default font until "Text ansehen"
    // sets its own.
    target.setFont(QFont());

    Command1 = button(this, "Command1", QStringLiteral("Text ansehen"), twips(6000, 8280, 1815, 495));
    Command2 = button(this, "Command2", QStringLiteral("Zurück"), twips(8040, 8280, 1095, 495));
    setTabOrder(Command1, Command2);
    connect(Command1, &QPushButton::clicked, this, &Form1::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::command2Click);
    wireViewer(*this);
}

void Form1::clearSurface()
{
    target.clear();
    update();
}

void Form1::command1Click()
{
    clearSurface();
    QFont font = target.font();
    font.setPointSizeF(10);
    font.setFamily(QStringLiteral("Lucida Console"));
    target.setFont(font);

    // No more than a catalogue may take: a file of any size would hold up
    // the window while it is read and laid out.
    QByteArray bytes;
    int errnum = 0;
    bool cut = false;
    if (textio::readFile(m.textDatei, &bytes, &errnum, nullptr, maxLoadBytes, &cut) != textio::ReadStatus::Ok) {
        // The window stays cleared with the new font.
        hinweisTextFehlt(this, QFileInfo(m.textDatei).absoluteFilePath(), errnum);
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

    QString text;
    text.reserve(decoded.size() + decoded.size() / 16);
    for (const QString &line : textio::splitLines(decoded))
        text += line + QStringLiteral("\r\n");
    decoded = QString();

    target.setPosition(QPointF(0, form::exactPixels(100)));
    target.print(textio::PrintList() << text);
    target.print(textio::PrintList());
    target.print(textio::PrintList() << u"Gespeichert in " << m.textDatei);
    update();
    if (cut)
        warnungTextGekuerzt(this, QFileInfo(m.textDatei).absoluteFilePath());
}

void Form1::command2Click()
{
    clearSurface();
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

void Form1::closeEvent(QCloseEvent *event)
{
    // After "Info" the main window is hidden; closing the viewer through
    // its frame must bring it back, or the program would run on with no
    // window to end it.
    event->ignore();
    command2Click();
}

void Form1::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRectF area = event->rect();
    QFont current;
    double ascent = 0, height = 0;
    bool haveMetrics = false;
    for (const ViewerTarget::Drawn &piece : target.drawn()) {
        if (!haveMetrics || piece.font != current) {
            current = piece.font;
            const QFontMetricsF fm(current, this);
            ascent = fm.ascent();
            height = fm.height();
            haveMetrics = true;
            p.setFont(current);
        }
        // Pieces come top to bottom: everything after the first one below
        // the area is below it too.
        if (piece.topLeft.y() > area.bottom())
            break;
        if (piece.topLeft.y() + height < area.top())
            continue;
        p.drawText(QPointF(piece.topLeft.x(), piece.topLeft.y() + ascent), piece.text);
    }
}
