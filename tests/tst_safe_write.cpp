// Writing a file by name as every save, export and report does: through
// links to the file they name, never over a file that is no plain file,
// with the file's mode kept and the replaced file as the backup, and two
// writes at once each replacing the file whole.

#include "catalogue/datafile.h"
#include "exchange/export.h"
#include "reports/booknumbers.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "textio/oserror.h"
#include "textio/posixfile.h"
#include "textio/savelock.h"
#include "textio/readfile.h"
#include "textio/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The faults a test injects into the steps of a write: step -> errno.
QHash<int, int> injectedFaults;
int injectedFault(textio::WriteStep step)
{
    return injectedFaults.value(int(step));
}

ino_t inodeOf(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

// An access ACL as the kernel stores it: mode 0640 with user 4711 allowed
// to read and write.
QByteArray aclBytes()
{
    QByteArray out;
    const auto u32 = [&out](quint32 v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    const auto entry = [&out, &u32](quint16 tag, quint16 perm, quint32 id) {
        out.append(reinterpret_cast<const char *>(&tag), 2);
        out.append(reinterpret_cast<const char *>(&perm), 2);
        u32(id);
    };
    u32(2);                      // version
    entry(0x01, 6, 0xffffffffu); // owner rw
    entry(0x02, 6, 4711);        // user 4711 rw
    entry(0x04, 4, 0xffffffffu); // group r
    entry(0x10, 6, 0xffffffffu); // mask rw
    entry(0x20, 0, 0xffffffffu); // others nothing
    return out;
}

QByteArray attribute(const QString &file, const char *name)
{
    char buffer[4096];
    const ssize_t n = ::getxattr(QFile::encodeName(file).constData(), name, buffer, sizeof buffer);
    return n < 0 ? QByteArray("<none>") : QByteArray(buffer, int(n));
}

gid_t groupOf(const QString &file)
{
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// Writes one of the files the program makes beside the catalogue, as the
// program does: the export, a report, or a save that keeps the backup.
textio::WriteResult writeBeside(const QString &file)
{
    auto m = std::make_unique<catalogue::Catalogue>();
    fixtures::fillNumbered(*m, 3);
    if (file == catalogue::exportFileName)
        return exchange::exportFile(*m);
    if (file == catalogue::numberListFileName)
        return reports::writeNumberList(*m);
    if (file == catalogue::gapListFileName)
        return reports::writeGapList(*m);
    return catalogue::saveCatalogueFile(*m);
}

// What a temporary file was like when its bytes were in it.
struct stat seenTemp;
void lookAtTemp(const QString &temp)
{
    ::lstat(QFile::encodeName(temp).constData(), &seenTemp);
}

// A group for the catalogue other than the user's own where this user may
// give it (root may give any), else the user's own.
gid_t catalogueGroup()
{
    return ::geteuid() == 0 ? gid_t(65534) : ::getegid();
}

} // namespace

class TestSafeWrite : public fixtures::FolderTest {
    Q_OBJECT

private slots:
    void cleanup()
    {
        textio::testing::beforeSync = nullptr;
        textio::testing::namedTemporaries = false;
        textio::testing::failStep = nullptr;
        textio::testing::noReservation = false;
        injectedFaults.clear();
        FolderTest::cleanup();
    }

    // The replaced file becomes the backup; the first write has none to keep.
    void replacesAndKeepsBackup()
    {
        QVERIFY(textio::writeFileAtomic(name, oldBytes, backup));
        QCOMPARE(faults::entries(m_folder->path()), QStringList{name});
        QVERIFY(::chmod("buchkart.dat", 0640) == 0);
        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(readBytes(backup), oldBytes);
        QCOMPARE(modeOf(name), mode_t(0640));
        QCOMPARE(faults::entries(m_folder->path()), (QStringList{backup, name}));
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

    // A link's target is read whole, however long, up to the longest the
    // system takes; where there is no link, the system's reason.
    void linkTargetReadWhole_data()
    {
        QTest::addColumn<int>("length"); // of the target, 0 for no link
        QTest::addColumn<bool>("plainFile"); // at the name, else nothing
        QTest::addColumn<int>("errnum");
        for (int length : {1, 255, 256, 257, 1000, 4095})
            QTest::addRow("target of %d bytes", length) << length << false << 0;
        QTest::newRow("plain file") << 0 << true << EINVAL;
        QTest::newRow("nothing") << 0 << false << ENOENT;
    }
    void linkTargetReadWhole()
    {
        QFETCH(int, length);
        QFETCH(bool, plainFile);
        QFETCH(int, errnum);
        // Any bytes but a NUL, a slash among them, and one not UTF-8.
        QByteArray target(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            target[i] = "ab/\xfc-"[i % 5];
        if (length > 0)
            QVERIFY(::symlink(target.constData(), "verweis") == 0);
        if (plainFile)
            writeBytes(QStringLiteral("verweis"), oldBytes);
        QByteArray read = "vorher";
        errno = 0;
        QCOMPARE(textio::readLink("verweis", &read), errnum == 0);
        if (errnum == 0) {
            QCOMPARE(read.size(), qsizetype(length));
            QCOMPARE(read, target);
        } else {
            QCOMPARE(errno, errnum);
            QCOMPARE(read, QByteArray("vorher"));
        }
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
        QCOMPARE(faults::entries(m_folder->path()), (QStringList{QStringLiteral("a"), backup, name, QStringLiteral("echt")}));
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
        const QStringList before = faults::entries(m_folder->path());

        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(!r);
        QCOMPARE(r.step, step);
        QCOMPARE(r.errnum, errnum);
        QCOMPARE(r.path, QDir(m_folder->path()).filePath(path));
        QCOMPARE(faults::entries(m_folder->path()), before);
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
        QCOMPARE(faults::entries(m_folder->path()), (QStringList{backup, name}));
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
        QCOMPARE(faults::entries(m_folder->path()), (QStringList{name, running, alien}));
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

    // A save killed while keeping its backup leaves the catalogue a second
    // name: the backup's temporary name, or the backup's own. The next write
    // still replaces the file (a rewrite, killed in turn, would leave it
    // half written), keeps the old bytes as the backup, and leaves nothing
    // else behind.
    void secondNameLeftByKilledSave_data()
    {
        QTest::addColumn<QString>("secondName");
        QTest::newRow("the backup's temporary name") << QStringLiteral("buchkart.bak.aB3dE9.tmp");
        QTest::newRow("the backup's name") << QStringLiteral("buchkart.bak");
    }
    void secondNameLeftByKilledSave()
    {
        QFETCH(QString, secondName);
        writeBytes(name, oldBytes);
        if (secondName != backup)
            writeBytes(backup, "aelter"); // the backup of the save before
        QVERIFY(::link("buchkart.dat", QFile::encodeName(secondName).constData()) == 0);
        const ino_t inode = inodeOf(name);

        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QVERIFY(!r.inPlace);
        QVERIFY(inodeOf(name) != inode);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(readBytes(backup), oldBytes);
        QCOMPARE(faults::entries(m_folder->path()), (QStringList{backup, name}));
    }

    // Once the new file has taken the old one's place, the write has
    // succeeded: a folder that cannot be synced is no failure, and only
    // a real fault of the sync is told (the file system that cannot sync
    // folders at all answers EINVAL or ENOTSUP).
    void folderSyncAfterRename_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<int>("told");
        QTest::newRow("EINVAL") << EINVAL << 0;
        QTest::newRow("ENOTSUP") << ENOTSUP << 0;
        QTest::newRow("EIO") << EIO << EIO;
        QTest::newRow("ENOSPC") << ENOSPC << ENOSPC;
    }
    void folderSyncAfterRename()
    {
        QFETCH(int, errnum);
        QFETCH(int, told);
        writeBytes(name, oldBytes);
        injectedFaults[int(textio::WriteStep::FolderSync)] = errnum;
        textio::testing::failStep = injectedFault;
        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QCOMPARE(r.folderSyncErrnum, told);
        QCOMPARE(r.folderPath, told ? QDir::currentPath() : QString());
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(readBytes(backup), oldBytes);
        QCOMPARE(r.written, textio::fileState(name));
    }

    // A backup that cannot be kept does not stop the write; the result
    // says why, and where.
    void backupThatCannotBeKept_data()
    {
        QTest::addColumn<bool>("folderAtBackup");
        QTest::addColumn<int>("errnum");
        QTest::newRow("buchkart.bak is a folder") << true << EISDIR;
        QTest::newRow("disk fault making the copy") << false << EIO;
    }
    void backupThatCannotBeKept()
    {
        QFETCH(bool, folderAtBackup);
        QFETCH(int, errnum);
        writeBytes(name, oldBytes);
        if (folderAtBackup)
            QVERIFY(QDir().mkdir(backup));
        else
            injectedFaults[int(textio::WriteStep::Backup)] = errnum;
        textio::testing::failStep = injectedFault;
        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QVERIFY(!r.backupKept);
        QCOMPARE(r.backupErrnum, errnum);
        QCOMPARE(r.backupPath, QDir(m_folder->path()).filePath(backup));
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(QFileInfo(backup).isDir(), folderAtBackup);
        QCOMPARE(faults::entries(m_folder->path()), folderAtBackup ? (QStringList{backup, name}) : QStringList{name});
    }

    // The folder takes no new file: the file is rewritten. A full disk is
    // found before a byte is written, also where no room can be reserved;
    // a fault half-way says that the file is damaged; a failed sync that
    // the new text is there, not yet known to be on the disk.
    void rewriteInPlace_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("holdsNew");
        QTest::newRow("full disk, no reservation") << true << int(textio::WriteStep::Done) << ENOSPC << false << false;
        QTest::newRow("write fails half-way") << false << int(textio::WriteStep::Write) << EIO << true << false;
        QTest::newRow("sync fails") << false << int(textio::WriteStep::Sync) << EIO << false << true;
        QTest::newRow("nothing fails") << false << int(textio::WriteStep::Done) << 0 << false << true;
    }
    void rewriteInPlace()
    {
        QFETCH(bool, fullDisk);
        QFETCH(int, step);
        QFETCH(int, errnum);
        QFETCH(bool, damaged);
        QFETCH(bool, holdsNew);
        std::unique_ptr<faults::Tmpfs> small;
        if (fullDisk) {
            QVERIFY(QDir().mkdir(QStringLiteral("klein")));
            small = std::make_unique<faults::Tmpfs>(m_folder->filePath(QStringLiteral("klein")), "size=64k");
            if (!small->ok())
                QSKIP(qPrintable(small->failure));
            QVERIFY(QDir::setCurrent(m_folder->filePath(QStringLiteral("klein"))));
        }
        const QByteArray longer = newBytes.repeated(400); // 20 KB, in 4 KB blocks
        writeBytes(name, oldBytes);
        if (fullDisk)
            QVERIFY(faults::fillDisk(QStringLiteral("fueller")));
        const ino_t inode = inodeOf(name);
        injectedFaults[int(textio::WriteStep::Create)] = EACCES; // no new file in the folder
        if (step != int(textio::WriteStep::Done))
            injectedFaults[step] = errnum;
        textio::testing::failStep = injectedFault;
        textio::testing::noReservation = true;

        const textio::WriteResult r = textio::writeFileAtomic(name, longer, backup);
        QCOMPARE(bool(r), errnum == 0);
        QVERIFY(r.inPlace);
        QCOMPARE(r.errnum, errnum);
        QCOMPARE(r.damaged, damaged);
        QCOMPARE(inodeOf(name), inode);
        if (holdsNew)
            QCOMPARE(readBytes(name), longer);
        else if (!damaged)
            QCOMPARE(readBytes(name), oldBytes);
        else
            QVERIFY(readBytes(name) != oldBytes && readBytes(name) != longer);
        if (holdsNew)
            QCOMPARE(r.written, textio::fileState(name));
        QVERIFY(!QFileInfo::exists(backup)); // the folder took none
        QDir::setCurrent(m_folder->path());
    }

    // The folder takes no new file: the backup there is rewritten in place
    // first, so that it holds the catalogue as it was before this write.
    // Only a plain file of one name is rewritten, never through a link;
    // where none can be, the result says so, and whether the file at the
    // backup's name is an older one.
    void backupRewrittenWhereNoNewFile_data()
    {
        QTest::addColumn<QString>("there"); // what lies at the backup's name
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("errnum");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QByteArray>("backupBytes");
        QTest::newRow("no backup yet") << "none" << false << 0 << false << QByteArray();
        QTest::newRow("a backup of an earlier save") << "file" << true << 0 << false << oldBytes;
        QTest::newRow("a backup with a second name") << "hard link" << false << EMLINK << true << QByteArray("alt");
        QTest::newRow("the catalogue's second name, left by a save cut short")
            << "catalogue" << false << EMLINK << false << newBytes;
        QTest::newRow("a link") << "link" << false << int(textio::notARegularFile) << false << QByteArray("ziel");
        QTest::newRow("a folder") << "folder" << false << EISDIR << false << QByteArray();
    }
    void backupRewrittenWhereNoNewFile()
    {
        QFETCH(QString, there);
        QFETCH(bool, kept);
        QFETCH(int, errnum);
        QFETCH(bool, stale);
        QFETCH(QByteArray, backupBytes);
        writeBytes(name, oldBytes);
        if (there == u"file") {
            writeBytes(backup, "alt");
        } else if (there == u"hard link") {
            writeBytes(QStringLiteral("andere.txt"), "alt");
            QVERIFY(::link("andere.txt", "buchkart.bak") == 0);
        } else if (there == u"catalogue") {
            QVERIFY(::link("buchkart.dat", "buchkart.bak") == 0);
        } else if (there == u"link") {
            writeBytes(QStringLiteral("ziel.txt"), "ziel");
            QVERIFY(QFile::link(QStringLiteral("ziel.txt"), backup));
        } else if (there == u"folder") {
            QVERIFY(QDir().mkdir(backup));
        }
        injectedFaults[int(textio::WriteStep::Create)] = EACCES; // no new file in the folder
        textio::testing::failStep = injectedFault;

        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QVERIFY(r.inPlace);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(r.backupKept, kept);
        QCOMPARE(r.backupErrnum, errnum);
        QCOMPARE(r.backupStale, stale);
        QCOMPARE(r.backupPath, errnum ? QDir(m_folder->path()).filePath(backup) : QString());
        if (there == u"link") {
            QCOMPARE(linkTarget(backup), QStringLiteral("ziel.txt"));
            QCOMPARE(readBytes(QStringLiteral("ziel.txt")), backupBytes);
        } else if (there == u"folder") {
            QVERIFY(QFileInfo(backup).isDir());
        } else if (there == u"none") {
            QVERIFY(!QFileInfo::exists(backup));
        } else {
            QCOMPARE(readBytes(backup), backupBytes);
        }
        if (there == u"hard link")
            QCOMPARE(readBytes(QStringLiteral("andere.txt")), QByteArray("alt"));
    }

    // Every file made beside the catalogue is no more open to others than
    // the catalogue: a new one gets the mode new files get, narrowed to the
    // catalogue's bits; one that is there keeps its mode only where that is
    // not more open. Each takes the catalogue's group.
    void besideTheCatalogue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("catalogueMode");
        QTest::addColumn<int>("existingMode"); // -1: no such file yet
        QTest::addColumn<int>("mode");
        for (const QString &file : {catalogue::exportFileName, catalogue::numberListFileName,
                                    catalogue::gapListFileName}) {
            QTest::addRow("%s, new, beside a 0600 catalogue", qPrintable(file)) << file << 0600 << -1 << 0600;
            QTest::addRow("%s, new, beside a 0640 catalogue", qPrintable(file)) << file << 0640 << -1 << 0640;
            QTest::addRow("%s, a 0666 one beside a 0600 catalogue", qPrintable(file)) << file << 0600 << 0666 << 0600;
        }
        QTest::newRow("buchkart.txt, a 0600 one beside a 0644 catalogue")
            << catalogue::exportFileName << 0644 << 0600 << 0600;
        QTest::newRow("buchkart.txt, a 0444 catalogue: still the user's to write")
            << catalogue::exportFileName << 0444 << -1 << 0644;
        QTest::newRow("buchkart.bak of 0644, rewritten beside a 0600 catalogue")
            << catalogue::backupFileName << 0600 << 0644 << 0600;
    }
    void besideTheCatalogue()
    {
        QFETCH(QString, file);
        QFETCH(int, catalogueMode);
        QFETCH(int, existingMode);
        QFETCH(int, mode);
        const mode_t mask = ::umask(022);
        writeBytes(catalogue::dataFileName, oldBytes);
        QVERIFY(::chmod("buchkart.dat", mode_t(catalogueMode)) == 0);
        if (::geteuid() == 0)
            QVERIFY(::chown("buchkart.dat", uid_t(-1), catalogueGroup()) == 0);
        if (existingMode >= 0) {
            writeBytes(file, "alt");
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(existingMode)) == 0);
        }
        if (file == catalogue::backupFileName) {
            // The folder takes no new file: the backup is rewritten.
            injectedFaults[int(textio::WriteStep::Create)] = EACCES;
            textio::testing::failStep = injectedFault;
        }
        const textio::WriteResult r = writeBeside(file);
        ::umask(mask);
        QVERIFY(r);
        if (file == catalogue::backupFileName)
            QCOMPARE(readBytes(file), oldBytes);
        QCOMPARE(modeOf(file), mode_t(mode));
        QCOMPARE(groupOf(file), catalogueGroup());
    }

    // A link at the name of the export or a report is not followed: the
    // file takes the link's place, and the file the link names keeps its
    // bytes. Where the folder takes no new file, nothing is written.
    void linkBesideTheCatalogue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("folderTakesFiles");
        for (const QString &file : {catalogue::exportFileName, catalogue::numberListFileName,
                                    catalogue::gapListFileName}) {
            QTest::addRow("%s", qPrintable(file)) << file << true;
            QTest::addRow("%s, the folder takes no new file", qPrintable(file)) << file << false;
        }
    }
    void linkBesideTheCatalogue()
    {
        QFETCH(QString, file);
        QFETCH(bool, folderTakesFiles);
        writeBytes(catalogue::dataFileName, oldBytes);
        QVERIFY(::chmod("buchkart.dat", 0600) == 0);
        writeBytes(QStringLiteral("ziel.txt"), "ziel");
        QVERIFY(::chmod("ziel.txt", 0644) == 0);
        QVERIFY(QFile::link(QStringLiteral("ziel.txt"), file));
        if (!folderTakesFiles) {
            injectedFaults[int(textio::WriteStep::Create)] = EACCES;
            textio::testing::failStep = injectedFault;
        }
        const textio::WriteResult r = writeBeside(file);
        QCOMPARE(bool(r), folderTakesFiles);
        QCOMPARE(readBytes(QStringLiteral("ziel.txt")), QByteArray("ziel"));
        QCOMPARE(modeOf(QStringLiteral("ziel.txt")), mode_t(0644));
        QCOMPARE(QFileInfo(file).isSymLink(), !folderTakesFiles);
        if (folderTakesFiles) {
            QCOMPARE(modeOf(file), mode_t(0600));
            // What the same write gives in a folder without the link.
            const QByteArray written = readBytes(file);
            QTemporaryDir plain;
            QVERIFY(QDir::setCurrent(plain.path()));
            textio::testing::failStep = nullptr;
            QVERIFY(writeBeside(file));
            QCOMPARE(written, readBytes(file));
        }
    }

    // A temporary file is that private from the start, before the text is
    // in it.
    void temporariesAsPrivate_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("named"); // made with a name from the start
        for (const QString &file : {catalogue::exportFileName, catalogue::numberListFileName,
                                    catalogue::gapListFileName, catalogue::dataFileName}) {
            QTest::addRow("%s", qPrintable(file)) << file << false;
            QTest::addRow("%s, named temporary file", qPrintable(file)) << file << true;
        }
    }
    void temporariesAsPrivate()
    {
        QFETCH(QString, file);
        QFETCH(bool, named);
        const mode_t mask = ::umask(022);
        writeBytes(catalogue::dataFileName, oldBytes);
        QVERIFY(::chmod("buchkart.dat", 0600) == 0);
        if (::geteuid() == 0)
            QVERIFY(::chown("buchkart.dat", uid_t(-1), catalogueGroup()) == 0);
        textio::testing::namedTemporaries = named;
        textio::testing::beforeSync = lookAtTemp;
        seenTemp = {};
        const textio::WriteResult r = writeBeside(file);
        ::umask(mask);
        QVERIFY(r);
        QVERIFY(S_ISREG(seenTemp.st_mode));
        QCOMPARE(seenTemp.st_mode & 07777, mode_t(0600));
        QCOMPARE(seenTemp.st_gid, catalogueGroup());
    }

    // The new file gets the ACL and the other extended attributes of the
    // old one before it takes its place.
    void attributesKept()
    {
        writeBytes(name, oldBytes);
        QVERIFY(::chmod("buchkart.dat", 0640) == 0);
        const QByteArray acl = aclBytes();
        if (::setxattr("buchkart.dat", "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            QSKIP("this file system keeps no ACL");
        QVERIFY(::setxattr("buchkart.dat", "user.bibliothek.notiz", "Regal 3", 7, 0) == 0);
        const ino_t inode = inodeOf(name);
        const mode_t mode = modeOf(name);

        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QVERIFY(!r.inPlace);
        QVERIFY(inodeOf(name) != inode);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(attribute(name, "system.posix_acl_access"), acl);
        QCOMPARE(attribute(name, "user.bibliothek.notiz"), QByteArray("Regal 3"));
        QCOMPARE(modeOf(name), mode);
        QCOMPARE(readBytes(backup), oldBytes);
    }

    // Where the new file could not be the old one's heir, or the file has
    // another name, the file is rewritten after the backup: every name sees
    // the new text, and the backup is a copy of the old one.
    void rewrittenWhereReplacingLoses_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::addColumn<int>("attributeFault");
        QTest::newRow("second hard link") << true << 0;
        QTest::newRow("owner cannot be given") << false << EPERM;
        QTest::newRow("attribute not supported there") << false << ENOTSUP;
    }
    void rewrittenWhereReplacingLoses()
    {
        QFETCH(bool, secondName);
        QFETCH(int, attributeFault);
        writeBytes(name, oldBytes);
        if (secondName)
            QVERIFY(::link("buchkart.dat", "zweitname.dat") == 0);
        injectedFaults[int(textio::WriteStep::Attributes)] = attributeFault;
        textio::testing::failStep = injectedFault;
        const ino_t inode = inodeOf(name);

        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QVERIFY(r.inPlace);
        QVERIFY(r.backupKept);
        QCOMPARE(inodeOf(name), inode);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(readBytes(backup), oldBytes);
        QVERIFY(inodeOf(backup) != inode);
        if (secondName)
            QCOMPARE(readBytes(QStringLiteral("zweitname.dat")), newBytes);
        QCOMPARE(r.written, textio::fileState(name));
        QCOMPARE(faults::entries(m_folder->path()),
                 secondName ? (QStringList{backup, name, QStringLiteral("zweitname.dat")}) : (QStringList{backup, name}));
    }

    // A working folder whose name is no valid text in any encoding is
    // written by the names of its files, not by a path made of text.
    void folderNameOfAnyBytes()
    {
        const QByteArray folder = "Vereinsb\xfc" "cher\xff";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::chdir(folder.constData()) == 0);
        writeBytes(name, oldBytes);
        const textio::WriteResult r = textio::writeFileAtomic(name, newBytes, backup);
        QVERIFY(r);
        QCOMPARE(readBytes(name), newBytes);
        QCOMPARE(readBytes(backup), oldBytes);
        // Taken away by its bytes: the temporary folder's removal goes by text.
        QVERIFY(::unlink("buchkart.dat") == 0 && ::unlink("buchkart.bak") == 0);
        QVERIFY(QDir::setCurrent(m_folder->path()));
        QVERIFY(::rmdir(folder.constData()) == 0);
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
        QTest::newRow("EINVAL") << EINVAL << QStringLiteral("Das Dateisystem lässt diesen Vorgang nicht zu");
        QTest::newRow("unknown") << 4711 << QStringLiteral("Unbekannter Systemfehler (Nummer 4711)");
    }
    void reasons()
    {
        QFETCH(int, errnum);
        QFETCH(QString, reason);
        QCOMPARE(textio::systemReason(errnum), reason);
    }

    // Every errno the calls behind reading, saving and the catalogue folder
    // are documented to give (their manual pages, less the ones only a
    // programming error causes) has German words, never the number alone
    // nor the C library's text, which is English under the C locale.
    void everyReasonMetIsGerman_data()
    {
        QTest::addColumn<QList<int>>("errnums");
        QTest::newRow("open") << QList<int>{EACCES, EBUSY, EDQUOT, EEXIST, EFBIG, EINTR, EINVAL, EISDIR,
                                            ELOOP, EMFILE, ENAMETOOLONG, ENFILE, ENODEV, ENOENT, ENOMEM,
                                            ENOSPC, ENOTDIR, ENXIO, EOPNOTSUPP, EOVERFLOW, EPERM, EROFS,
                                            ETXTBSY, EWOULDBLOCK};
        QTest::newRow("read, write, fsync") << QList<int>{EAGAIN, EBADF, EINTR, EINVAL, EIO, EISDIR, EDQUOT,
                                                          EFBIG, ENOSPC, EPERM, EPIPE, EROFS};
        QTest::newRow("rename, link, mkdir") << QList<int>{EACCES, EBUSY, EDQUOT, EINVAL, EISDIR, ELOOP, EMLINK,
                                                           ENAMETOOLONG, ENOENT, ENOMEM, ENOSPC, ENOTDIR,
                                                           ENOTEMPTY, EEXIST, EPERM, EROFS, EXDEV, EIO};
        QTest::newRow("flock, fallocate, fstatvfs")
            << QList<int>{EBADF, EINTR, EINVAL, ENOLCK, EWOULDBLOCK, EFBIG, EIO, ENODEV, ENOSPC, ENOSYS,
                          EOPNOTSUPP, EPERM, ESPIPE, ETXTBSY, EOVERFLOW, ELOOP, ENAMETOOLONG, ENOENT, ENOTDIR};
        QTest::newRow("xattr, chown") << QList<int>{EDQUOT, EEXIST, ENODATA, ENOSPC, ENOTSUP, EPERM, ERANGE,
                                                    E2BIG, EACCES, EBADF, EINVAL, EIO, EROFS};
        QTest::newRow("network and FUSE") << QList<int>{ESTALE, ETIMEDOUT, ENOTCONN, ECONNREFUSED, EHOSTDOWN,
                                                        EHOSTUNREACH, ENETUNREACH, ECANCELED};
    }
    void everyReasonMetIsGerman()
    {
        QFETCH(QList<int>, errnums);
        const QString unknown = textio::systemReason(4711).section(u'(', 0, 0);
        for (int errnum : errnums) {
            const QString reason = textio::systemReason(errnum);
            QVERIFY2(!reason.startsWith(unknown), qPrintable(QString::number(errnum)));
            QVERIFY2(reason != QString::fromLocal8Bit(std::strerror(errnum)), qPrintable(reason));
            QVERIFY2(reason.at(0).isUpper(), qPrintable(reason));
        }
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safe_write.moc"
