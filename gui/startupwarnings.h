#pragma once
// The warnings of the start-up: met while the window is built, before it is
// on screen, they wait until it is drawn, so that each box stands over a
// window the user already sees.

#include <QList>
#include <QPointer>

#include <functional>

class QObject;
class QWidget;

namespace gui {

// The queue of one window; the window holds it.
class StartupWarnings {
public:
    explicit StartupWarnings(QWidget &window) : m_window(window) {}

    // Queues a step that shows a box (or several): it runs once the window
    // is visible and drawn, after the steps queued before it. Queued while
    // the window is visible, it runs from the event loop at once.
    void add(std::function<void()> step);

    // True while warnings wait or are open.
    bool pending() const;

    // The window the boxes stand over.
    QWidget &window() const { return m_window; }

private:
    QWidget &m_window;
    // The batches of steps not yet done, each a child of the window that
    // goes once its steps have run; the last one takes further steps until
    // it begins to run them.
    QList<QPointer<QObject>> m_batches;
};

} // namespace gui
