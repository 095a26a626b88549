// The viewer window and the commands that open it, driven through the real
// buttons: what the window draws, its failure box, and which window is
// visible afterwards.

#include "catalogue/datafile.h"
#include "catalogue/catalogue.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "reports/booknumbers.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/layoutcheck.h"
#include "support/guitest.h"
#include "textio/printlist.h"
#include "viewer/textviewer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::Titel;
using catalogue::maxLoadBytes;
using viewer::TextViewer;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;

using namespace fixtures;

namespace {

// Author, title, number, year and a last code, in the order the data file helpers take them. The
// program counts records from 1, so bestand[2] is the Okonkwo book and bestand[3] holds A-004. The
// numbers skip A-002, which gives the gap list something to report, and the umlauts and ß go
// through the Windows-1252 encoding.
const QList<QStringList> records = {
    {QStringLiteral("Brandner, Hedwig"), QStringLiteral("Die Mühle"), QStringLiteral("A-001"),
     QStringLiteral("1987"), QStringLiteral("S")},
    {QStringLiteral("Okonkwo, Lisa"), QStringLiteral("Sternenstaub"), QStringLiteral("A-003"),
     QStringLiteral("2004"), QStringLiteral("T")},
    {QStringLiteral("Weißgerber, Anton"), QStringLiteral("Alte Märchen"), QStringLiteral("A-004"),
     QStringLiteral("1952"), QStringLiteral("SG")},
};

// Presses and releases at the middle of the button. The events are delivered directly, so the
// button's code has run by the time this returns, and a BoxAnswerer has to exist before the click
// whose boxes it should record.
void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The lines the viewer shows, one a line of its text area; a lone LF the
// file holds inside a line stands there as a line separator. When the text
// is not in the viewer's face, that is all it gives.
QStringList shown(const TextViewer &viewer)
{
    const QFont font = viewer.txtAnzeige->font();
    if (QFontInfo(font).family() != QFontInfo(QFont(u"Lucida Console"_qs)).family() || font.pointSizeF() != 10)
        return {u"PROBLEM wrong font: "_qs + font.toString()};
    QStringList lines;
    for (QTextBlock b = viewer.txtAnzeige->document()->begin(); b.isValid(); b = b.next())
        lines << b.text().replace(QChar::LineSeparator, u'\n');
    return lines;
}

// Where the viewer's text area shows the given end of a line, or an empty
// rectangle when that is out of its view.
QRect shownAt(const QTextEdit *t, const QTextBlock &block, QTextCursor::MoveOperation end)
{
    // This is a separate cursor on the document, so moving it neither moves the widget's own
    // cursor nor scrolls the view. It begins at the start of the block.
    QTextCursor c(block);
    c.movePosition(end);
    const QRect at = t->cursorRect(c);
    // cursorRect is in viewport coordinates, as is the viewport's rect. The whole caret rectangle
    // has to be inside, so a line cut off at the top or bottom edge counts as out of view. QRect()
    // is null, which the callers test for.
    return t->viewport()->rect().contains(at) ? at : QRect();
}

// Both ends have to show at the same time, so a line wider than the viewport never passes, however
// it is scrolled. Use endInView for such a line.
bool wholeLineInView(const QTextEdit *t, const QTextBlock &block)
{
    return !shownAt(t, block, QTextCursor::StartOfBlock).isNull()
        && !shownAt(t, block, QTextCursor::EndOfBlock).isNull();
}

// Looks at the end alone, for lines whose start leaves the view when their end is scrolled in.
bool endInView(const QTextEdit *t, const QTextBlock &block)
{
    return !shownAt(t, block, QTextCursor::EndOfBlock).isNull();
}

bool blank(const TextViewer &viewer)
{
    return viewer.txtAnzeige->toPlainText().isEmpty();
}

bool hasViewerFont(const TextViewer &viewer)
{
    const QFont font = viewer.txtAnzeige->font();
    return QFontInfo(font).family() == QFontInfo(QFont(u"Lucida Console"_qs)).family() && font.pointSizeF() == 10;
}

} // namespace

class TestGuiViewer : public GuiTest {
    Q_OBJECT
    std::unique_ptr<Program> program;
    Catalogue *state = nullptr;
    FrmBiblio *w = nullptr;

