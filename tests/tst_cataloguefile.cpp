// The catalogue file of a run without a window: what a save does when
// another program changed, made or removed the file since it was read, when
// the start left a question, when another save holds the save lock, and
// which lock the start takes over. Every outcome is checked against the
// bytes on disk.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "catalogue/recovery.h"
#include "support/fixtures.h"
#include "textio/savelock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::CatalogueFile;
using catalogue::Catalogue;
using catalogue::OpenedCatalogue;
using catalogue::RecoveryFile;
using catalogue::Row;
using catalogue::SaveApproval;
using catalogue::SaveOutcome;
using catalogue::StartQuestion;
using catalogue::backupFileName;
using catalogue::catalogueBytes;
using catalogue::dataFileName;
using catalogue::lockFileName;
using catalogue::maxLoadBytes;
using catalogue::maxRecords;
using catalogue::recoveryFileName;

Q_DECLARE_METATYPE(catalogue::StartQuestion)

namespace {

// The start of a run on the folder as it is: the file opened and taken.
struct Run {
    Catalogue m;
    CatalogueFile file;
    OpenedCatalogue found;
    Run()
    {
        OpenedCatalogue opened = CatalogueFile::open();
        found.report = opened.report;
        found.openElsewhere = opened.openElsewhere;
        found.lockHost = opened.lockHost;
        found.lockIsFolder = opened.lockIsFolder;
        file.take(std::move(opened), m);
    }
};

QList<QStringList> withNewBook(QList<QStringList> records)
{
    records << QStringList{u"Neumann, Ida"_qs, u"Späte Ernte"_qs, u"C-017"_qs, u"2004"_qs, u"R"_qs};
    return records;
}

} // namespace

class TestCatalogueFile : public fixtures::FolderTest {
    Q_OBJECT

private slots:
    // Unsaved work after the start read three books: the fields shown over
    // row `lfd` (its own texts, but for `typed` in Titel), after `change`.
    void unsaved_data()
    {
        QTest::addColumn<int>("lfd");
        QTest::addColumn<QString>("typed"); // empty: the row's own title
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("as read") << 2 << QString() << 0 << false;
        QTest::newRow("a title typed") << 2 << u"Neu"_qs << 0 << true;
        // geaendert would store the CR LF as a blank.
        QTest::newRow("typed as it would be stored") << 3 << u"Glut\r\nund Asche"_qs << 1 << false;
        QTest::newRow("a record changed") << 1 << QString() << 2 << true;
        QTest::newRow("changed, then the same as the file again") << 1 << QString() << 3 << false;
        QTest::newRow("text at row 0, shown") << 0 << QString() << 4 << true;
        QTest::newRow("text at row 0, another row shown") << 1 << QString() << 4 << false;
        QTest::newRow("a recovery copy taken over, the same rows") << 1 << QString() << 5 << true;
    }
    void unsaved()
    {
        QFETCH(int, lfd);
        QFETCH(QString, typed);
        QFETCH(int, change);
        QFETCH(bool, unsaved);
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
        Run run;
        switch (change) {
        case 1: run.m.setField(3, catalogue::Titel, u"Glut und Asche"_qs); run.file.sameAsFile(run.m); break;
        case 2: run.m.setField(2, Autor, u"Neu"_qs); break;
        case 3: run.m.setField(2, Autor, u"Neu"_qs); run.file.sameAsFile(run.m); break;
        case 4: run.m.setField(0, Autor, u"getippt"_qs); break;
        case 5: {
            catalogue::RecoveryState copy;
            copy.anzahl = run.m.anzahl();
            for (int r = 0; r <= run.m.anzahl(); ++r)
                copy.rows << run.m.row(r);
            run.file.restore(run.m, copy);
            break;
        }
        }
        Row fields = run.m.row(lfd);
        if (!typed.isEmpty())
            fields[catalogue::Titel] = typed;
        QCOMPARE(run.file.unsaved(run.m, lfd, fields), unsaved);
    }

    void cleanup()
    {
        textio::testing::saveLockWaitMs = 0;
        FolderTest::cleanup();
    }

    // The start's rows go into the catalogue, and the state is that of the
    // file on disk.
    void openTakesRows()
    {
        const QByteArray bytes = fixtures::dataFileBytes(fixtures::threeBooks());
        writeBytes(dataFileName, bytes);
        Run run;
        QCOMPARE(int(run.m.anzahl()), 3);
        QCOMPARE(catalogueBytes(run.m), bytes);
        QVERIFY(run.file.locked());
        QCOMPARE(run.file.state(), textio::fileState(dataFileName));
        QCOMPARE(run.file.startQuestion(), StartQuestion::None);
    }

