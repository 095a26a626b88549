// Writing a file by name as every save, export and report does: through
// links to the file they name, never over a file that is no plain file,
// with the file's mode kept and the replaced file as the backup, and two
// writes at once each replacing the file whole.

#include "support/faults.h"
#include "support/fixtures.h"
#include "textio/oserror.h"
#include "textio/savelock.h"
#include "textio/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using fixtures::readBytes;
using fixtures::writeBytes;

Q_DECLARE_METATYPE(textio::WriteStep)

namespace {

const QString name = QStringLiteral("buchkart.dat");
const QString backup = QStringLiteral("buchkart.bak");
const QByteArray oldBytes = "Brandner, Hedwig\r\nDie M\xfchle\r\nA-001\r\n1987\r\nS\r\n";
const QByteArray newBytes = "Okonkwo, Lisa\r\nSternenstaub\r\nA-002\r\n2004\r\nT\r\n";

QString linkTarget(const QString &link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

mode_t modeOf(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// One write held just before its sync, for a test to run another meanwhile.
QSemaphore heldReached, heldRelease;
QString heldTemp;
void holdFirstSync(const QString &temp)
{
    textio::testing::beforeSync = nullptr; // only the first write waits
    heldTemp = temp;
    heldReached.release();
    heldRelease.acquire();
}

} // namespace

class TestSafeWrite : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp;

private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        QVERIFY(QDir::setCurrent(tmp->path()));
    }
    void cleanup()
    {
        textio::testing::beforeSync = nullptr;
        textio::testing::namedTemporaries = false;
        QDir::setCurrent(QDir::rootPath());
    }

    // The replaced file becomes the backup; the first write has none to keep.
    void replacesAndKeepsBackup()
    {
        QVERIFY(textio::writeFileAtomic(name, oldBytes, backup));
        QCOMPARE(faults::entries(tmp->path()), QStringList{name});
        QVERIFY(::chmod("buchkart.dat", 0640) == 0);
        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(readBytes(backup), oldBytes);
        QCOMPARE(modeOf(name), mode_t(0640));
        QCOMPARE(faults::entries(tmp->path()), (QStringList{backup, name}));
        // What the write reports having left is what is there.
        QCOMPARE(r.written, textio::fileState(name));
        // One generation only.
        QVERIFY(textio::writeFileAtomic(name, "dritte\r\n", backup));
        QCOMPARE(readBytes(backup), newBytes);
    }

