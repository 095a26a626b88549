// Two programs on one folder saving at the same moment: one is held inside
// its save, after it looked at the file and before its rename, while the
// other saves. The other waits for it and then finds the file changed and
// asks, so that neither window says "saved" (no "*") for a catalogue that
// is not in the file. Waited for too long, it says so and saves nothing.
//
// The held program is this test itself, started with --held-save FOLDER: it
// starts the window on the folder, changes record 2, and on "speichern" on
// its input saves; inside the save, before the sync, it says "held" and
// waits for "weiter". Then it says whether its window is still marked.

#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "textio/savelock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

using fixtures::readBytes;
using catalogue::Jahr;
using catalogue::Kz;
using catalogue::backupFileName;
using catalogue::dataFileName;
using mainwindow::FrmBiblio;
using app::StartedProgram;
using app::startProgram;

namespace {

const QList<QStringList> twoBooks = fixtures::twoBooks();

QList<QStringList> changed(int record, int field, const QString &text)
{
    QList<QStringList> records = twoBooks;
    records[record - 1][field - 1] = text;
    return records;
}

// The held program's change, and this one's.
const QList<QStringList> heldRecords = changed(2, Kz, QStringLiteral("K"));
const QList<QStringList> ownRecords = changed(1, Jahr, QStringLiteral("1988"));

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool heard(const char *line)
{
    char buffer[64];
    return std::fgets(buffer, sizeof buffer, stdin) && std::strncmp(buffer, line, std::strlen(line)) == 0;
}

int heldSave(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[2])))
        return 2;
    const std::unique_ptr<StartedProgram> program = startProgram(app);
    FrmBiblio &w = *program->window;
    w.ui.txtNrsuch->setText(QStringLiteral("2"));
    w.ui.cmdNrSuch->click();
    w.ui.adrKz->setText(QStringLiteral("K"));
    textio::testing::beforeSync = [](const QString &name) {
        // Only the catalogue's own write is held: the recovery copy goes on
        // being written while the save waits.
        if (name.contains(QLatin1String("wiederherstellung")))
            return;
        say("held");
        if (!heard("weiter"))
            std::_Exit(3);
    };
    say("ready");
    if (!heard("speichern"))
        return 3;
    w.ui.cmdSpeichern->click();
    say(w.isWindowModified() ? "marked" : "saved");
    return 0;
}

// The held program, driven over its input and output.
class HeldProgram {
public:
    explicit HeldProgram(const QString &folder)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--held-save"), folder});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~HeldProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool tell(const QByteArray &line)
    {
        m_process.write(line + '\n');
        return m_process.waitForBytesWritten(10000);
    }
    // The next line it says, or an empty one when it says nothing in time.
    QByteArray next()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return QByteArray();
        return m_process.readLine().trimmed();
    }
    bool finished()
    {
        // Already ended while its last line was read, or ending now.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(30000))
            return false;
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            qWarning("the held program ended with %d (%s)", m_process.exitCode(),
                     m_process.exitStatus() == QProcess::NormalExit ? "normally" : "crashed");
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool letGo()
    {
        if (m_letGo)
            return true;
        m_letGo = true;
        return tell("weiter");
    }
    bool wasLetGo() const { return m_letGo; }

private:
    QProcess m_process;
    bool m_letGo = false;
};

HeldProgram *held = nullptr;

QString changedQuestion()
{
    return QStringLiteral("buchkart.dat ist seit dem Laden oder letzten Speichern von einem anderen "
                          "Programm geändert oder ersetzt worden.\nDatei: %1\n"
                          "Soll die Datei trotzdem durch den angezeigten Katalog ersetzt werden?")
        .arg(QDir::current().absoluteFilePath(dataFileName));
}

} // namespace

class TestTwoSaves : public GuiTest {
    Q_OBJECT
private slots:
    void cleanup()
    {
        textio::testing::whenLockBusy = nullptr;
        textio::testing::saveLockWaitMs = 0;
        held = nullptr;
        GuiTest::cleanup();
    }

