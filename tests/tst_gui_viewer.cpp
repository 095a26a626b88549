// The viewer window and the commands that open it, driven through the real
// buttons: what the window draws, its failure box, and which window is
// visible afterwards.

#include "catalogue/datafile.h"
#include "catalogue/module1.h"
#include "mainwindow/appsetup.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "reports/booknumbers.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "textio/printlist.h"
#include "viewer/form1.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace fixtures;

namespace {

const QList<QStringList> records = {
    {QStringLiteral("Brandner, Hedwig"), QStringLiteral("Die Mühle"), QStringLiteral("A-001"),
     QStringLiteral("1987"), QStringLiteral("S")},
    {QStringLiteral("Okonkwo, Lisa"), QStringLiteral("Sternenstaub"), QStringLiteral("A-003"),
     QStringLiteral("2004"), QStringLiteral("T")},
    {QStringLiteral("Weißgerber, Anton"), QStringLiteral("Alte Märchen"), QStringLiteral("A-004"),
     QStringLiteral("1952"), QStringLiteral("SG")},
};

void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The window's drawn pieces, put together into the lines they stand on.
// Line 0 is the line at y = 100 twips; a line that received nothing is
// empty. `problem` names the first piece that is not where a line starts
// or not in the viewer's font.
QStringList drawnLines(const Form1 &viewer, QString *problem)
{
    const ViewerTarget &surface = viewer.surface();
    const double top = 100 / 15.0;
    const double height = surface.lineHeight();
    QStringList lines;
    double lineEnd = 0;
    for (const ViewerTarget::Drawn &piece : surface.drawn()) {
        const double row = (piece.topLeft.y() - top) / height;
        const int r = qRound(row);
        if (problem->isEmpty()) {
            if (qAbs(row - r) > 1e-6 || r < 0)
                *problem = QStringLiteral("off the line grid: ") + piece.text;
            else if (piece.font.family() != QStringLiteral("Lucida Console") || piece.font.pointSizeF() != 10)
                *problem = QStringLiteral("wrong font: ") + piece.font.toString();
        }
        const bool newLine = r >= lines.size();
        while (lines.size() <= r)
            lines << QString();
        if (problem->isEmpty() && qAbs(piece.topLeft.x() - (newLine ? 0 : lineEnd)) > 1e-6)
            *problem = QStringLiteral("not where the line stands: ") + piece.text;
        lines[r] += piece.text;
        lineEnd = piece.topLeft.x() + QFontMetricsF(piece.font, &viewer).horizontalAdvance(piece.text);
    }
    return lines;
}

QStringList shown(const Form1 &viewer)
{
    QString problem;
    const QStringList lines = drawnLines(viewer, &problem);
    if (!problem.isEmpty())
        return {QStringLiteral("PROBLEM ") + problem};
    return lines;
}

} // namespace