    // What a write reports having left is what a later look at the file
    // finds, whatever its size (the file is looked at in pieces); and a
    // change of one byte is seen even where size and time were put back.
    void writtenStateIsFoundAgain_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 65535, 65536, 65537, 200000})
            QTest::addRow("%d bytes", size) << size;
    }
    void writtenStateIsFoundAgain()
    {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char('A' + i % 23);
        const textio::WriteResult r = textio::writeFileAtomic(name, bytes);
        QVERIFY(r);
        QCOMPARE(r.written, textio::fileState(name));
        if (size == 0)
            return;
        struct stat before;
        QVERIFY(::stat("buchkart.dat", &before) == 0);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(size - 1));
        QVERIFY(file.write("#", 1) == 1);
        file.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, "buchkart.dat", times, 0) == 0);
        const textio::FileState now = textio::fileState(name);
        QCOMPARE(now.size, r.written.size);
        QCOMPARE(now.mtimeNs, r.written.mtimeNs);
        QVERIFY(now != r.written);
    }

    // buchkart.dat -> a -> b: b gets the new bytes, both links stay links.
    void linkChainWrittenThrough()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("echt")));
        writeBytes(QStringLiteral("echt/b"), oldBytes);
        QVERIFY(::symlink("echt/b", "a") == 0);
        QVERIFY(::symlink("a", "buchkart.dat") == 0);
        QVERIFY(::chmod("echt/b", 0604) == 0);

        QVERIFY(textio::writeFileAtomic(name, newBytes, backup));
        QCOMPARE(linkTarget(name), QStringLiteral("a"));
        QCOMPARE(linkTarget(QStringLiteral("a")), QStringLiteral("echt/b"));
        QCOMPARE(readBytes(QStringLiteral("echt/b")), newBytes);
        QCOMPARE(modeOf(QStringLiteral("echt/b")), mode_t(0604));
        QCOMPARE(readBytes(backup), oldBytes);
        QCOMPARE(faults::entries(QStringLiteral("echt")), QStringList{QStringLiteral("b")});
        QCOMPARE(faults::entries(tmp->path()), (QStringList{QStringLiteral("a"), backup, name, QStringLiteral("echt")}));
    }

    void badTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<textio::WriteStep>("step");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("path"); // named in the failure, in the folder
        QTest::newRow("folder") << "folder" << textio::WriteStep::Permission << EISDIR << name;
        QTest::newRow("FIFO") << "fifo" << textio::WriteStep::Permission << textio::notARegularFile << name;
        QTest::newRow("dangling link") << "dangling" << textio::WriteStep::Resolve << ENOENT
                                       << QStringLiteral("fehlt");
        QTest::newRow("link to itself") << "self" << textio::WriteStep::Resolve << ELOOP << name;
        QTest::newRow("two links in a ring") << "ring" << textio::WriteStep::Resolve << ELOOP << name;
    }
    // Whatever stands at the name is left as it was, nothing waits, and
    // the failure says why and where.
    void badTarget()
    {
        QFETCH(QString, kind);
        QFETCH(textio::WriteStep, step);
        QFETCH(int, errnum);
        QFETCH(QString, path);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(name));
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(::mkfifo("buchkart.dat", 0644) == 0);
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(::symlink("fehlt", "buchkart.dat") == 0);
        } else if (kind == QLatin1String("self")) {
            QVERIFY(::symlink("buchkart.dat", "buchkart.dat") == 0);
        } else {
            QVERIFY(::symlink("ring", "buchkart.dat") == 0);
            QVERIFY(::symlink("buchkart.dat", "ring") == 0);
        }
        writeBytes(backup, oldBytes);
        const QStringList before = faults::entries(tmp->path());

        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(!r);
        QCOMPARE(r.step, step);
        QCOMPARE(r.errnum, errnum);
        QCOMPARE(r.path, QDir(tmp->path()).filePath(path));
        QCOMPARE(faults::entries(tmp->path()), before);
        QCOMPARE(readBytes(backup), oldBytes);
        if (kind == QLatin1String("dangling") || kind == QLatin1String("self"))
            QCOMPARE(linkTarget(name), kind == QLatin1String("self") ? name : QStringLiteral("fehlt"));

        // Reading it hangs no more than writing.
        QByteArray bytes;
        QVERIFY(textio::readFile(name, &bytes) != textio::ReadStatus::Ok);
    }

    // A write held before its sync while another writes the same file
    // whole: neither touches the other's temporary file, the file ends as
    // the bytes of the write that renamed last, whole, both say they
    // succeeded, and the backup is the file the last one replaced.
    void overlappingWrites_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed temporary files") << false;
        QTest::newRow("named from the start") << true;
    }
    void overlappingWrites()
    {
        QFETCH(bool, named);
        textio::testing::namedTemporaries = named;
        writeBytes(name, oldBytes);
        const QByteArray first(300000, 'A'), second(200000, 'B');
        textio::testing::beforeSync = holdFirstSync;
        textio::WriteResult firstResult;
        std::thread held([&] { firstResult = textio::writeFileAtomic(name, first, backup); });
        heldReached.acquire();
        // The held write's temporary file is there under a name of its own.
        QVERIFY(QFileInfo::exists(heldTemp));
        QCOMPARE(readBytes(heldTemp), first);

        const textio::WriteResult secondResult = textio::writeFileAtomic(name, second, backup);
        QVERIFY(secondResult);
        QCOMPARE(readBytes(name), second);
        QCOMPARE(readBytes(backup), oldBytes);
        QVERIFY2(QFileInfo::exists(heldTemp), "the second write removed the first one's temporary file");
        QCOMPARE(readBytes(heldTemp), first);

        heldRelease.release();
        held.join();
        QVERIFY(firstResult);
        QCOMPARE(readBytes(name), first);
        QCOMPARE(readBytes(backup), second);
        QCOMPARE(faults::entries(tmp->path()), (QStringList{backup, name}));
    }

    // A temporary file a killed write left is cleared away by the next
    // write; one a running write holds is not.
    void leftTemporaries_data()
    {
        overlappingWrites_data();
    }
    void leftTemporaries()
    {
        QFETCH(bool, named);
        textio::testing::namedTemporaries = named;
        writeBytes(name, oldBytes);
        const QString left = QStringLiteral("buchkart.dat.aB3dE9.tmp");
        const QString running = QStringLiteral("buchkart.dat.Zz0yY1.tmp");
        const QString alien = QStringLiteral("buchkart.dat.notiz.tmp"); // not a name of ours
        writeBytes(left, "halb");
        writeBytes(running, "in Arbeit");
        writeBytes(alien, "fremd");
        const int fd = ::open("buchkart.dat.Zz0yY1.tmp", O_RDONLY);
        QVERIFY(fd >= 0);
        QVERIFY(::flock(fd, LOCK_EX) == 0);

        QVERIFY(textio::writeFileAtomic(name, newBytes));
        ::close(fd);
        QCOMPARE(faults::entries(tmp->path()), (QStringList{name, running, alien}));
        QCOMPARE(readBytes(running), QByteArray("in Arbeit"));
        QCOMPARE(readBytes(name), newBytes);
        // A new file gets the mode a new file gets here, not the 0600 of a
        // temporary file.
        QVERIFY(QFile::remove(name));
        const mode_t mask = ::umask(022);
        QVERIFY(textio::writeFileAtomic(name, newBytes));
        ::umask(mask);
        QCOMPARE(modeOf(name), mode_t(0644));
    }

    void saveLockKeepsOtherSavesOut_data()
    {
        QTest::addColumn<bool>("link"); // buchkart.dat a link to echt/b, else a file
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("busy");
        QTest::newRow("the same file") << false << name << name << true;
        QTest::newRow("another file in the same folder") << false << name << backup << true;
        QTest::newRow("a file not there yet") << false << u"neu.dat"_qs << name << true;
        QTest::newRow("files in two folders") << false << name << u"anders/c"_qs << false;
        QTest::newRow("a link, and the file it names") << true << name << u"echt/b"_qs << true;
        QTest::newRow("a link and a file beside it") << true << name << backup << false;
    }
    // A save's lock holds off every other save of a file in the same folder
    // (that of the file a link names); it waits for the time given, then
    // gives up, and once let go the next save takes it at once.
    void saveLockKeepsOtherSavesOut()
    {
        QFETCH(bool, link);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, busy);
        QVERIFY(QDir().mkdir(u"echt"_qs));
        QVERIFY(QDir().mkdir(u"anders"_qs));
        writeBytes(u"echt/b"_qs, oldBytes);
        writeBytes(u"anders/c"_qs, oldBytes);
        if (link)
            QVERIFY(QFile::link(u"echt/b"_qs, name));
        else
            writeBytes(name, oldBytes);
        auto held = std::make_unique<textio::SaveLock>(first, 0);
        QVERIFY(!held->busy());
        static int told;
        told = 0;
        textio::testing::whenLockBusy = [] { ++told; };
        const textio::SaveLock waiting(second, 50);
        textio::testing::whenLockBusy = nullptr;
        QCOMPARE(waiting.busy(), busy);
        QCOMPARE(told, busy ? 1 : 0);
        if (busy) {
            held->release();
            const textio::SaveLock next(second, 0);
            QVERIFY(!next.busy());
        }
    }

    void reasons_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("reason");
        QTest::newRow("EACCES") << EACCES << QStringLiteral("Keine Berechtigung");
        QTest::newRow("EPERM") << EPERM << QStringLiteral("Keine Berechtigung");
        QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("Kein Speicherplatz auf dem Gerät");
        QTest::newRow("EROFS") << EROFS << QStringLiteral("Das Dateisystem ist nur lesbar");
        QTest::newRow("ENOENT") << ENOENT << QStringLiteral("Datei oder Verzeichnis nicht gefunden");
        QTest::newRow("EISDIR") << EISDIR << QStringLiteral("Ist ein Verzeichnis");
        QTest::newRow("ELOOP") << ELOOP << QStringLiteral("Zu viele Ebenen symbolischer Links");
        QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("Das Plattenplatz-Kontingent ist erschöpft");
        QTest::newRow("EIO") << EIO << QStringLiteral("Ein-/Ausgabefehler");
        QTest::newRow("unknown") << 4711 << QStringLiteral("Systemfehler Nr. 4711");
    }
    void reasons()
    {
        QFETCH(int, errnum);
        QFETCH(QString, reason);
        QCOMPARE(textio::systemReason(errnum), reason);
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safe_write.moc"
