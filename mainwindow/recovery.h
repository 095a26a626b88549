#pragma once
// Keeps the recovery copy of the main window's unsaved work beside the
// catalogue: written a moment after each change while anything differs from
// what was read or saved, removed once nothing does, by a save, by "Ende"
// and by closing the window. Only the window that holds the folder's lock
// keeps one; at start it offers the copy a crashed run left behind.

#include "textio/readfile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace mainwindow {

class FrmBiblio;

class RecoveryKeeper : public QObject {
public:
    // A write comes this long after the last change, and never later than
    // the longest wait after the first change not yet written, so that
    // steady typing is kept too. At 2000 books a write takes about 2 ms.
    static constexpr int idleMs = 1000;
    static constexpr int longestWaitMs = 2000;

    explicit RecoveryKeeper(FrmBiblio &w);

    // From now on this window keeps the folder's copy; until then (or for a
    // window without the lock, ever) changes leave the file alone.
    void start();
    // The copy there could not be read: it is left as it is, and no copy is
    // written while that file stays at its name.
    void block(const textio::FileState &unreadable);

    // The table or an edit field changed: a write (or the removal) is due.
    void changed();
    // The session ends: the copy is written at once and kept, also through
    // the closing that may follow, until the next change.
    void writeNow();
    // Saved, or ended on purpose: no copy is left.
    void removeCopy();

    bool active() const { return m_active; }
    bool due() const { return m_timer.isActive(); }

private:
    void flush();
    bool blockedStill() const;

    FrmBiblio &m_window;
    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_active = false;
    bool m_keep = false;
    bool m_writeWarned = false;
    bool m_blocked = false;
    textio::FileState m_blockedFile;
};

// The start-up's part: with the folder's lock held here, a copy that is
// there is offered once the window is on screen (or reported when it cannot
// be read); then this window keeps the copy. `lockedElsewhere`: another
// running program holds the lock, and this window keeps none.
void offerRecoveryAtStart(FrmBiblio &w, bool lockedElsewhere);

} // namespace mainwindow
