#include "gui/startupwarnings.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace gui {

namespace {

// A batch of the warnings of the start-up, held until the window is on the
// screen: a box shown earlier would have no window to stand over.
class Batch : public QObject {
public:
    explicit Batch(QWidget *window) : QObject(window), m_window(window)
    {
        if (m_window->isVisible())
            waitForScreen();
        else
            m_window->installEventFilter(this);
    }

    QList<std::function<void()>> steps;
    bool pending() const { return !m_done; }
    bool started() const { return m_started; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            waitForScreen();
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            showLater();
        }
        return false;
    }

private:
    // A window is drawn a moment after show(); the boxes come after that, so
    // that they stand centred over a window the user already sees. Should
    // the window never be drawn (a minimised start), they come all the same.
    void waitForScreen()
    {
        m_handle = m_window->windowHandle();
        if (m_handle && !m_handle->isExposed()) {
            m_handle->installEventFilter(this);
            QTimer::singleShot(2000, this, [this] { showAll(); });
        } else {
            showLater();
        }
    }
    void showLater()
    {
        QMetaObject::invokeMethod(this, [this] { showAll(); }, Qt::QueuedConnection);
    }
    void showAll()
    {
        if (m_started)
            return;
        m_started = true;
        if (m_handle)
            m_handle->removeEventFilter(this);
        // Warnings queued from now on make a batch of their own.
        while (!steps.isEmpty())
            steps.takeFirst()();
        m_done = true;
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    bool m_started = false;
    bool m_done = false;
};

} // namespace

void StartupWarnings::add(std::function<void()> step)
{
    m_batches.removeAll(nullptr);
    auto *open = m_batches.isEmpty() ? nullptr : static_cast<Batch *>(m_batches.last().data());
    if (!open || open->started()) {
        open = new Batch(&m_window);
        m_batches << open;
    }
    open->steps << std::move(step);
}

bool StartupWarnings::pending() const
{
    return std::any_of(m_batches.begin(), m_batches.end(), [](const QPointer<QObject> &batch) {
        return batch && static_cast<const Batch *>(batch.data())->pending();
    });
}

} // namespace gui
