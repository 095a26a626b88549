#pragma once
// What every window test shares: a working folder of its own for each test
// function, the program started there as main() starts it, a few helpers,
// and the check that no window outlives its test. A test class derives from
// GuiTest; a BoxAnswerer made before a Program answers the boxes of the
// start, which the window shows once it is on screen.

#include "app/startprogram.h"
#include "catalogue/catalogue.h"
#include "gui/startupwarnings.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "support/boxanswerer.h"
#include "viewer/textviewer.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

// The program as a window test drives it: the catalogue and the main
// window, started by startProgram() on whatever files the working folder
// holds (the German texts on Qt's buttons and the stand-in faces included).
struct Program {
private:
    struct DataFileWritten {};
    static DataFileWritten writeDataFile(const QList<QStringList> &records)
    {
        fixtures::writeBytes(QStringLiteral("buchkart.dat"), fixtures::dataFileBytes(records));
        return {};
    }
    explicit Program(DataFileWritten) : Program() {}

    static std::unique_ptr<app::StartedProgram> started()
    {
        auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
        Q_ASSERT(application);
        return app::startProgram(*application);
    }

    std::unique_ptr<app::StartedProgram> m_program = started();

public:
    catalogue::Catalogue *const m = m_program->state.get();
    mainwindow::FrmBiblio &w = *m_program->window;

    // The warnings of the start come once the window is on screen; the
    // program is ready when they have been answered.
    Program() { QTRY_VERIFY_WITH_TIMEOUT(!w.forTests().startup.pending(), 10000); }

    // Started on a data file that holds these records.
    explicit Program(const QList<QStringList> &records) : Program(writeDataFile(records)) {}

    // The five edit fields, and the five fields of a row of the table.
    QStringList shown() const
    {
        QStringList out;
        for (int f = 1; f <= catalogue::fieldCount; ++f)
            out << w.ui.edit(f)->text();
        return out;
    }
    QStringList row(int r) const { return QStringList(m->row(r).begin() + 1, m->row(r).end()); }

    // A click with the mouse, as the librarian gives it.
    static void click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

    // Typed key by key, as the running number changes with every key.
    void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, c, Qt::NoModifier);
    }
    // "Lfd Nr suchen" with the row's number.
    void goTo(int r)
    {
        type(w.ui.txtNrsuch, QString::number(r));
        w.ui.cmdNrSuch->click();
    }
    // Row r made current. No command leads to a row above the last record
    // any more; should one be current all the same, the commands must still
    // behave, so such a row is made current directly.
    void current(int r)
    {
        if (r <= m->anzahl()) {
            goTo(r);
            return;
        }
        w.forTests().browsing.lfd = qint16(r);
        mainwindow::anzeigen(w.forTests());
    }
};

// The file the viewer was last given; none before it was first shown.
inline QString viewerFile(const mainwindow::FrmBiblio &w)
{
    const auto &viewer = w.forTests().textViewer;
    return viewer ? viewer->file() : QString();
}

// The texts of the boxes seen, in the order they came.
inline QStringList texts(const QList<SeenBox> &seen)
{
    QStringList out;
    for (const SeenBox &b : seen)
        out << b.text;
    return out;
}

// A caption as the window shows it: the "&" before the letter of its Alt
// key is not drawn, and "&&" shows as one "&".
inline QString shownCaption(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// The top-level windows still there once what was posted is handled, each
// by its object name; GuiTest's cleanup() expects none: a window that
// outlives its test would be memory no leak check can see.
inline QStringList windowsLeft()
{
    if (QTest::qWaitFor([] { return QApplication::topLevelWidgets().isEmpty(); }, 5000))
        return {};
    QStringList out;
    for (const QWidget *w : QApplication::topLevelWidgets())
        out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return out;
}

// The base of every window test: each test function runs in a new empty
// working folder, and leaves no window behind. A test class that needs more
// before or after each function declares its own init() or cleanup() and
// calls these.
class GuiTest : public fixtures::FolderTest {
    Q_OBJECT

protected slots:
    void cleanup()
    {
        FolderTest::cleanup();
        QCOMPARE(windowsLeft(), QStringList());
    }
};

// The base of the window tests that make the disk work against the program:
// the program works in a folder "bib" of the test's own folder, new for
// each function, on which a small file system can be mounted
// (support/faults.h). The test enters it once its fault is made.
class FaultTest : public GuiTest {
    Q_OBJECT

protected:
    QString folder; // the program's working folder

protected slots:
    void init()
    {
        GuiTest::init();
        folder = m_folder->filePath(QStringLiteral("bib"));
        QVERIFY(QDir().mkdir(folder));
    }
};
