#include "mainwindow/recovery.h"

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "catalogue/recovery.h"
#include "gui/boxes.h"
#include "gui/startupwarnings.h"
#include "mainwindow/accessibility.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/undo.h"
#include "mainwindow/unsaved.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cerrno>
#include <utility>

using catalogue::CatalogueFile;
using catalogue::RecoveryFile;
using catalogue::RecoveryName;
using catalogue::RecoveryState;
using catalogue::Row;
using catalogue::fieldCount;

namespace mainwindow {

namespace {

void restore(Parts &w, const RecoveryState &state)
{
    // What the copy holds is not in buchkart.dat, whatever it is, and no
    // step leads back there.
    w.dataFile.restore(w.m, state);
    w.undo->awayFromFile();
    w.browsing.lfd = state.lfd;
    zaehlen(w);
    w.ui.lblAnzahl->setText(QString::number(w.m.anzahl()));
    w.ui.adrLfd->setText(QString::number(w.browsing.lfd));
    {
        const FieldsRefill refill(w);
        for (int f = 1; f <= fieldCount; ++f)
            w.ui.edit(f)->setText(state.fields[f]);
    }
    showRowHint(w.ui, w.browsing.lfd == 0);
    describePosition(w);
}

} // namespace

RecoveryKeeper::RecoveryKeeper(Parts &w) : QObject(&w.window), m_window(w)
{
    m_thread.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { flush(); });
#ifndef QT_NO_SESSIONMANAGER
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { writeNow(); });
#endif
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_thread.waitForDone();
}

void RecoveryKeeper::settle()
{
    if (!m_writing)
        return;
    m_thread.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryKeeper::start()
{
    m_active = true;
    changed();
}

void RecoveryKeeper::block(const RecoveryName &told)
{
    m_told = told;
}

void RecoveryKeeper::changed()
{
    if (!m_active)
        return;
    m_keep = false;
    m_timer.start(m_window.dataFile.recoverySchedule().changed(m_timer.isActive()));
}

void RecoveryKeeper::writeNow()
{
    if (!m_active)
        return;
    settle();
    m_timer.stop();
    flush();
    settle();
    m_timer.stop();
    m_keep = true;
}

void RecoveryKeeper::removeCopy()
{
    settle();
    m_timer.stop();
    m_again = false;
    // Only the window that holds the folder removes a copy, and only its own.
    if (!m_active || m_keep || !m_window.dataFile.holdsLock())
        return;
    int errnum = 0;
    if (!m_window.dataFile.removeRecovery(&errnum))
        gui::warnungWiederherstellungNichtGeloescht(&m_window.window, CatalogueFile::recoveryPath(), errnum);
}

void RecoveryKeeper::saved()
{
    if (differsFromSaved(m_window))
        changed();
    else
        removeCopy();
}

bool RecoveryKeeper::blocked(const RecoveryName &at)
{
    if (m_window.dataFile.mayWriteRecovery(at)) {
        // Free again: whatever comes there later is told of anew.
        m_told = RecoveryName();
        return false;
    }
    if (!at.sameAs(m_told)) {
        m_told = at;
        gui::warnungWiederherstellungBelegt(&m_window.window, CatalogueFile::recoveryPath(), at);
    }
    return true;
}

void RecoveryKeeper::flush()
{
    if (!m_active)
        return;
    // One write at a time: each replaces only the copy the one before made.
    if (m_writing) {
        m_again = true;
        return;
    }
    // A window that cannot be sure it holds the folder keeps no copy: the
    // one that does would find its own replaced or gone.
    if (!m_window.dataFile.holdsLock() && !m_window.dataFile.retakeLock())
        return;
    if (blocked(CatalogueFile::recoveryName()))
        return;
    if (!differsFromSaved(m_window)) {
        m_window.dataFile.removeRecovery();
        return;
    }
    m_writing = true;
    m_thread.start([this, job = m_window.dataFile.prepareRecovery(m_window.m, m_window.browsing.lfd, shownFields(m_window))] {
        const textio::WriteResult result = CatalogueFile::runRecovery(job);
        QMetaObject::invokeMethod(this, [this, result] { written(result); }, Qt::QueuedConnection);
    });
}

void RecoveryKeeper::written(const textio::WriteResult &written)
{
    m_writing = false;
    m_window.dataFile.finishRecovery(written);
    if (written) {
        m_writeWarned = false;
    } else if (written.step == textio::WriteStep::Permission && written.errnum == EEXIST) {
        // Something came to the name between the look and the write.
        blocked(CatalogueFile::recoveryName());
    } else if (!m_writeWarned) {
        // Once, not every two seconds while the user types on.
        m_writeWarned = true;
        gui::warnungWiederherstellungNichtGeschrieben(&m_window.window, written);
    }
    // What changed while it was written comes next.
    if (std::exchange(m_again, false))
        m_timer.start(0);
}

void offerRecoveryAtStart(Parts &w)
{
    // The other program's copy is its own: it may still be writing it.
    if (!w.dataFile.holdsLock()) {
        w.recovery->start();
        return;
    }
    RecoveryFile copy = w.dataFile.readRecovery();
    if (copy.status == textio::ReadStatus::Missing) {
        w.recovery->start();
        return;
    }
    if (copy.name.kind != RecoveryName::File) {
        // A link, a folder, a pipe: never followed, never replaced.
        w.recovery->block(copy.name);
        gui::warnungWiederherstellungBelegtNachStart(w.startup, CatalogueFile::recoveryPath(), copy.name);
        w.recovery->start();
        return;
    }
    if (copy.status == textio::ReadStatus::Unreadable || copy.malformed) {
        w.recovery->block(copy.name);
        const bool unreadable = copy.status == textio::ReadStatus::Unreadable;
        gui::warnungWiederherstellungUnlesbar(w.startup, CatalogueFile::recoveryPath(), unreadable ? copy.errnum : 0);
        w.recovery->start();
        return;
    }
    w.startup.add([&w, copy = std::move(copy)] {
        switch (gui::frageWiederherstellen(&w.window, CatalogueFile::recoveryPath(), copy.state.anzahl, copy.written)) {
        case gui::Wiederherstellen::Uebernehmen:
            restore(w, copy.state);
            // Said as after any step: which record is shown.
            w.announcer.announce(ansageEintrag(w.m, w.browsing.lfd));
            break;
        case gui::Wiederherstellen::Loeschen: {
            int errnum = 0;
            if (!w.dataFile.discardReadRecovery(&errnum))
                gui::warnungWiederherstellungNichtGeloescht(&w.window, CatalogueFile::recoveryPath(), errnum);
            break;
        }
        case gui::Wiederherstellen::Liegenlassen:
            // Kept for the next start, which asks again: not replaced by a
            // copy of this window's, nor removed.
            w.recovery->block(copy.name);
            break;
        }
        w.recovery->start();
        refreshModified(w);
    });
}

} // namespace mainwindow
