#include "gui/startupwarnings.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace gui {

namespace {

// The warnings of the start-up, held by the main window until it is on the
// screen: a box shown earlier would have no window to stand over.
class StartupWarnings : public QObject {
public:
    static constexpr const char *name = "startupWarnings";

    explicit StartupWarnings(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(name));
        if (m_window->isVisible())
            waitForScreen();
        else
            m_window->installEventFilter(this);
    }

    QList<std::function<void()>> steps;
    bool pending() const { return !m_done; }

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
        // Warnings queued from now on get a collector of their own.
        setObjectName(QString());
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

// The collector of `window` still open for more warnings, if any. (The
// class has no meta-object of its own, so findChild cannot tell it apart.)
StartupWarnings *startupWarnings(QWidget *window)
{
    for (QObject *child : window->children()) {
        auto *q = dynamic_cast<StartupWarnings *>(child);
        if (q && q->objectName() == QLatin1String(StartupWarnings::name))
            return q;
    }
    return nullptr;
}

} // namespace

void nachStart(QWidget *window, std::function<void()> step)
{
    StartupWarnings *queue = startupWarnings(window);
    if (!queue)
        queue = new StartupWarnings(window);
    queue->steps << std::move(step);
}

bool startupWarningsPending(QWidget *window)
{
    const QObjectList &children = window->children();
    return std::any_of(children.begin(), children.end(), [](QObject *child) {
        auto *q = dynamic_cast<StartupWarnings *>(child);
        return q && q->pending();
    });
}

} // namespace gui
