// A save of a full catalogue killed at a random moment: the data file is
// afterwards byte for byte the old or the new catalogue, never a mix, and so
// is the backup "buchkart.bak". Beside them there is at most one unfinished
// temporary file of each, which the next save clears away; nothing else is
// left for a later start to trip over.
//
// The saving process is this program itself, started with --save-loop: it
// saves two catalogues in turn, as fast as it can, until it is killed.

#include "catalogue/datafile.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using catalogue::LoadReport;
using catalogue::Catalogue;
using catalogue::Titel;
using catalogue::backupFileName;
using catalogue::catalogueBytes;
using catalogue::dataFileName;
using catalogue::loadCatalogueFile;
using catalogue::maxRecords;
using catalogue::saveCatalogueFile;

// Two catalogues of 2000 records that differ in every record and in length.
static std::unique_ptr<Catalogue> fullCatalogue(bool second)
{
    auto m = std::make_unique<Catalogue>();
    fixtures::fillNumbered(*m, maxRecords);
    if (second)
        for (int r = 1; r <= maxRecords; ++r)
            m->setField(r, Titel, m->field(r, Titel) + QStringLiteral(", zweite Auflage"));
    return m;
}

static int saveLoop()
{
    const auto old = fullCatalogue(false);
    const auto neu = fullCatalogue(true);
    // Tell the test that the saving starts now.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (bool second = true;; second = !second) {
        if (!saveCatalogueFile(second ? *neu : *old))
            return 1;
    }
}

class TestCrashSave : public fixtures::FolderTest {
    Q_OBJECT

private slots:
    void killedDuringSave()
    {
        const QByteArray oldBytes = catalogueBytes(*fullCatalogue(false));
        const QByteArray newBytes = catalogueBytes(*fullCatalogue(true));
        QVERIFY(oldBytes != newBytes);
        fixtures::writeBytes(dataFileName, oldBytes);

        // How long one save takes here, so that the kills spread over a
        // few saves whatever the speed of the machine and the build.
        const auto old = fullCatalogue(false);
        const auto t0 = std::chrono::steady_clock::now();
        QVERIFY(saveCatalogueFile(*old));
        const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - t0);
        qint64 spread = qBound(qint64(1000), qint64(3 * saveTime.count()), qint64(250000));

        const int kills = 300;
        const QRegularExpression dataTemp(QStringLiteral("^buchkart\\.dat\\.[A-Za-z0-9]{6}\\.tmp$"));
        const QRegularExpression backupTemp(QStringLiteral("^buchkart\\.bak\\.[A-Za-z0-9]{6}\\.tmp$"));
        int sawOld = 0, sawNew = 0, leftTemp = 0;
        for (int i = 0; i < kills; ++i) {
            QProcess saver;
            saver.setProgram(QCoreApplication::applicationFilePath());
            saver.setArguments({QStringLiteral("--save-loop")});
            // A machine busier now than when measured: wider, until the
            // kills reach past the first save.
            // A quarter of a second at most: a slow sync now and then must
            // not stretch the whole run past its time limit.
            if (i > 0 && i % 50 == 0 && (sawOld == 0 || sawNew == 0))
                spread = qMin<qint64>(spread * 2, 250000);
            saver.start();
            QVERIFY2(saver.waitForReadyRead(30000), "the saving process did not start");
            // The random moment of the kill: not a wait for a result.
            std::this_thread::sleep_for(
                std::chrono::microseconds(QRandomGenerator::global()->bounded(spread)));
            saver.kill();
            QVERIFY(saver.waitForFinished(30000));
            // Killed, not ended: each save, also the first after a kill
            // that left the temporary file, succeeded.
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

            const QByteArray now = fixtures::readBytes(dataFileName);
            if (now == oldBytes)
                ++sawOld;
            else if (now == newBytes)
                ++sawNew;
            else
                QFAIL(qPrintable(QStringLiteral("kill %1: the file is neither catalogue (%2 bytes)")
                                     .arg(i + 1)
                                     .arg(now.size())));
            if (QFileInfo::exists(backupFileName)) {
                const QByteArray backup = fixtures::readBytes(backupFileName);
                QVERIFY2(backup == oldBytes || backup == newBytes,
                         qPrintable(QStringLiteral("kill %1: the backup is neither catalogue").arg(i + 1)));
            }
            int dataTemps = 0, backupTemps = 0;
            for (const QString &name : faults::entries(m_folder->path())) {
                if (dataTemp.match(name).hasMatch())
                    ++dataTemps;
                else if (backupTemp.match(name).hasMatch())
                    ++backupTemps;
                else
                    QVERIFY2(name == dataFileName || name == backupFileName, qPrintable(name));
            }
            QVERIFY2(dataTemps <= 1 && backupTemps <= 1,
                     qPrintable(QStringLiteral("kill %1: %2 and %3 temporary files left")
                                    .arg(i + 1).arg(dataTemps).arg(backupTemps)));
            if (dataTemps + backupTemps > 0)
                ++leftTemp;
        }
        qInfo("%d kills: %d old, %d new, %d left the temporary file", kills, sawOld, sawNew, leftTemp);
        // Kills at every stage, not only before the first save.
        QVERIFY2(sawOld > 0 && sawNew > 0,
                 qPrintable(QStringLiteral("old %1, new %2").arg(sawOld).arg(sawNew)));

        // A later start loads the last catalogue and saves over it.
        auto later = std::make_unique<Catalogue>();
        const LoadReport report = loadCatalogueFile(*later);
        QCOMPARE(report.status, textio::ReadStatus::Ok);
        QCOMPARE(later->anzahl(), qint16(maxRecords));
        const QByteArray last = fixtures::readBytes(dataFileName);
        QVERIFY(saveCatalogueFile(*later));
        QCOMPARE(faults::entries(m_folder->path()), (QStringList{backupFileName, dataFileName}));
        QCOMPARE(fixtures::readBytes(backupFileName), last);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--save-loop") == 0)
        return saveLoop();
    QCoreApplication app(argc, argv);
    TestCrashSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_save.moc"
