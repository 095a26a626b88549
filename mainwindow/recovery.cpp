#include "mainwindow/recovery.h"

#include "catalogue/cataloguefile.h"
#include "catalogue/datafile.h"
#include "catalogue/recovery.h"
#include "gui/boxes.h"
#include "gui/startupwarnings.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/unsaved.h"

#include <QGuiApplication>
#include <QSessionManager>

using catalogue::CatalogueFile;
using catalogue::RecoveryFile;
using catalogue::RecoveryState;
using catalogue::Row;
using catalogue::fieldCount;
using catalogue::sameRecordedFile;

namespace mainwindow {

namespace {

Row fieldTexts(const FrmBiblio &w)
{
    Row fields;
    for (int f = 1; f <= fieldCount; ++f)
        fields[f] = w.edit(f)->text();
    return fields;
}

void restore(FrmBiblio &w, const RecoveryState &state)
{
    w.dataFile.restore(w.m, state);
    zaehlen(w);
    w.lblAnzahl->setText(QString::number(w.m.anzahl));
    w.adrLfd->setText(QString::number(w.m.lfd));
    // What the copy holds is not in buchkart.dat, whatever it is.
    w.catalogueChanged = true;
    ++w.catalogueRevision;
    const FieldsRefill refill(w);
    for (int f = 1; f <= fieldCount; ++f)
        w.edit(f)->setText(state.fields[f]);
}

} // namespace

RecoveryKeeper::RecoveryKeeper(FrmBiblio &w) : QObject(&w), m_window(w)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { flush(); });
#ifndef QT_NO_SESSIONMANAGER
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { writeNow(); });
#endif
}

void RecoveryKeeper::start()
{
    m_active = true;
    changed();
}

void RecoveryKeeper::block(const textio::FileState &unreadable)
{
    m_blocked = true;
    m_blockedFile = unreadable;
}

void RecoveryKeeper::changed()
{
    if (!m_active)
        return;
    m_keep = false;
    if (!m_timer.isActive())
        m_since.start();
    m_timer.start(int(qBound(qint64(0), longestWaitMs - m_since.elapsed(), qint64(idleMs))));
}

void RecoveryKeeper::writeNow()
{
    if (!m_active)
        return;
    m_timer.stop();
    flush();
    m_keep = true;
}

void RecoveryKeeper::removeCopy()
{
    m_timer.stop();
    if (!m_active || m_keep || blockedStill())
        return;
    int errnum = 0;
    if (!m_window.dataFile.removeRecovery(&errnum))
        gui::warnungWiederherstellungNichtGeloescht(&m_window, CatalogueFile::recoveryPath(), errnum);
}

bool RecoveryKeeper::blockedStill() const
{
    return m_blocked && sameRecordedFile(m_window.dataFile.recoveryState(), m_blockedFile);
}

void RecoveryKeeper::flush()
{
    if (!m_active || blockedStill())
        return;
    m_blocked = false;
    if (!differsFromSaved(m_window)) {
        m_window.dataFile.removeRecovery();
        return;
    }
    const textio::WriteResult written = m_window.dataFile.writeRecovery(m_window.m, fieldTexts(m_window));
    if (written) {
        m_writeWarned = false;
    } else if (!m_writeWarned) {
        // Once, not every two seconds while the user types on.
        m_writeWarned = true;
        gui::warnungWiederherstellungNichtGeschrieben(&m_window, written);
    }
}

void offerRecoveryAtStart(FrmBiblio &w, bool lockedElsewhere)
{
    // The other program's copy is its own: it may still be writing it.
    if (lockedElsewhere)
        return;
    RecoveryFile copy = w.dataFile.readRecovery();
    if (copy.status == textio::ReadStatus::Missing) {
        w.recovery->start();
        return;
    }
    if (copy.status == textio::ReadStatus::Unreadable || copy.malformed) {
        w.recovery->block(copy.file);
        const bool unreadable = copy.status == textio::ReadStatus::Unreadable;
        gui::warnungWiederherstellungUnlesbar(&w, CatalogueFile::recoveryPath(), unreadable ? copy.errnum : 0);
        w.recovery->start();
        return;
    }
    gui::nachStart(&w, [&w, copy = std::move(copy)] {
        if (gui::frageWiederherstellen(&w, CatalogueFile::recoveryPath(), copy.state.anzahl, copy.written)) {
            restore(w, copy.state);
        } else {
            int errnum = 0;
            if (!w.dataFile.removeRecovery(&errnum))
                gui::warnungWiederherstellungNichtGeloescht(&w, CatalogueFile::recoveryPath(), errnum);
        }
        w.recovery->start();
        refreshModified(w);
    });
}

} // namespace mainwindow
