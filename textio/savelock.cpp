#include "textio/savelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace textio {

namespace testing {
void (*whenLockBusy)() = nullptr;
int saveLockWaitMs = 0;
} // namespace testing

int SaveLock::waitMs()
{
    return testing::saveLockWaitMs > 0 ? testing::saveLockWaitMs : defaultWaitMs;
}

namespace {

// The folder of the file a save replaces: through the links, when the
// file is there, so that every program saving the same file meets the
// same lock.
QByteArray lockedFolder(const QString &name)
{
    const QFileInfo info(name);
    const QString target = info.canonicalFilePath();
    const QString file = target.isEmpty() ? info.absoluteFilePath() : target;
    return QFile::encodeName(QFileInfo(file).absolutePath());
}

} // namespace

SaveLock::SaveLock(const QString &name, int waitMs)
{
    m_fd = ::open(lockedFolder(name).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    bool told = false;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            // No lock to be had here: the save goes on as it would without.
            release();
            return;
        }
        if (!told && testing::whenLockBusy) {
            told = true;
            testing::whenLockBusy();
        }
        if (deadline.hasExpired()) {
            m_busy = true;
            release();
            return;
        }
        // Short steps: the other save lets go within milliseconds.
        QThread::msleep(2);
    }
}

SaveLock::~SaveLock()
{
    release();
}

void SaveLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace textio
