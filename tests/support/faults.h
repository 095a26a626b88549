#pragma once
// File faults for tests: a folder that cannot be written, a full disk, a
// file nobody may read, a step of the program's writer that fails. Some
// need root (mounting a small file system), others are meaningless as root
// (root reads and writes everything); each says why it cannot be arranged,
// so that the test can skip with a message.

#include "textio/safewrite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faults {

inline bool isRoot()
{
    return geteuid() == 0;
}

// The names in a folder, hidden ones included, sorted.
inline QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// A tmpfs mounted on a folder for the lifetime of the object. Mounting needs
// root; `failure` says why it did not work.
class Tmpfs {
public:
    Tmpfs(const QString &dir, const QByteArray &options) : m_dir(QFile::encodeName(dir))
    {
        if (!isRoot()) {
            failure = QStringLiteral("mounting a small file system needs root");
            return;
        }
        if (::mount("tmpfs", m_dir.constData(), "tmpfs", 0, options.constData()) != 0) {
            failure = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~Tmpfs()
    {
        // The caller may still stand in the folder; a lazy unmount lets go
        // of it as soon as nobody does.
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool ok() const { return m_mounted; }
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", m_dir.constData(), "tmpfs", flags, nullptr) == 0;
    }

    QString failure;

private:
    QByteArray m_dir;
    bool m_mounted = false;
};

// A folder the program cannot write into. Root writes into any folder whose
// mode forbids it, so as root the folder becomes a read-only file system.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &dir) : m_dir(dir)
    {
        if (isRoot()) {
            m_fs = new Tmpfs(dir, "size=1m,mode=0755");
            if (!m_fs->ok())
                failure = m_fs->failure;
        }
    }
    ~ReadOnlyFolder()
    {
        setReadOnly(false);
        delete m_fs;
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool ok() const { return failure.isEmpty(); }
    bool setReadOnly(bool readOnly)
    {
        if (m_fs)
            return m_fs->ok() && m_fs->setReadOnly(readOnly);
        return ::chmod(QFile::encodeName(m_dir).constData(), readOnly ? 0555 : 0755) == 0;
    }

    QString failure;

private:
    QString m_dir;
    Tmpfs *m_fs = nullptr;
};

// Fills the file system that holds `name` until no byte is left.
inline bool fillDisk(const QString &name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    // A short write is followed by one that fails with ENOSPC.
    for (;;) {
        if (::write(fd, block.constData(), size_t(block.size())) < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

// One of the two faults that keep a file from being written in `folder`: the
// folder made read-only, or its disk full (a small tmpfs of `tmpfsSize`
// mounted on it, then filled by a file "fueller"). Made in three steps, so the
// test can put its files in place between them: construct, check failure()
// (skip when not empty), arm(); disarm() takes the fault away again.
class WriteFault {
public:
    WriteFault(bool diskFull, const QString &folder, const QByteArray &tmpfsSize)
    {
        if (diskFull)
            m_small = std::make_unique<Tmpfs>(folder, tmpfsSize);
        else if (isRoot())
            m_readOnly = std::make_unique<ReadOnlyFolder>(folder);
        // A user's folder without write permission still lets a file the
        // user may write be rewritten in place: no fault for such a file.
        else
            m_failure = QStringLiteral("a folder a user may not write lets the file be rewritten in place");
    }
    QString failure() const
    {
        if (m_readOnly)
            return m_readOnly->failure;
        if (m_small)
            return m_small->ok() ? QString() : m_small->failure;
        return m_failure;
    }
    bool arm()
    {
        if (!failure().isEmpty())
            return false;
        return m_readOnly ? m_readOnly->setReadOnly(true) : fillDisk(filler());
    }
    bool disarm()
    {
        if (!failure().isEmpty())
            return false;
        return m_readOnly ? m_readOnly->setReadOnly(false) : QFile::remove(filler());
    }
    // What the fault itself puts into the folder while armed.
    QStringList leftovers() const { return m_readOnly ? QStringList() : QStringList{filler()}; }

private:
    static QString filler() { return QStringLiteral("fueller"); }
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
    std::unique_ptr<Tmpfs> m_small;
    QString m_failure;
};

// Steps of the program's own writer made to fail, each with its errno, from
// fail() until this goes (or clear()); the steps not named succeed. One at a
// time: the writer asks one hook.
class FailedSteps {
public:
    FailedSteps() = default;
    ~FailedSteps() { clear(); }
    FailedSteps(const FailedSteps &) = delete;
    FailedSteps &operator=(const FailedSteps &) = delete;

    void fail(textio::WriteStep step, int errnum)
    {
        table()[int(step)] = errnum;
        textio::testing::failStep = errnumOf;
    }
    void clear()
    {
        textio::testing::failStep = nullptr;
        table().clear();
    }

private:
    static QHash<int, int> &table()
    {
        static QHash<int, int> failed;
        return failed;
    }
    static int errnumOf(textio::WriteStep step) { return table().value(int(step)); }
};

} // namespace faults