    void saveWhileAnotherSaves_data()
    {
        QTest::addColumn<QString>("answer"); // to the question, or "wait too long"
        // "Ende" clicked while the save waits: the program ends once it has saved.
        QTest::addColumn<bool>("ende");
        QTest::newRow("asked, \"Nein\": the other's file stays") << u"Nein"_qs << false;
        QTest::newRow("asked, \"Ja\": replaced, the other's file is the backup") << u"Ja"_qs << false;
        QTest::newRow("the other never finishes: nothing saved") << u"wait too long"_qs << false;
        QTest::newRow("\"Ende\" while waiting, \"Ja\": ends once saved") << u"Ja"_qs << true;
        QTest::newRow("\"Ende\" while waiting, \"Nein\": the window stays") << u"Nein"_qs << true;
        QTest::newRow("\"Ende\" while waiting, never finished: the window stays") << u"wait too long"_qs << true;
    }
    void saveWhileAnotherSaves()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ende);
        const QByteArray start = fixtures::dataFileBytes(twoBooks);
        fixtures::writeBytes(dataFileName, start);
        HeldProgram other(m_folder->path());
        held = &other;
        QCOMPARE(other.next(), QByteArray("ready"));

        // This one starts second: told the catalogue is open elsewhere.
        auto boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        Program p;
        QCOMPARE(boxes->seen.size(), 1);
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1988"));

        QVERIFY(other.tell("speichern"));
        QCOMPARE(other.next(), QByteArray("held"));
        // Held: it looked at the file and wrote its own, not yet renamed.
        QCOMPARE(readBytes(dataFileName), start);

        const bool tooLong = answer == u"wait too long"_qs;
        textio::testing::saveLockWaitMs = 2000;
        if (!tooLong) {
            // The save waits on a thread of its own; the held program is
            // told on this one, which handles events meanwhile, a moment
            // later, so that "Ende" can come first.
            textio::testing::whenLockBusy = [] {
                QMetaObject::invokeMethod(
                    qApp, [] { QTimer::singleShot(300, [] { QVERIFY(held->letGo()); }); },
                    Qt::QueuedConnection);
            };
        }
        QSignalSpy ended(&p.w, &FrmBiblio::endRequested);
        if (ende)
            QTimer::singleShot(100, &p.w, [&p] { p.w.ui.cmdEnde->click(); });
        boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{
            answer == u"Ja"_qs ? QMessageBox::Yes : answer == u"Nein"_qs ? QMessageBox::No : QMessageBox::Ok});
        p.w.ui.cmdSpeichern->click();
        const QList<SeenBox> seen = boxes->seen;
        boxes.reset();
        // This save is over; the other goes on if it was not let go yet.
        const bool waited = other.wasLetGo();
        QVERIFY(other.letGo());
        QCOMPARE(other.next(), QByteArray("saved"));
        QVERIFY(other.finished());

        const QByteArray heldBytes = fixtures::dataFileBytes(heldRecords);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, u"Warnung"_qs);
        if (tooLong) {
            QCOMPARE(seen[0].icon, QMessageBox::Warning);
            QCOMPARE(seen[0].text,
                     u"buchkart.dat wurde nicht gespeichert: Ein anderes Fenster oder Programm speichert "
                     u"die Datei gerade und ist in 2 Sekunden nicht fertig geworden.\n"
                     u"Der Katalog hier bleibt, wie er ist; bitte gleich noch einmal speichern.\nDatei: "_qs
                         + QDir::current().absoluteFilePath(dataFileName));
        } else {
            QCOMPARE(seen[0].text, changedQuestion());
            QCOMPARE(seen[0].defaultButton, QMessageBox::No);
        }
        if (answer == u"Ja"_qs) {
            QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(ownRecords));
            QCOMPARE(readBytes(backupFileName), heldBytes);
            QVERIFY(!p.w.isWindowModified());
        } else {
            // The other's save is what the file holds; this window's change
            // is in memory and marked unsaved.
            QCOMPARE(readBytes(dataFileName), heldBytes);
            QVERIFY(p.w.isWindowModified());
            QCOMPARE(p.m->field(1, Jahr), u"1988"_qs);
        }
        QVERIFY2(tooLong || waited, "the save did not wait for the one held");
        QCOMPARE(ended.count(), ende && answer == u"Ja"_qs ? 1 : 0);
    }

    // A save that waits for another one does not hold the window: it keeps
    // answering (a timer of the test's keeps firing), and a key typed
    // meanwhile lands in its field at once, unsaved. The wait still ends
    // with the box that nothing was saved.
    void windowAnswersWhileTheSaveWaits()
    {
        const QByteArray start = fixtures::dataFileBytes(twoBooks);
        fixtures::writeBytes(dataFileName, start);
        HeldProgram other(m_folder->path());
        held = &other;
        QCOMPARE(other.next(), QByteArray("ready"));
        auto boxes = std::make_unique<BoxAnswerer>(QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        Program p;
        boxes.reset();
        p.goTo(1);
        p.w.ui.adrJahr->setText(QStringLiteral("1988"));
        QVERIFY(other.tell("speichern"));
        QCOMPARE(other.next(), QByteArray("held"));

        textio::testing::saveLockWaitMs = 3000;
        QElapsedTimer sincePing;
        qint64 longestGap = 0;
        QTimer ping;
        ping.setInterval(50);
        connect(&ping, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sincePing.restart());
        });
        QString typedWhileWaiting;
        QTimer::singleShot(500, [&] {
            QTest::keyClick(p.w.ui.adrJahr, Qt::Key_9);
            typedWhileWaiting = p.w.ui.adrJahr->text();
        });
        sincePing.start();
        ping.start();
        BoxAnswerer answers({QMessageBox::Ok});
        p.w.ui.cmdSpeichern->click();
        ping.stop();
        const QList<SeenBox> seen = answers.seen;
        QVERIFY(other.letGo());
        QCOMPARE(other.next(), QByteArray("saved"));
        QVERIFY(other.finished());

        QVERIFY2(longestGap < 1000, qPrintable(u"the window did not answer for %1 ms"_qs.arg(longestGap)));
        QCOMPARE(typedWhileWaiting, u"19889"_qs);
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].text.startsWith(u"buchkart.dat wurde nicht gespeichert: Ein anderes Fenster"_qs));
        QCOMPARE(p.w.ui.adrJahr->text(), u"19889"_qs);
        QCOMPARE(p.m->field(1, Jahr), u"1988"_qs);
        QVERIFY(p.w.isWindowModified());
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(heldRecords));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--held-save") == 0)
        return heldSave(argc, argv);
    QApplication app(argc, argv);
    TestTwoSaves test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_two_saves.moc"
