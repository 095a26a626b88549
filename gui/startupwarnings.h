#pragma once
// The warnings of the start-up: met while the window is built, before it is
// on screen, they wait until it is drawn, so that each box stands over a
// window the user already sees.

#include <functional>

class QWidget;

namespace gui {

// Queues a step that shows a box (or several): it runs once `window` is
// visible and drawn, after the steps queued before it. Queued while the
// window is visible, it runs from the event loop at once.
void nachStart(QWidget *window, std::function<void()> step);

// True while start-up warnings of `window` wait or are open.
bool startupWarningsPending(QWidget *window);

} // namespace gui
