// Start-up, the two routines between the table and the edit fields, saving
// and ending.

#include "catalogue/datafile.h"
#include "catalogue/records.h"
#include "mainwindow/announce.h"
#include "mainwindow/ansagen.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/unsaved.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <system_error>

// The lock a running program holds on the folder's catalogue.
static const QString lockFileName = QStringLiteral("buchkart.dat.lock");

static QString absolute(const QString &name)
{
    return QFileInfo(name).absoluteFilePath();
}

// A second window on the same catalogue is told so at start and may go on;
// a lock left by a program that ended without letting go of it is taken
// over. A folder that takes no lock file cannot be saved into either, and
// is not worth a box of its own.
StartReading readAtStart(Module1 &m)
{
    StartReading reading;
    reading.lock = std::make_unique<QLockFile>(QDir::current().absoluteFilePath(lockFileName));
    // Held for hours by a running program, the lock is never stale by age.
    reading.lock->setStaleLockTime(0);
    reading.openElsewhere = !reading.lock->tryLock(0) && reading.lock->error() == QLockFile::LockFailedError;
    reading.report = loadCatalogueFile(m);
    return reading;
}

std::future<StartReading> startReading(Module1 &m)
{
    const auto read = [&m] { return readAtStart(m); };
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error &) {
        // No thread to be had: read when the result is asked for.
        return std::async(std::launch::deferred, read);
    }
}

// The warnings of the start-up are only queued here: they appear over the
// window once it is on screen, in the order they were met.
static void showLoaded(FrmBiblio &w, StartReading reading)
{
    Module1 &m = w.m;
    w.dataFileLock = std::move(reading.lock);
    if (reading.openElsewhere)
        warnungSchonGeoeffnet(&w, absolute(dataFileName));
    const LoadReport &report = reading.report;
    w.dataFileState = report.state;
    if (report.status == textio::ReadStatus::Unreadable || report.tooLarge)
        w.saveQuestion = frageTextUnlesbarErsetzen();
    if (report.status == textio::ReadStatus::Unreadable)
        warnungDatenUnlesbar(&w, absolute(dataFileName), report.errnum);
    if (report.tooLarge)
        warnungDateiZuGross(&w);
    if (report.lastRecordIncomplete)
        warnungLetzterEintragUnvollstaendig(&w);
    if (report.recordsLeftOut) {
        w.saveQuestion = frageNichtAlleGeladen();
        warnungMehrAls2000(&w);
    }
    zaehlen(w);
    m.lfd = 0;
    w.lblAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    markSaved(w);
}

void formLoad(FrmBiblio &w)
{
    showLoaded(w, readAtStart(w.m));
}

void formLoad(FrmBiblio &w, std::future<StartReading> &reading)
{
    showLoaded(w, reading.get());
}

void anzeigen(FrmBiblio &w)
{
    const Module1 &m = w.m;
    w.mAnzahl->setText(QString::number(m.anzahl));
    w.adrLfd->setText(QString::number(m.lfd));
    for (int f = 1; f <= fieldCount; ++f)
        w.edit(f)->setText(m.bestand[m.lfd][f]);
}

void geaendert(FrmBiblio &w)
{
    Module1 &m = w.m;
    // Only an edit that reaches a record marks the catalogue changed.
    const CatalogueWatch watch(w);
    for (int f = 1; f <= fieldCount; ++f)
        m.bestand[m.lfd][f] = storableLine(w.edit(f)->text());
}

void cmdSpeichernClick(FrmBiblio &w)
{
    geaendert(w);
    if (!w.saveQuestion.isEmpty() && !frageVorDemSpeichern(&w, w.saveQuestion))
        return;
    // Another program, or another window, may have written the file since
    // it was read here; its work is not replaced without asking. A file
    // that has gone since loses nothing by being written.
    const textio::FileState now = textio::fileState(dataFileName);
    if (now.exists && now != w.dataFileState
        && !frageFremdGeaendert(&w, absolute(dataFileName), !w.dataFileState.exists))
        return;
    QList<int> lossy;
    const textio::WriteResult saved = saveCatalogueFile(w.m, dataFileName, &lossy);
    if (!saved) {
        warnungNichtGespeichert(&w, saved);
        return;
    }
    w.dataFileState = saved.written;
    w.saveQuestion.clear();
    markSaved(w);
    warnungErsetzt(&w, dataFileName, lossy);
    announce(&w, ansageGespeichert(w.m.anzahl, dataFileName));
}

void cmdEndeClick(FrmBiblio &w)
{
    emit w.endRequested();
}
