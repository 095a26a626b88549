#pragma once
// Saves buchkart.dat on a thread of its own. A save may wait up to ten
// seconds for another program's save, and a slow disk takes its time over
// the sync; meanwhile the window goes on drawing, answering a screen reader
// and taking keys. The bytes are made on the window's thread at the click,
// so what is saved is the catalogue as it was then.

#include "catalogue/cataloguefile.h"

#include <QObject>
#include <QThreadPool>

namespace mainwindow {

class BackgroundSave : public QObject {
public:
    explicit BackgroundSave(QObject *parent = nullptr);
    // Waits for a save under way: what was clicked is written.
    ~BackgroundSave() override;

    // Runs the job and returns its outcome; the window's events are
    // handled while it runs (a second save meanwhile is the caller's to
    // refuse: see running()).
    catalogue::SaveOutcome run(const catalogue::SaveJob &job);
    bool running() const { return m_running; }

private:
    QThreadPool m_thread;
    bool m_running = false;
};

} // namespace mainwindow
