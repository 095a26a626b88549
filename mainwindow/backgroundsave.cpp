#include "mainwindow/backgroundsave.h"

#include <QCoreApplication>
#include <QEventLoop>

using catalogue::CatalogueFile;
using catalogue::SaveJob;
using catalogue::SaveOutcome;

namespace mainwindow {

BackgroundSave::BackgroundSave(QObject *parent) : QObject(parent)
{
    m_thread.setMaxThreadCount(1);
}

BackgroundSave::~BackgroundSave()
{
    m_thread.waitForDone();
}

SaveOutcome BackgroundSave::run(const SaveJob &job)
{
    m_running = true;
    SaveOutcome outcome;
    bool done = false;
    QEventLoop loop;
    m_thread.start([this, &job, &outcome, &done, &loop] {
        SaveOutcome result = CatalogueFile::runSave(job);
        QMetaObject::invokeMethod(
            this,
            [&outcome, &done, &loop, result = std::move(result)]() mutable {
                outcome = std::move(result);
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    // The program's end leaves every event loop at once; the save is still
    // finished, and its outcome taken, before the window goes.
    while (!done) {
        m_thread.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    m_running = false;
    return outcome;
}

} // namespace mainwindow
