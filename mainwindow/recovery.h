#pragma once
// Keeps the recovery copy of the main window's unsaved work beside the
// catalogue: written a moment after each change while anything differs from
// what was read or saved, removed once nothing does, by a save, by "Ende"
// and by closing the window. Only the window that holds the folder's lock
// keeps one; at start it offers the copy a crashed run left behind. Nothing
// at the copy's name but the copy this window wrote is ever replaced or
// removed.

#include "catalogue/recovery.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

namespace mainwindow {

struct Parts;

class RecoveryKeeper : public QObject {
public:
    // What is unsaved, and when a write is due, the catalogue's file says
    // (CatalogueFile::unsaved, RecoverySchedule); the keeper writes or
    // removes the copy then. The window's thread only takes what the copy
    // is to hold; the bytes are made and synced on a thread of the keeper's
    // own, so that a slow disk never holds a key.
    explicit RecoveryKeeper(Parts &w);
    // A write under way is finished first.
    ~RecoveryKeeper() override;

    // From now on this window keeps the folder's copy, while it holds the
    // folder's lock; a window without it takes the lock over at a change
    // once it is to be had. Until start(), changes leave the file alone.
    void start();
    // The user has been told of what stands at the copy's name (a copy
    // that cannot be read, or one kept for the next start): no copy is
    // written while it stays there, and nothing more is said of it.
    void block(const catalogue::RecoveryName &told);

    // The table or an edit field changed: a write (or the removal) is due.
    void changed();
    // The session ends: the copy is written at once and kept, also through
    // the closing that may follow, until the next change.
    void writeNow();
    // Ended on purpose: no copy is left.
    void removeCopy();
    // Saved: no copy is left, unless something unsaved is left all the same
    // (text at row 0 that found no room); then the copy follows it.
    void saved();

private:
    void flush();
    void written(const textio::WriteResult &result);
    // Until a write under way is done and its outcome taken: a removal or
    // a write at the session's end comes after it, never beside it.
    void settle();
    // Anything at the name that is not this window's copy: left alone, and
    // the user told once.
    bool blocked(const catalogue::RecoveryName &at);

    Parts &m_window;
    QTimer m_timer;
    bool m_active = false;
    bool m_keep = false;
    bool m_writeWarned = false;
    catalogue::RecoveryName m_told; // what the user was told of last
    QThreadPool m_thread;
    bool m_writing = false; // a write is under way on m_thread
    bool m_again = false;   // and another was due meanwhile
};

// The start-up's part: with the folder's lock held here, a copy that is
// there is offered once the window is on screen (or reported when it cannot
// be read, or is no file); then this window keeps the copy. A window without
// the lock neither offers nor keeps one until it can take the lock over.
void offerRecoveryAtStart(Parts &w);

} // namespace mainwindow
