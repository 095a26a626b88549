#pragma once
// The lock every save of the catalogue holds, taken by every copy of the
// program: from the look at what the file holds now, through the rename of
// the new file, no other save runs, so a save never replaces a file another
// one wrote after it looked. It is a lock on the folder that holds the file
// (after links): the file itself is replaced by every save, and a lock on it
// would stay behind on the old one.

#include <QString>

namespace textio {

class SaveLock {
public:
    // How long a save waits for another one to finish: a save takes a few
    // milliseconds, a slow disk a second or two.
    static constexpr int defaultWaitMs = 10000;
    // The wait a save uses: defaultWaitMs, unless a test shortened it.
    static int waitMs();

    // Takes the lock for the file `name`, waiting up to `waitMs` while
    // another save holds it. Where the folder takes no lock at all (some
    // network file systems), the save goes on without one, as it must.
    explicit SaveLock(const QString &name) : SaveLock(name, waitMs()) {}
    SaveLock(const QString &name, int waitMs);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // Another save held the lock all the time this one waited.
    bool busy() const { return m_busy; }
    // Lets go before the end of the scope.
    void release();

private:
    int m_fd = -1;
    bool m_busy = false;
};

namespace testing {
// Called once when a save finds the lock held by another save, before it
// waits: lets a test let the other one go on.
extern void (*whenLockBusy)();
// When above 0, the wait of SaveLock::waitMs() in milliseconds.
extern int saveLockWaitMs;
} // namespace testing

} // namespace textio
