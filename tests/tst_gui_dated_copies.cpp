// "Datei speichern" keeps the file it replaces as a dated copy in the folder
// "Sicherungen": over several saves on two days the copies hold, byte for
// byte, the catalogues replaced, are no more open than buchkart.dat, and the
// old ones go by the keeping rule. A link or a file at the folder's name is
// not followed: a box says no copy was kept, and the save goes on.

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "catalogue/datedcopies.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using catalogue::Jahr;
using catalogue::dataFileName;
using catalogue::datedCopiesFolderName;
using catalogue::datedCopyName;
using fixtures::readBytes;
using fixtures::writeBytes;

namespace {

QDateTime saveTime;
QDateTime now() { return saveTime; }

QStringList copies()
{
    return QDir(datedCopiesFolderName).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name);
}

mode_t modeOf(const QString &name)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestGuiDatedCopies : public GuiTest {
    Q_OBJECT
private slots:
    void init()
    {
        GuiTest::init();
        catalogue::testing::saveClock = now;
    }
    void cleanup()
    {
        catalogue::testing::saveClock = nullptr;
        GuiTest::cleanup();
    }

    // 23 saves on the first day and two on the next: each copy holds the
    // file the save replaced; of the first day only the last 20 saves' and
    // its last copy stay, all with the catalogue's mode.
    void savesOverTwoDays()
    {
        writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::threeBooks()));
        QVERIFY(::chmod("buchkart.dat", 0600) == 0);
        BoxAnswerer boxes;
        Program p;
        p.goTo(1);
        QMap<QString, QByteArray> replaced;
        const QDate first(2026, 12, 30);
        QStringList names;
        for (int save = 0; save < 25; ++save) {
            saveTime = save < 23 ? QDateTime(first, QTime(9, 0).addSecs(save * 61))
                              : QDateTime(first.addDays(1), QTime(7, save));
            const QString name = datedCopyName(saveTime);
            names << name;
            replaced[name] = readBytes(dataFileName);
            p.w.ui.adrJahr->setText(QString::number(1900 + save));
            p.w.ui.cmdSpeichern->click();
            QVERIFY(!p.w.isWindowModified());
        }
        QVERIFY(texts(boxes.seen).isEmpty());
        // Newest first: 20 by count; of the first day's older ones none is
        // the last of its day (the 23rd save is).
        QStringList kept = names.mid(5);
        QCOMPARE(copies(), kept);
        for (const QString &name : kept) {
            QCOMPARE(readBytes(datedCopiesFolderName + u'/' + name), replaced[name]);
            QCOMPARE(modeOf(datedCopiesFolderName + u'/' + name), mode_t(0600));
        }
        QCOMPARE(modeOf(datedCopiesFolderName), mode_t(0700));
        // The latest copy is the file as it was before the last save.
        QVERIFY(replaced[names.last()].contains("\r\n1923\r\n"));
        QVERIFY(readBytes(dataFileName).contains("\r\n1924\r\n"));
    }

    void notFollowed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a link to a folder") << u"link"_qs;
        QTest::newRow("a link to nothing") << u"dangling"_qs;
        QTest::newRow("a file") << u"file"_qs;
    }
    void notFollowed()
    {
        QFETCH(QString, what);
        QVERIFY(QDir().mkdir(u"anderswo"_qs));
        if (what == u"link"_qs)
            QVERIFY(QFile::link(u"anderswo"_qs, datedCopiesFolderName));
        else if (what == u"dangling"_qs)
            QVERIFY(QFile::link(u"nirgends"_qs, datedCopiesFolderName));
        else
            writeBytes(datedCopiesFolderName, "eine Notiz\r\n");
        const QByteArray before = fixtures::dataFileBytes(fixtures::threeBooks());
        writeBytes(dataFileName, before);
        saveTime = QDateTime(QDate(2027, 1, 2), QTime(10, 0));
        BoxAnswerer boxes;
        Program p;
        p.goTo(1);
        p.w.ui.adrJahr->setText(u"1999"_qs);
        p.w.ui.cmdSpeichern->click();

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.seen[0].text,
                 u"buchkart.dat wurde gespeichert, aber die ersetzte Datei wurde nicht als datierte Sicherung im "
                 u"Ordner „Sicherungen“ aufbewahrt.\nAn seiner Stelle steht kein eigener Ordner, sondern ein "
                 u"Verweis, eine Datei oder der Ordner eines anderen Benutzers; er bleibt unverändert, und ihm "
                 u"wird nicht gefolgt.\nOrt: "_qs
                     + QDir::current().absoluteFilePath(datedCopiesFolderName));
        QVERIFY(!p.w.isWindowModified());
        QVERIFY(readBytes(dataFileName).contains("\r\n1999\r\n"));
        QCOMPARE(QDir(u"anderswo"_qs).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        if (what == u"file"_qs)
            QCOMPARE(readBytes(datedCopiesFolderName), QByteArray("eine Notiz\r\n"));
        else
            QVERIFY(QFileInfo(datedCopiesFolderName).isSymLink());
        QVERIFY(!QFileInfo::exists(u"nirgends"_qs));

        // Said once, not at every save.
        p.w.ui.adrJahr->setText(u"2000"_qs);
        p.w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 1);
    }

    // The first save of a new catalogue replaces no file: no copy, no box.
    void firstSaveKeepsNothing()
    {
        BoxAnswerer boxes;
        Program p;
        p.w.ui.cmdNeu->click();
        p.w.ui.adrAutor->setText(u"Neu, Nora"_qs);
        p.w.ui.cmdSpeichern->click();
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(QFileInfo::exists(dataFileName));
        QVERIFY(!QFileInfo::exists(datedCopiesFolderName));
    }
};

QTEST_MAIN(TestGuiDatedCopies)
#include "tst_gui_dated_copies.moc"