    void otherProgram_data()
    {
        QTest::addColumn<bool>("thereAtStart");
        QTest::addColumn<QString>("meanwhile"); // "write", "remove" or "" (nothing)
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("appeared");
        QTest::newRow("nothing changed") << true << QString() << false << false;
        QTest::newRow("changed elsewhere") << true << u"write"_qs << true << false;
        QTest::newRow("appeared") << false << u"write"_qs << true << true;
        QTest::newRow("removed") << true << u"remove"_qs << false << false;
        QTest::newRow("none at all") << false << QString() << false << false;
    }
    // A file another program changed or made since the start is not
    // replaced without the user's word, and with it only as it was found;
    // a file that has gone since loses nothing by being written.
    void otherProgram()
    {
        QFETCH(bool, thereAtStart);
        QFETCH(QString, meanwhile);
        QFETCH(bool, asked);
        QFETCH(bool, appeared);
        if (thereAtStart)
            writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::twoBooks()));
        Run run;
        fixtures::setRecords(run.m, withNewBook(fixtures::twoBooks()));
        const QByteArray theirs = fixtures::dataFileBytes(fixtures::threeBooks());
        if (meanwhile == u"write")
            writeBytes(dataFileName, theirs);
        else if (meanwhile == u"remove")
            QVERIFY(QFile::remove(dataFileName));

        SaveOutcome outcome = run.file.save(run.m);
        const QByteArray ours = fixtures::dataFileBytes(withNewBook(fixtures::twoBooks()));
        if (asked) {
            QCOMPARE(outcome.status, SaveOutcome::ChangedElsewhere);
            QCOMPARE(outcome.appeared, appeared);
            QVERIFY(outcome.found.exists);
            QCOMPARE(outcome.found.size, qint64(theirs.size()));
            QCOMPARE(readBytes(dataFileName), theirs);
            QVERIFY(!QFile::exists(backupFileName));
            // Refused: the next save asks again.
            QCOMPARE(run.file.save(run.m).status, SaveOutcome::ChangedElsewhere);
            QCOMPARE(readBytes(dataFileName), theirs);
            SaveApproval approval;
            approval.changed = outcome.found;
            outcome = run.file.save(run.m, approval);
        }
        QCOMPARE(outcome.status, SaveOutcome::Saved);
        QVERIFY(outcome.result);
        QCOMPARE(readBytes(dataFileName), ours);
        QCOMPARE(run.file.state(), textio::fileState(dataFileName));
        // Saved: the file is this run's again, and the next save asks nothing.
        QCOMPARE(run.file.save(run.m).status, SaveOutcome::Saved);
    }

    // The user's word is for the file as it was found: changed once more
    // before the save, it is asked about again.
    void approvalForStateFound()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::twoBooks()));
        Run run;
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
        const SaveOutcome first = run.file.save(run.m);
        QCOMPARE(first.status, SaveOutcome::ChangedElsewhere);
        const QByteArray again = fixtures::dataFileBytes(fixtures::numberedRecords(4));
        writeBytes(dataFileName, again);
        SaveApproval approval;
        approval.changed = first.found;
        const SaveOutcome second = run.file.save(run.m, approval);
        QCOMPARE(second.status, SaveOutcome::ChangedElsewhere);
        QCOMPARE(second.appeared, false);
        QCOMPARE(readBytes(dataFileName), again);
    }

    void startQuestion_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<StartQuestion>("question");
        QTest::addColumn<qsizetype>("lines");
        QByteArray seven;
        for (int i = 1; i <= 7; ++i)
            seven += "Zeile " + QByteArray::number(i) + "\r\n";
        QTest::newRow("not whole records") << seven << StartQuestion::NotWholeRecords << qsizetype(7);
        QTest::newRow("more than the most") << fixtures::dataFileBytes(fixtures::numberedRecords(maxRecords + 1))
                                            << StartQuestion::NotAllLoaded << qsizetype(5 * maxRecords);
        QTest::newRow("too large to load")
            << QByteArray(maxLoadBytes + 1, 'a') + "\r\nb\r\nc\r\nd\r\ne\r\n" << StartQuestion::Unreadable << qsizetype(0);
    }
    // A file that holds more than the start could load is not replaced
    // until the user says so; once saved, the question is gone.
    void startQuestion()
    {
        QFETCH(QByteArray, file);
        QFETCH(StartQuestion, question);
        QFETCH(qsizetype, lines);
        writeBytes(dataFileName, file);
        Run run;
        QCOMPARE(run.file.startQuestion(), question);
        if (question == StartQuestion::NotWholeRecords)
            QCOMPARE(run.file.startLines(), lines);

        const SaveOutcome asked = run.file.save(run.m);
        QCOMPARE(asked.status, SaveOutcome::NeedsConfirmation);
        QCOMPARE(asked.question, question);
        QCOMPARE(readBytes(dataFileName), file);
        QVERIFY(!QFile::exists(backupFileName));

        SaveApproval approval;
        approval.startQuestion = true;
        QCOMPARE(run.file.save(run.m, approval).status, SaveOutcome::Saved);
        QCOMPARE(readBytes(dataFileName), catalogueBytes(run.m));
        QCOMPARE(readBytes(backupFileName), file);
        QCOMPARE(run.file.startQuestion(), StartQuestion::None);
        QCOMPARE(run.file.save(run.m).status, SaveOutcome::Saved);
    }

    // Another save that holds the save lock all the time this one waits:
    // nothing is written, and the next save, once it has let go, goes on.
    void busy()
    {
        const QByteArray before = fixtures::dataFileBytes(fixtures::twoBooks());
        writeBytes(dataFileName, before);
        Run run;
        fixtures::setRecords(run.m, fixtures::threeBooks());
        textio::testing::saveLockWaitMs = 50;
        auto other = std::make_unique<textio::SaveLock>(dataFileName, 0);
        QVERIFY(!other->busy());
        QCOMPARE(run.file.save(run.m).status, SaveOutcome::Busy);
        QCOMPARE(readBytes(dataFileName), before);
        other.reset();
        QCOMPARE(run.file.save(run.m).status, SaveOutcome::Saved);
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(fixtures::threeBooks()));
    }

    // A failed write leaves the file and what this run knows of it alone:
    // the next save neither asks nor loses the backup of the old file.
    void failedWrite()
    {
        const QByteArray before = fixtures::dataFileBytes(fixtures::twoBooks());
        writeBytes(dataFileName, before);
        Run run;
        fixtures::setRecords(run.m, fixtures::threeBooks());
        textio::testing::failStep = [](textio::WriteStep step) { return step == textio::WriteStep::Sync ? EIO : 0; };
        const SaveOutcome failed = run.file.save(run.m);
        textio::testing::failStep = nullptr;
        QCOMPARE(failed.status, SaveOutcome::Failed);
        QCOMPARE(failed.result.step, textio::WriteStep::Sync);
        QCOMPARE(failed.result.errnum, EIO);
        QCOMPARE(readBytes(dataFileName), before);
        QCOMPARE(run.file.save(run.m).status, SaveOutcome::Saved);
        QCOMPARE(readBytes(backupFileName), before);
    }

    // A rewrite in place cut short leaves the file damaged: the next save
    // asks nothing about the program's own doing, and keeps the backup of
    // the last whole catalogue instead of the damaged file.
    void damagedInPlace()
    {
        const QByteArray before = fixtures::dataFileBytes(fixtures::twoBooks());
        writeBytes(dataFileName, before);
        // A second name makes every save rewrite the file in place.
        QVERIFY(::link("buchkart.dat", "zweiter-name.dat") == 0);
        Run run;
        fixtures::setRecords(run.m, fixtures::threeBooks());
        textio::testing::failStep = [](textio::WriteStep step) { return step == textio::WriteStep::Write ? EIO : 0; };
        const SaveOutcome failed = run.file.save(run.m);
        const SaveOutcome again = run.file.save(run.m);
        textio::testing::failStep = nullptr;
        QCOMPARE(failed.status, SaveOutcome::Failed);
        QVERIFY(failed.result.inPlace && failed.result.damaged);
        QCOMPARE(again.status, SaveOutcome::Failed);
        QVERIFY(again.result.backupKept);
        QVERIFY(run.file.damaged());
        const QByteArray damaged = readBytes(dataFileName);
        QVERIFY(damaged != before && damaged != catalogueBytes(run.m));
        QCOMPARE(readBytes(backupFileName), before);

        QCOMPARE(run.file.save(run.m).status, SaveOutcome::Saved);
        QVERIFY(!run.file.damaged());
        QCOMPARE(readBytes(dataFileName), catalogueBytes(run.m));
        QCOMPARE(readBytes(backupFileName), before);
    }

    void lock_data()
    {
        QTest::addColumn<QString>("before"); // "none", "held" by a running program, or a "file" left
        QTest::addColumn<QByteArray>("left"); // the file's bytes
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QString>("host");
        QTest::newRow("none") << u"none"_qs << QByteArray() << true << false << QString();
        QTest::newRow("held by a running program") << u"held"_qs << QByteArray() << false << true << QString();
        QTest::newRow("empty") << u"file"_qs << QByteArray() << true << false << QString();
        QTest::newRow("no lock text") << u"file"_qs << QByteArray("Einkaufsliste\n") << true << false << QString();
        QTest::newRow("another computer") << u"file"_qs << QByteArray("4711\nbibliothek\nausleihe-pc\n") << true
                                          << false << u"ausleihe-pc"_qs;
    }
    // The lock the start takes: one left by no running program is taken
    // over, one from another computer with its name; one a running program
    // holds stays its own.
    void lock()
    {
        QFETCH(QString, before);
        QFETCH(QByteArray, left);
        QFETCH(bool, taken);
        QFETCH(bool, elsewhere);
        QFETCH(QString, host);
        QLockFile other(lockFileName);
        if (before == u"held")
            QVERIFY(other.tryLock(0));
        else if (before == u"file")
            writeBytes(lockFileName, left);
        Run run;
        QCOMPARE(run.file.locked(), taken);
        QCOMPARE(run.found.openElsewhere, elsewhere);
        QCOMPARE(run.found.lockHost, host);
        QCOMPARE(run.found.lockIsFolder, false);
        if (taken)
            QCOMPARE(readBytes(lockFileName).split('\n').value(2), QSysInfo::machineHostName().toUtf8());
    }

    void lockAsPrivateAsTheCatalogue_data()
    {
        QTest::addColumn<int>("catalogueMode");
        QTest::addColumn<int>("others"); // the lock file's bits for group and others
        QTest::newRow("0600") << 0600 << 0;
        QTest::newRow("0640") << 0640 << 040;
        QTest::newRow("0644") << 0644 << 044;
    }
    // The lock file beside the catalogue is no more open to others than it.
    void lockAsPrivateAsTheCatalogue()
    {
        QFETCH(int, catalogueMode);
        QFETCH(int, others);
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
        QVERIFY(::chmod("buchkart.dat", mode_t(catalogueMode)) == 0);
        const mode_t mask = ::umask(022);
        Run run;
        ::umask(mask);
        QVERIFY(run.file.locked());
        struct stat st {};
        QCOMPARE(::lstat("buchkart.dat.lock", &st), 0);
        QCOMPARE(int(st.st_mode & 077), others);
    }

    void recovered_data()
    {
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("file as it was") << false;
        QTest::newRow("file changed since") << true;
    }
    // Work restored from a recovery copy began from the file the copy
    // names: a file changed since is not replaced without asking.
    void recovered()
    {
        QFETCH(bool, changedSince);
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::twoBooks()));
        {
            Run crashed;
            fixtures::setRecords(crashed.m, fixtures::threeBooks());
            Row fields;
            fields[Autor] = u"Getippt"_qs;
            QVERIFY(crashed.file.writeRecovery(crashed.m, 0, fields));
        }
        if (changedSince) {
            QTest::qWait(10); // a later modification time than the copy names
            writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::numberedRecords(2)));
        }
        Run run;
        const RecoveryFile copy = run.file.readRecovery();
        QCOMPARE(copy.status, textio::ReadStatus::Ok);
        QVERIFY(!copy.malformed);
        QCOMPARE(copy.state.fields[Autor], u"Getippt"_qs);
        run.file.restore(run.m, copy.state);
        QCOMPARE(catalogueBytes(run.m), fixtures::dataFileBytes(fixtures::threeBooks()));
        QCOMPARE(run.file.save(run.m).status, changedSince ? SaveOutcome::ChangedElsewhere : SaveOutcome::Saved);
        QVERIFY(run.file.removeRecovery());
        QVERIFY(!QFile::exists(recoveryFileName));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueFile)
#include "tst_cataloguefile.moc"