class TestGuiViewer : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::WorkingFolder> folder;
    std::unique_ptr<Program> program;
    Module1 *state = nullptr;
    FrmBiblio *w = nullptr;

    // Starts the program in the test's folder, with whatever files it holds.
    void start()
    {
        program = std::make_unique<Program>();
        state = program->m.get();
        w = &program->w;
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    void initTestCase() { setupApplication(*qApp); }
    void init()
    {
        folder = std::make_unique<fixtures::WorkingFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        program.reset();
        state = nullptr;
        w = nullptr;
        folder.reset();
        QCOMPARE(windowsLeft(), QStringList());
    }

    void layout()
    {
        start();
        QVERIFY(!w->form1); // not created before it is first shown
        BoxAnswerer boxes;
        click(w->Command1);
        Form1 *f = w->form1.get();
        QVERIFY(f);
        QCOMPARE(f->objectName(), QStringLiteral("Form1"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Text ansehen"));
        QCOMPARE(f->size(), QSize(622, 604));
        // Two buttons and nothing else: no scroll bar, no text control.
        const QList<QWidget *> controls = f->findChildren<QWidget *>();
        QCOMPARE(controls.size(), 2);
        QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("Command1")), f->Command1);
        QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("Command2")), f->Command2);
        QCOMPARE(f->Command1->text(), QStringLiteral("Text ansehen"));
        QCOMPARE(f->Command2->text(), QStringLiteral("Zurück"));
        QCOMPARE(f->Command1->geometry(), QRect(400, 552, 121, 33));
        QCOMPARE(f->Command2->geometry(), QRect(536, 552, 73, 33));
        for (QPushButton *b : {f->Command1, f->Command2}) {
            QCOMPARE(QFontInfo(b->font()).family(), QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family());
            QCOMPARE(b->font().pointSizeF(), 12.0);
            QVERIFY(!b->font().bold());
        }
        QCOMPARE(f->Command1->nextInFocusChain(), f->Command2);
        QVERIFY(f->surface().drawn().isEmpty());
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
        click(w->Command1);
        QVERIFY(w->form1->surface().drawn().isEmpty()); // "Info" does not draw
        click(w->form1->Command1);
        QCOMPARE(shown(*w->form1), lines);

        // Again: read afresh and drawn from the top of a cleared window.
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("neu\r\n"));
        click(w->form1->Command1);
        QCOMPARE(shown(*w->form1), (QStringList{QStringLiteral("neu"), QString(), QString(),
                                                QStringLiteral("Gespeichert in liesmich.txt")}));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(state->textDatei, QStringLiteral("liesmich.txt"));
    }

    // A file beyond what a catalogue may take: its whole lines within the
    // limit are shown, and a box says the rest is not.
    void largeFileShowsItsBeginning()
    {
        const QByteArray line = QByteArray(99, 'x') + "\r\n";
        QByteArray file;
        file.reserve(maxLoadBytes + 2 * line.size());
        while (file.size() <= maxLoadBytes)
            file += line;
        const qsizetype shownLines = maxLoadBytes / line.size();
        file.insert(qsizetype(shownLines) * line.size(), "letzte Zeile\r\n");
        writeBytes(QStringLiteral("liesmich.txt"), file);
        start();
        BoxAnswerer boxes;
        click(w->Command1);
        click(w->form1->Command1);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(boxes.seen[0].text, u"liesmich.txt ist größer als 16 MB.\nGezeigt werden nur die Zeilen der "
                                     "ersten 16 MB; der Rest der Datei wird nicht angezeigt.\nDatei: "_qs
                                         + QDir::current().absoluteFilePath(u"liesmich.txt"_qs));
        const QStringList lines = shown(*w->form1);
        QCOMPARE(lines.size(), shownLines + 3);
        QCOMPARE(lines[shownLines - 1], QString::fromLatin1(line.chopped(2)));
        QCOMPARE(lines.last(), QStringLiteral("Gespeichert in liesmich.txt"));
        QVERIFY(!lines.contains(QStringLiteral("letzte Zeile")));
    }

    void paintsWhatWasDrawn()
    {
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("XXXXXXXXXXXX\r\n"));
        start();
        click(w->Command1);
        Form1 *f = w->form1.get();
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
        click(f->Command1);
        QVERIFY(inked() > 20);
    }

    void failureBox_data()
    {
        QTest::addColumn<QString>("opensWith");
        QTest::addColumn<bool>("folderInTheWay"); // else the file is deleted
        QTest::addColumn<QString>("reason");
        QTest::newRow("readme deleted") << "Command1" << false << u"Datei oder Verzeichnis nicht gefunden"_qs;
        QTest::newRow("readme is a folder") << "Command1" << true << u"Ist ein Verzeichnis"_qs;
        QTest::newRow("report deleted") << "cmdNr" << false << u"Datei oder Verzeichnis nicht gefunden"_qs;
    }
    void failureBox()
    {
        QFETCH(QString, opensWith);
        QFETCH(bool, folderInTheWay);
        writeBytes(QStringLiteral("liesmich.txt"), QByteArray("Hallo\r\n"));
        start();
        BoxAnswerer boxes;
        click(w->findChild<QPushButton *>(opensWith));
        Form1 *f = w->form1.get();
        const QString name = state->textDatei;
        click(f->Command1);
        QVERIFY(!f->surface().drawn().isEmpty());

        QVERIFY(QFile::remove(name));
        if (folderInTheWay)
            QVERIFY(QDir().mkdir(name));
        click(f->Command1);
        QCOMPARE(boxes.seen.size(), 1);
        const SeenBox box = boxes.seen.first();
        QCOMPARE(box.title, QStringLiteral("Warnung"));
        // The words are the same for every file; the lines below name it.
        QFETCH(QString, reason);
        QCOMPARE(box.text, u"liesmich.txt fehlt\nDatei: "_qs + QDir::current().absoluteFilePath(name)
                               + u"\nGrund: "_qs + reason);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Cleared, with the new font set; the file name is kept.
        QVERIFY(f->surface().drawn().isEmpty());
        QCOMPARE(f->surface().font().family(), QStringLiteral("Lucida Console"));
        QCOMPARE(f->surface().font().pointSizeF(), 10.0);
        QCOMPARE(state->textDatei, name);
        QVERIFY(f->isVisible());
    }

    void infoMissingReadmeOpensEmpty()
    {
        start();
        BoxAnswerer boxes;
        click(w->Command1);
        QVERIFY(!w->isVisible());
        QVERIFY(w->form1->isVisible());
        QVERIFY(w->form1->surface().drawn().isEmpty());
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
        state->lfd = 2; // record 2 is current
        anzeigen(*w);
        w->adrTitel->setText(QStringLiteral("Märchen, geändert")); // not written back
        w->txtSuchen->setText(QStringLiteral("moor"));

        click(w->Command1);
        QVERIFY(!w->isVisible());
        Form1 *f = w->form1.get();
        QVERIFY(f->isVisible());
        QCOMPARE(state->textDatei, QStringLiteral("liesmich.txt"));
        click(f->Command1);
        QVERIFY(!f->surface().drawn().isEmpty());

        if (throughFrame)
            QVERIFY(!f->close()); // the viewer stays, only hidden
        else
            click(f->Command2);
        QVERIFY(w->isVisible());
        QVERIFY(!f->isVisible());
        QVERIFY(f->surface().drawn().isEmpty());
        QCOMPARE(lastClosed.count(), 0);
        QCOMPARE(state->lfd, qint16(2));
        QCOMPARE(w->adrLfd->text(), QStringLiteral("2"));
        QCOMPARE(w->lblAnzahl->text(), QStringLiteral("3"));
        QCOMPARE(w->adrAutor->text(), QStringLiteral("Okonkwo, Lisa"));
        QCOMPARE(w->adrTitel->text(), QStringLiteral("Märchen, geändert"));
        QCOMPARE(w->txtSuchen->text(), QStringLiteral("moor"));
        QCOMPARE(state->bestand[2][Titel], QStringLiteral("Sternenstaub"));

        // The same window again, still empty, keeping its font.
        click(w->Command1);
        QCOMPARE(w->form1.get(), f);
        QVERIFY(f->surface().drawn().isEmpty());
        QCOMPARE(f->surface().font().family(), QStringLiteral("Lucida Console"));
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
        state->lfd = 1;
        anzeigen(*w);
        w->adrNr->setText(QStringLiteral("Z-999")); // not written back: not in the report
        QPushButton *report = w->findChild<QPushButton *>(button);

        click(report);
        QCOMPARE(readBytes(name), cp1252(body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        QCOMPARE(state->textDatei, name);
        QVERIFY(w->isVisible());
        Form1 *f = w->form1.get();
        QVERIFY(f && f->isVisible());
        QVERIFY(f->surface().drawn().isEmpty()); // shown, not drawn
        QCOMPARE(state->lfd, qint16(1));
        QCOMPARE(w->adrNr->text(), QStringLiteral("Z-999"));
        QCOMPARE(state->bestand[1][Nr], QStringLiteral("A-001"));
        QCOMPARE(readBytes(QStringLiteral("buchkart.dat")), catalogue);

        click(f->Command1);
        const QStringList drawn = body + QStringList{QString(), QString(), QStringLiteral("Gespeichert in ") + name};
        QCOMPARE(shown(*f), drawn);

        // Opening a report again leaves the drawn text as it is.
        const QStringList before = shown(*f);
        click(report);
        QCOMPARE(shown(*f), before);

        // "Zurück" while the main window is visible: it stays so.
        click(f->Command2);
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
                                                     "dort durch \"?\" ersetzt.\nBetroffen: Eintrag %2")
                                         .arg(name, affected));
        QCOMPARE(boxes.seen[0].parent, w);
        QVERIFY2(readBytes(name).contains(line), readBytes(name).constData());
        QVERIFY(w->form1 && w->form1->isVisible());
        QCOMPARE(state->textDatei, name);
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
        QVERIFY(!w->form1); // no viewer on a report that was not written
        QVERIFY(state->textDatei.isEmpty());
        QCOMPARE(state->anzahl, qint16(3));
        QCOMPARE(state->bestand[3][Nr], QStringLiteral("A-004"));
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

QTEST_MAIN(TestGuiViewer)
#include "tst_gui_viewer.moc"