    // Starts the program in the test's folder, with whatever files it holds.
    void start()
    {
        // Builds the main window and its state together. Files the program should find at its
        // start, such as buchkart.dat, have to be written before this.
        program = std::make_unique<Program>();
        state = program->m;
        w = &program->w;
        // Both pointers are set before this check, because a failing QVERIFY returns only from
        // start() and the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    // QtTest calls this after each test and each data row, failed ones included. It takes the
    // place of the base class's slot, so that one is called by hand, last, when the program and
    // its windows are gone.
    void cleanup()
    {
        program.reset();
        state = nullptr;
        w = nullptr;
        GuiTest::cleanup();
    }

    void layout()
    {
        start();
        QVERIFY(!w->forTests().textViewer); // not created before it is first shown
        BoxAnswerer boxes;
        click(w->ui.cmdInfo);
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->objectName(), QStringLiteral("TextViewer"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Text ansehen"));
        QCOMPARE(f->size(), QSize(622, 604));
        // The two buttons where the window was drawn, the text area above
        // them, and nothing else.
        const QList<QWidget *> controls = layoutcheck::controls(f);
        QCOMPARE(controls.size(), 3);
        QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("Command1")), f->cmdAnsehen);
        QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("Command2")), f->cmdZurueck);
        QCOMPARE(f->findChild<QTextEdit *>(QStringLiteral("txtAnzeige")), f->txtAnzeige);
        QCOMPARE(shownCaption(f->cmdAnsehen->text()), QStringLiteral("Text ansehen"));
        QCOMPARE(shownCaption(f->cmdZurueck->text()), QStringLiteral("Zurück"));
        QCOMPARE(f->cmdAnsehen->geometry(), QRect(400, 552, 121, 33));
        QCOMPARE(f->cmdZurueck->geometry(), QRect(536, 552, 73, 33));
        for (QPushButton *b : {f->cmdAnsehen, f->cmdZurueck}) {
            QCOMPARE(QFontInfo(b->font()).family(), QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family());
            QCOMPARE(b->font().pointSizeF(), 12.0);
            QVERIFY(!b->font().bold());
            QCOMPARE(layoutcheck::textDoesNotFit(b, b->text(), false), QString());
        }
        QCOMPARE(f->cmdAnsehen->nextInFocusChain(), f->cmdZurueck);
        QVERIFY(blank(*f));
        QVERIFY(f->txtAnzeige->isReadOnly());
        // No frame drawn round the text while the focus is elsewhere.
        QCOMPARE(f->grab().toImage().pixelColor(0, 100), f->palette().color(QPalette::Window));
        QCOMPARE(f->txtAnzeige->lineWrapMode(), QTextEdit::NoWrap);
        QVERIFY(boxes.seen.isEmpty());

        // Every size the window can take keeps the buttons whole, in the
        // window and clear of the text; a larger one gives the text room.
        for (const QSize &size : {QSize(622, 604), QSize(1200, 900), f->minimumSize()}) {
            f->resize(size);
            QCOMPARE(f->size(), size);
            const QStringList faults = layoutcheck::overlaps(f) + layoutcheck::outside(f);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            QCOMPARE(f->txtAnzeige->geometry().topLeft(), QPoint(0, 0));
            QCOMPARE(f->txtAnzeige->width(), size.width());
            QVERIFY(f->txtAnzeige->height() > f->cmdAnsehen->height());
        }
        f->resize(622, 604);
        QCOMPARE(f->cmdAnsehen->geometry(), QRect(400, 552, 121, 33));
        QCOMPARE(f->cmdZurueck->geometry(), QRect(536, 552, 73, 33));
    }

    // On any screen at any scale (CTest runs this on 1920 x 1080 and
    // 1024 x 768 at several), the viewer "Info" opens, with the main window
    // hidden, lies on the screen whole: at most as drawn, its buttons at its
    // bottom right, and a long text scrolls to its last line. Opened again,
    // it is still on the screen.
    void fitsTheScreen()
    {
        QByteArray readme;
        for (int i = 1; i <= 300; ++i)
            readme += "Zeile " + QByteArray::number(i) + "\r\n";
        writeBytes(QStringLiteral("liesmich.txt"), readme);
        start();
        BoxAnswerer boxes;
        for (int round = 1; round <= 2; ++round) {
            click(w->ui.cmdInfo); // "Info"
            TextViewer *f = w->forTests().textViewer.get();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            QVERIFY(!w->isVisible());
            const QRect area = f->screen()->availableGeometry();
            const QString where = u"window %1,%2 %3x%4 on %5x%6"_qs.arg(f->frameGeometry().x())
                                      .arg(f->frameGeometry().y()).arg(f->frameGeometry().width())
                                      .arg(f->frameGeometry().height()).arg(area.width()).arg(area.height());
            QVERIFY2(area.contains(f->frameGeometry()), qPrintable(where));
            QVERIFY2(f->width() <= 622 && f->height() <= 604, qPrintable(where));
            if (area.width() >= 700 && area.height() >= 700)
                QCOMPARE(f->size(), QSize(622, 604));
            for (QPushButton *b : {f->cmdAnsehen, f->cmdZurueck}) {
                QVERIFY(area.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
                QCOMPARE(b->size(), b == f->cmdAnsehen ? QSize(121, 33) : QSize(73, 33));
                QCOMPARE(f->height() - b->geometry().bottom() - 1, 19);
            }
            QCOMPARE(f->width() - f->cmdZurueck->geometry().right() - 1, 13);
            QCOMPARE(f->cmdZurueck->x() - f->cmdAnsehen->geometry().right() - 1, 15);
            QVERIFY(!f->txtAnzeige->geometry().intersects(f->cmdAnsehen->geometry()));

            click(f->cmdAnsehen); // "Text ansehen"
            QTextEdit *t = f->txtAnzeige;
            QTRY_VERIFY(t->verticalScrollBar()->isVisible());
            QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(wholeLineInView(t, t->document()->lastBlock()));
            click(f->cmdZurueck); // "Zurück"
            QVERIFY(w->isVisible());
        }
        QVERIFY(boxes.seen.isEmpty());
    }

    // A short readme looks as it was drawn: its first line near the left
    // edge (4 pixels in, clear of the focus frame), 100 twips below the top
    // of the window, no scroll bar.
    void shortTextAsDrawn()
    {
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("Willkommen\r\nim Verein\r\n"));
        start();
        click(w->ui.cmdInfo);
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        click(f->cmdAnsehen);
        QTextEdit *t = f->txtAnzeige;
        const QRect first = t->cursorRect(QTextCursor(t->document()->firstBlock()));
        QCOMPARE(t->viewport()->mapTo(f, first.topLeft()), QPoint(4, 7));
        QVERIFY(!t->verticalScrollBar()->isVisible());
        QVERIFY(!t->horizontalScrollBar()->isVisible());
        // The text stands on the window's own colour, as if drawn onto it.
        QCOMPARE(t->viewport()->palette().color(t->viewport()->backgroundRole()),
                 f->palette().color(QPalette::Window));
    }

    // With the focus in the text, a frame in the highlight colour runs
    // round the text area, and the caret at the start of a line stands
    // clear of it and of the window's edge; without the focus, no frame.
    void focusFrame()
    {
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray(" Willkommen\r\n"));
        start();
        click(w->ui.cmdInfo);
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        click(f->cmdAnsehen);
        QTextEdit *t = f->txtAnzeige;
        QTRY_COMPARE(QApplication::focusWidget(), t);
        const QColor frame = f->palette().color(QPalette::Highlight);
        const QColor window = f->palette().color(QPalette::Window);
        QVERIFY(frame != window);
        const QRect area = t->geometry();
        // The edge of the text area at its left, top and right, and at its
        // bottom above the buttons.
        const QList<QPoint> edge = {area.topLeft() + QPoint(0, area.height() / 2),
                                    area.topLeft() + QPoint(area.width() / 2, 0),
                                    area.topRight() + QPoint(0, area.height() / 2),
                                    area.bottomLeft() + QPoint(area.width() / 2, 0)};
        auto colours = [&] {
            const QImage shot = f->grab().toImage();
            QList<QColor> seen;
            for (const QPoint &at : edge)
                seen << shot.pixelColor(at);
            return seen;
        };
        QCOMPARE(colours(), QList<QColor>(4, frame));
        const QRect caret(t->viewport()->mapTo(f, t->cursorRect().topLeft()), t->cursorRect().size());
        QCOMPARE(t->textCursor().position(), 0);
        QVERIFY2(caret.left() >= 4, qPrintable(QString::number(caret.left())));

        QTest::keyClick(t, Qt::Key_Tab); // on to "Text ansehen"
        QCOMPARE(QApplication::focusWidget(), f->cmdAnsehen);
        QTRY_COMPARE(colours(), QList<QColor>(4, window));
    }

    // The number list of 2000 books is taller and wider than the window:
    // the keyboard brings its last line and the end of its widest line into
    // view, and the buttons stay where they are.
    void longReportByKeys()
    {
        writeBytes(QStringLiteral("buchkart.dat"), dataFileBytes(numberedRecords(2000)));
        start();
        BoxAnswerer boxes;
        click(w->ui.cmdNr);
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(QTest::qWaitForWindowActive(f));
        click(f->cmdAnsehen);
        QTextEdit *t = f->txtAnzeige;
        const QTextDocument *doc = t->document();
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("Gespeichert in bibnummern.txt"));
        QCOMPARE(doc->blockCount(), 1 + 223 + 3); // the heading, 2000 numbers nine a line, three more
        // The scroll bars come once the text is laid out.
        QTRY_VERIFY(t->verticalScrollBar()->isVisible());
        QTRY_VERIFY(t->horizontalScrollBar()->isVisible());
        QCOMPARE(f->cmdAnsehen->geometry(), QRect(400, 552, 121, 33));
        QVERIFY(!t->geometry().intersects(f->cmdAnsehen->geometry()));

        // The focus is in the text, at its start, and the first line shows.
        QTRY_COMPARE(QApplication::focusWidget(), t);
        QCOMPARE(t->textCursor().position(), 0);
        QVERIFY(wholeLineInView(t, doc->firstBlock()));
        QVERIFY(!wholeLineInView(t, doc->lastBlock()));

        QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(wholeLineInView(t, doc->lastBlock()));
        QVERIFY(!wholeLineInView(t, doc->firstBlock()));
        QTest::keyClick(t, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(wholeLineInView(t, doc->firstBlock()));

        // Page Down goes on by a window of lines, Page Up back.
        QTest::keyClick(t, Qt::Key_PageDown);
        const int afterPage = t->textCursor().blockNumber();
        QVERIFY2(afterPage > 20, qPrintable(QString::number(afterPage)));
        QVERIFY(t->viewport()->rect().contains(t->cursorRect()));
        QVERIFY(!wholeLineInView(t, doc->firstBlock()));
        QTest::keyClick(t, Qt::Key_PageUp);
        QVERIFY(wholeLineInView(t, doc->firstBlock()));

        // Down to the widest line, then End: its last number shows.
        QTextBlock widest = doc->firstBlock();
        const QFontMetricsF fm(t->font(), t);
        for (QTextBlock b = widest; b.isValid(); b = b.next()) {
            if (fm.horizontalAdvance(b.text()) > fm.horizontalAdvance(widest.text()))
                widest = b;
        }
        QVERIFY(fm.horizontalAdvance(widest.text()) > t->viewport()->width());
        QTest::keyClick(t, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < widest.blockNumber(); ++i)
            QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->textCursor().blockNumber(), widest.blockNumber());
        QVERIFY(!endInView(t, widest));
        QTest::keyClick(t, Qt::Key_End);
        QVERIFY(endInView(t, widest));
        QVERIFY(boxes.seen.isEmpty());
    }

    void textAnsehen_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        const QString saved = QStringLiteral("Gespeichert in liesmich.txt");
        QTest::newRow("lines with umlauts and an empty one")
            << cp1252(QStringLiteral("Willkommen\r\nGröße: Ä Ö Ü ß\r\n\r\nEnde\r\n"))
            << QStringList{QStringLiteral("Willkommen"), QStringLiteral("Größe: Ä Ö Ü ß"), QString(),
                           QStringLiteral("Ende"), QString(), QString(), saved};
        QTest::newRow("empty file") << QByteArray() << QStringList{QString(), QString(), saved};
        QTest::newRow("last line without line end")
            << QByteArray("eins\r\nzwei") << QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), QString(),
                                                         QString(), saved};
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xEF\xBB\xBF" + QStringLiteral("Willkommen\r\nGröße: Ä Ö Ü ß €\r\n").toUtf8()
            << QStringList{QStringLiteral("Willkommen"), QStringLiteral("Größe: Ä Ö Ü ß €"), QString(), QString(),
                           saved};
        QTest::newRow("UTF-8 from a Linux editor")
            << QStringLiteral("Grüße\naus Kiel – Jürgen\n").toUtf8()
            << QStringList{QStringLiteral("Grüße"), QStringLiteral("aus Kiel – Jürgen"), QString(), QString(), saved};
        QTest::newRow("Windows-1252 that is UTF-8 by chance")
            << QByteArray("Spa\xDF\x85 \xDF\x93 \xC4\xA9\r\n")
            << QStringList{QStringLiteral("Spaß… ß“ Ä©"), QString(), QString(), saved};
        const QString marked = QStringLiteral("\uFEFFGrüße\r\n€ 5\r\n");
        QByteArray le, be;
        for (QChar c : marked) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 LE") << le << QStringList{QStringLiteral("Grüße"), QStringLiteral("€ 5"), QString(),
                                                        QString(), saved};
        QTest::newRow("UTF-16 BE") << be << QStringList{QStringLiteral("Grüße"), QStringLiteral("€ 5"), QString(),
                                                        QString(), saved};
        QTest::newRow("CR alone ends a line, lone LF does not")
            << QByteArray("a\rb\nc\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b\nc"), QString(),
                                                        QString(), saved};
    }
    void textAnsehen()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        writeBytes(QStringLiteral("liesmich.txt"), file);
        start();
        BoxAnswerer boxes;
        click(w->ui.cmdInfo);
        QVERIFY(blank(*w->forTests().textViewer)); // "Info" does not draw
        click(w->forTests().textViewer->cmdAnsehen);
        QCOMPARE(shown(*w->forTests().textViewer), lines);

        // Again: read afresh and drawn from the top of a cleared window.
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("neu\r\n"));
        click(w->forTests().textViewer->cmdAnsehen);
        QCOMPARE(shown(*w->forTests().textViewer), (QStringList{QStringLiteral("neu"), QString(), QString(),
                                                QStringLiteral("Gespeichert in liesmich.txt")}));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(viewerFile(*w), QStringLiteral("liesmich.txt"));
    }

    // A file beyond what a catalogue may take: its whole lines within the
    // limit are shown, and a box says the rest is not. (Lines long enough
    // that the bytes run out before the lines do.)
    void largeFileShowsItsBeginning()
    {
        const QByteArray line = QByteArray(1022, 'x') + "\r\n";
        QByteArray file;
        file.reserve(maxLoadBytes + 2 * line.size());
        while (file.size() <= maxLoadBytes)
            file += line;
        const qsizetype shownLines = maxLoadBytes / line.size();
        file.insert(qsizetype(shownLines) * line.size(), "letzte Zeile\r\n");
        writeBytes(QStringLiteral("liesmich.txt"), file);
        start();
        BoxAnswerer boxes;
        click(w->ui.cmdInfo);
        click(w->forTests().textViewer->cmdAnsehen);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[0].text, u"liesmich.txt ist größer als 16 MB.\nGezeigt werden nur die Zeilen der "
                                     "ersten 16 MB; der Rest der Datei wird nicht angezeigt.\nDatei: "_qs
                                         + QDir::current().absoluteFilePath(u"liesmich.txt"_qs));
        const QStringList lines = shown(*w->forTests().textViewer);
        QCOMPARE(lines.size(), shownLines + 3);
        QCOMPARE(lines[shownLines - 1], QString::fromLatin1(line.chopped(2)));
        QCOMPARE(lines.last(), QStringLiteral("Gespeichert in liesmich.txt"));
        QVERIFY(!lines.contains(QStringLiteral("letzte Zeile")));
    }

    // Whatever the text within the bounds, the window keeps answering
    // while "Text ansehen" reads it and fills it in: a ping of the test's
    // own never waits a second. Beyond 20 000 lines the rest is not shown,
    // a line beyond 5000 characters is shown cut, and one box says so.
    void answersWhileFilling_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("repeated");
        QTest::addColumn<int>("times");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("shownLines"); // of the file, without the viewer's own three
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<QString>("lastShown");
        QTest::addColumn<QString>("box"); // its text above the file's name; empty: no box
        const int mib = 1024 * 1024;
        const QString moreLines = u"liesmich.txt hat mehr als 20.000 Zeilen.\nGezeigt werden nur die ersten "
                                  "20.000 Zeilen; der Rest der Datei wird nicht angezeigt."_qs;
        const QString moreBytes = u"liesmich.txt ist größer als 16 MB.\nGezeigt werden nur die Zeilen der "
                                  "ersten 16 MB; der Rest der Datei wird nicht angezeigt."_qs;
        const QString x5000(5000, u'x');
        QTest::newRow("16 MiB of 4-byte lines") << QByteArray() << QByteArray("ab\r\n") << 4 * mib << QByteArray()
                                                << 20000 << u"ab"_qs << u"ab"_qs << moreLines;
        QTest::newRow("16 MiB of 4-byte lines from Linux")
            << QByteArray("erste\n") << QByteArray("abc\n") << 4 * mib - 2 << QByteArray() << 20000 << u"erste"_qs
            << u"abc"_qs << moreLines;
        QTest::newRow("one line of 17 MiB")
            << QByteArray() << QByteArray("x") << 17 * mib << QByteArray() << 1 << x5000 << x5000
            << moreBytes + u"\nZeile 1 ist länger als 5000 Zeichen; gezeigt werden nur ihre ersten "
                           "5000 Zeichen."_qs;
        QTest::newRow("16 MiB of lone LFs in one line")
            << QByteArray("Kopf\r\n") << QByteArray("x\n") << 8 * mib - 3 << QByteArray() << 2 << u"Kopf"_qs
            << QString(u"x\n"_qs).repeated(2500)
            << u"Zeile 2 ist länger als 5000 Zeichen; gezeigt werden nur ihre ersten 5000 Zeichen."_qs;
        QTest::newRow("16 MB of lines of 5000 characters")
            << QByteArray() << x5000.toLatin1() + "\r\n" << 16 * mib / 5002 << QByteArray() << 16 * mib / 5002
            << x5000 << x5000 << QString();
        QTest::newRow("two lines one character too long")
            << QByteArray("kurz\r\n") << QByteArray(5001, 'z') + "\r\nkurz\r\n" << 2 << QByteArray() << 5
            << u"kurz"_qs << u"kurz"_qs
            << u"Zeile 2 und 1 weitere sind länger als 5000 Zeichen; gezeigt werden nur ihre ersten "
               "5000 Zeichen."_qs;
        QTest::newRow("20 000 lines") << QByteArray() << QByteArray("Zeile\r\n") << 19999 << QByteArray("letzte")
                                      << 20000 << u"Zeile"_qs << u"letzte"_qs << QString();
        QTest::newRow("20 001 lines") << QByteArray() << QByteArray("Zeile\r\n") << 20000 << QByteArray("letzte")
                                      << 20000 << u"Zeile"_qs << u"Zeile"_qs << moreLines;
    }
    void answersWhileFilling()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, repeated);
        QFETCH(int, times);
        QFETCH(QByteArray, tail);
        writeBytes(QStringLiteral("liesmich.txt"), head + repeated.repeated(times) + tail);
        start();
        BoxAnswerer boxes;
        click(w->ui.cmdInfo);
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(QTest::qWaitForWindowExposed(f));

        QElapsedTimer sincePing;
        qint64 longestWait = 0;
        QTimer ping;
        ping.setInterval(20);
        connect(&ping, &QTimer::timeout, this, [&] { longestWait = std::max(longestWait, sincePing.restart()); });
        sincePing.start();
        ping.start();
        QTimer::singleShot(0, f->cmdAnsehen, [f] { click(f->cmdAnsehen); });
        // Until the last line is laid out, and the box answered.
        const QTextDocument *doc = f->txtAnzeige->document();
        QTRY_VERIFY_WITH_TIMEOUT(!blank(*f) && doc->lastBlock().layout()->lineCount() > 0, 60000);
        QFETCH(QString, box);
        QTRY_COMPARE(boxes.seen.size(), box.isEmpty() ? 0 : 1);
        ping.stop();
        QVERIFY2(longestWait < 1000, qPrintable(u"the window did not answer for %1 ms"_qs.arg(longestWait)));

        QFETCH(int, shownLines);
        QFETCH(QString, firstShown);
        QFETCH(QString, lastShown);
        QCOMPARE(doc->blockCount(), shownLines + 3);
        QCOMPARE(doc->firstBlock().text().replace(QChar::LineSeparator, u'\n'), firstShown);
        QCOMPARE(doc->findBlockByNumber(shownLines - 1).text().replace(QChar::LineSeparator, u'\n'), lastShown);
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("Gespeichert in liesmich.txt"));
        if (!box.isEmpty()) {
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
            QCOMPARE(boxes.seen[0].text, box + u"\nDatei: "_qs + QDir::current().absoluteFilePath(u"liesmich.txt"_qs));
        }
    }

    void paintsWhatWasDrawn()
    {
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("XXXXXXXXXXXX\r\n"));
        start();
        click(w->ui.cmdInfo);
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QRect firstLine(0, 7, 96, 15);
        auto inked = [&] {
            const QImage img = f->grab(firstLine).toImage();
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            return dark;
        };
        QCOMPARE(inked(), 0);
        click(f->cmdAnsehen);
        QVERIFY(inked() > 20);
    }

    void failureBox_data()
    {
        QTest::addColumn<QString>("opensWith");
        QTest::addColumn<bool>("folderInTheWay"); // else the file is deleted
        QTest::addColumn<QString>("first"); // the box's first line
        QTest::addColumn<QString>("reason");
        QTest::newRow("readme deleted") << "Command1" << false << u"liesmich.txt fehlt"_qs
                                        << u"Datei oder Verzeichnis nicht gefunden"_qs;
        QTest::newRow("readme is a folder") << "Command1" << true << u"liesmich.txt lässt sich nicht anzeigen"_qs
                                            << u"Ist ein Verzeichnis"_qs;
        QTest::newRow("report deleted") << "cmdNr" << false << u"bibnummern.txt fehlt"_qs
                                        << u"Datei oder Verzeichnis nicht gefunden"_qs;
        QTest::newRow("report is a folder") << "cmdNr" << true << u"bibnummern.txt lässt sich nicht anzeigen"_qs
                                            << u"Ist ein Verzeichnis"_qs;
    }
    void failureBox()
    {
        QFETCH(QString, opensWith);
        QFETCH(bool, folderInTheWay);
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("Hallo\r\n"));
        start();
        BoxAnswerer boxes;
        click(w->findChild<QPushButton *>(opensWith));
        TextViewer *f = w->forTests().textViewer.get();
        const QString name = viewerFile(*w);
        click(f->cmdAnsehen);
        QVERIFY(!blank(*f));

        QVERIFY(QFile::remove(name));
        if (folderInTheWay)
            QVERIFY(QDir().mkdir(name));
        click(f->cmdAnsehen);
        QCOMPARE(boxes.seen.size(), 1);
        const SeenBox box = boxes.seen.first();
        QCOMPARE(box.title, QStringLiteral("Warnung"));
        // The first line names the file and whether it is missing; the
        // lines below say where it is and why it could not be shown.
        QFETCH(QString, first);
        QFETCH(QString, reason);
        QCOMPARE(box.text, first + u"\nDatei: "_qs + QDir::current().absoluteFilePath(name)
                               + u"\nGrund: "_qs + reason);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Cleared, with the new font set; the file name is kept.
        QVERIFY(blank(*f));
        QVERIFY(hasViewerFont(*f));
        QCOMPARE(viewerFile(*w), name);
        QVERIFY(f->isVisible());
    }

    void infoMissingReadmeOpensEmpty()
    {
        start();
        BoxAnswerer boxes;
        click(w->ui.cmdInfo);
        QVERIFY(!w->isVisible());
        QVERIFY(w->forTests().textViewer->isVisible());
        QVERIFY(blank(*w->forTests().textViewer));
        QVERIFY(boxes.seen.isEmpty());
    }

    void backAfterInfo_data()
    {
        QTest::addColumn<bool>("throughFrame");
        QTest::newRow("Zurück") << false;
        QTest::newRow("closed through its frame") << true;
    }
    void backAfterInfo()
    {
        QFETCH(bool, throughFrame);
        writeBytes(QStringLiteral("buchkart.dat"), dataFileBytes(records));
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("Hallo\r\n"));
        start();
        BoxAnswerer boxes;
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        w->forTests().browsing.lfd = 2; // record 2 is current
        anzeigen(w->forTests());
        w->ui.adrTitel->setText(QStringLiteral("Märchen, geändert")); // not written back
        w->ui.txtSuchen->setText(QStringLiteral("moor"));

        click(w->ui.cmdInfo);
        QVERIFY(!w->isVisible());
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(f->isVisible());
        QCOMPARE(viewerFile(*w), QStringLiteral("liesmich.txt"));
        click(f->cmdAnsehen);
        QVERIFY(!blank(*f));

        if (throughFrame)
            QVERIFY(!f->close()); // the viewer stays, only hidden
        else
            click(f->cmdZurueck);
        QVERIFY(w->isVisible());
        QVERIFY(!f->isVisible());
        QVERIFY(blank(*f));
        QCOMPARE(lastClosed.count(), 0);
        QCOMPARE(w->forTests().browsing.lfd, qint16(2));
        QCOMPARE(w->ui.adrLfd->text(), QStringLiteral("2"));
        QCOMPARE(w->ui.lblAnzahl->text(), QStringLiteral("3"));
        QCOMPARE(w->ui.adrAutor->text(), QStringLiteral("Okonkwo, Lisa"));
        QCOMPARE(w->ui.adrTitel->text(), QStringLiteral("Märchen, geändert"));
        QCOMPARE(w->ui.txtSuchen->text(), QStringLiteral("moor"));
        QCOMPARE(state->field(2, Titel), QStringLiteral("Sternenstaub"));

        // The same window again, still empty, keeping its font.
        click(w->ui.cmdInfo);
        QCOMPARE(w->forTests().textViewer.get(), f);
        QVERIFY(blank(*f));
        QVERIFY(hasViewerFont(*f));
        QVERIFY(boxes.seen.isEmpty());
    }

    void reportOpensViewer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("body");
        QTest::newRow("Vergebene Buch-Nr.") << "cmdNr" << "bibnummern.txt"
            << QStringList{QStringLiteral("Alle bisher vergebenen Bibiliotheks-Nr.    Stand: "),
                           QStringLiteral("A-001       A-003       A-004")};
        QTest::newRow("Fehlende Buch-Nr.") << "cmdNrfehl" << "bibfehl.txt"
            << QStringList{QStringLiteral("Alle fehlenden Bibliotheks-Nr.    Stand: "),
                           QStringLiteral("    nach A-001"), QStringLiteral("ab A-004"), QString(),
                           QStringLiteral("eingetragen:  1 ")};
    }
    void reportOpensViewer()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QStringList, body);
        body[0] += textio::shortDate(QDate::currentDate(), textio::dateLocale());
        const QByteArray catalogue = dataFileBytes(records);
        writeBytes(QStringLiteral("buchkart.dat"), catalogue);
        start();
        BoxAnswerer boxes;
        w->forTests().browsing.lfd = 1;
        anzeigen(w->forTests());
        w->ui.adrNr->setText(QStringLiteral("Z-999")); // not written back: not in the report
        QPushButton *report = w->findChild<QPushButton *>(button);

        click(report);
        QCOMPARE(readBytes(name), cp1252(body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        QCOMPARE(viewerFile(*w), name);
        QVERIFY(w->isVisible());
        TextViewer *f = w->forTests().textViewer.get();
        QVERIFY(f && f->isVisible());
        QVERIFY(blank(*f)); // shown, not drawn
        QCOMPARE(w->forTests().browsing.lfd, qint16(1));
        QCOMPARE(w->ui.adrNr->text(), QStringLiteral("Z-999"));
        QCOMPARE(state->field(1, Nr), QStringLiteral("A-001"));
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), catalogue);

        click(f->cmdAnsehen);
        const QStringList drawn = body + QStringList{QString(), QString(), QStringLiteral("Gespeichert in ") + name};
        QCOMPARE(shown(*f), drawn);

        // Opening a report again leaves the drawn text as it is.
        const QStringList before = shown(*f);
        click(report);
        QCOMPARE(shown(*f), before);

        // "Zurück" while the main window is visible: it stays so.
        click(f->cmdZurueck);
        QVERIFY(w->isVisible());
        QVERIFY(!f->isVisible());
        QVERIFY(boxes.seen.isEmpty());
    }

    void reportNamesReplacedCharacters_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("affected");
        QTest::addColumn<QByteArray>("line"); // a line the file holds
        QTest::newRow("number list") << "cmdNr" << "bibnummern.txt"
                                     << QStringList{u"A-001"_qs, u"Б-002"_qs, u"A-004"_qs} << "2"
                                     << QByteArray("A-001       ?-002       A-004\r\n");
        // The gap list writes only some numbers; one that gets no line
        // loses nothing.
        QTest::newRow("gap list") << "cmdNrfehl" << "bibfehl.txt"
                                  << QStringList{u"A-001"_qs, u"A-002Б"_qs, u"A-003"_qs, u"A-00Б"_qs} << "4"
                                  << QByteArray("ab A-00?\r\n");
        QStringList many;
        for (int i = 1; i <= 12; ++i)
            many << u"Ж-%1"_qs.arg(i, 3, 10, QLatin1Char('0'));
        QTest::newRow("twelve numbers, ten named") << "cmdNr" << "bibnummern.txt" << many
                                                   << "1, 2, 3, 4, 5, 6, 7, 8, 9, 10 und 2 weitere"
                                                   << QByteArray("?-010       ?-011       ?-012\r\n");
    }
    // A report writes "?" for what Windows-1252 cannot hold, and says so
    // over the main window, as a save does, before the viewer opens.
    void reportNamesReplacedCharacters()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QStringList, numbers);
        QFETCH(QString, affected);
        QFETCH(QByteArray, line);
        start();
        QList<QStringList> recs;
        for (const QString &nr : numbers)
            recs << QStringList{QStringLiteral("Autor"), QStringLiteral("Titel"), nr, QStringLiteral("1990"),
                                QStringLiteral("S")};
        setRecords(*state, recs);
        BoxAnswerer boxes({QMessageBox::Ok});
        click(w->findChild<QPushButton *>(button));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Einige Zeichen lassen sich in %1 nicht speichern und wurden "
                                                     "dort durch „?“ ersetzt.\nBetroffen: %2 %3")
                                         .arg(name, affected.contains(u',') ? u"Einträge"_qs : u"Eintrag"_qs,
                                              affected));
        QCOMPARE(boxes.seen[0].parent, w);
        QVERIFY2(readBytes(name).contains(line), readBytes(name).constData());
        QVERIFY(w->forTests().textViewer && w->forTests().textViewer->isVisible());
        QCOMPARE(viewerFile(*w), name);
    }

    void reportNotWritten_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("Vergebene Buch-Nr.") << "cmdNr" << "bibnummern.txt";
        QTest::newRow("Fehlende Buch-Nr.") << "cmdNrfehl" << "bibfehl.txt";
    }
    void reportNotWritten()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        const QByteArray catalogue = dataFileBytes(records);
        writeBytes(QStringLiteral("buchkart.dat"), catalogue);
        QVERIFY(QDir().mkdir(name)); // a folder where the report belongs
        start();
        BoxAnswerer boxes({QMessageBox::Ok});
        click(w->findChild<QPushButton *>(button));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        QVERIFY2(boxes.seen[0].text.startsWith(name + QStringLiteral(" konnte nicht geschrieben werden")),
                 qPrintable(boxes.seen[0].text));
        QVERIFY(!w->forTests().textViewer); // no viewer on a report that was not written
        QVERIFY(viewerFile(*w).isEmpty());
        QCOMPARE(state->anzahl(), qint16(3));
        QCOMPARE(state->field(3, Nr), QStringLiteral("A-004"));
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), catalogue);
        QVERIFY(QFileInfo(name).isDir());
        QCOMPARE(boxes.seen[0].text,
                 name + QStringLiteral(" konnte nicht geschrieben werden.\n"
                                       "Eine schon vorhandene Datei ist unverändert.\n"
                                       "Datei: %1\nGrund: Ist ein Verzeichnis")
                            .arg(QFileInfo(name).absoluteFilePath()));
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{name, QStringLiteral("buchkart.dat"), QStringLiteral("buchkart.dat.lock")}));
    }
};

// Supplies main() with an application object and runs the slots. The moc file is included after
// the class because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestGuiViewer)
#include "tst_gui_viewer.moc"
