// "Info" and the two book-number reports: each names the file the viewer
// shows and opens the viewer; the file is drawn only by its "Text ansehen".

#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "gui/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "reports/booknumbers.h"
#include "textio/safewrite.h"
#include "viewer/textviewer.h"

#include <memory>

using catalogue::Catalogue;
using catalogue::gapListFileName;
using catalogue::numberListFileName;
using catalogue::readmeFileName;
using viewer::TextViewer;

namespace mainwindow {

namespace {

// Gives the viewer the file its "Text ansehen" reads next.
void giveViewer(Parts &w, const QString &name)
{
    if (w.textViewer)
        w.textViewer->setFile(name);
}

// Shows the viewer modeless on `name`, creating it the first time; what it
// has drawn stays as it was.
void showViewer(Parts &w, const QString &name)
{
    if (!w.textViewer)
        w.textViewer = std::make_unique<TextViewer>(&w.window);
    w.textViewer->setFile(name);
    // Open or shown again, it comes to the front: a window shown again keeps
    // its old place in the stack, which may be behind the main window.
    w.textViewer->show();
    w.textViewer->raise();
    w.textViewer->activateWindow();
}

// Writes a report and opens the viewer on it. A report that cannot be
// written leaves the old file as it was, and the viewer is not opened on a
// file that does not hold what was asked for. Book numbers that lost
// characters to "?" are named, as a save names them.
void writeReport(Parts &w, const QString &title, const QString &name,
                 textio::WriteResult (*write)(const Catalogue &, const QString &, QList<int> *))
{
    QList<int> lossy;
    const textio::WriteResult written = write(w.m, name, &lossy);
    if (!written) {
        gui::warnungBerichtNichtGeschrieben(&w.window, name, written);
        return;
    }
    gui::warnungNachDemSchreiben(&w.window, name, written);
    giveViewer(w, name);
    // Said over the main window, where the button was clicked, before the
    // viewer opens.
    gui::warnungErsetzt(&w.window, name, lossy);
    w.announcer.announce(ansageBericht(title, name));
    showViewer(w, name);
}

} // namespace

void cmdNrClick(Parts &w)
{
    writeReport(w, QStringLiteral("Vergebene Buch-Nr."), numberListFileName, reports::writeNumberList);
}

void cmdNrfehlClick(Parts &w)
{
    writeReport(w, QStringLiteral("Fehlende Buch-Nr."), gapListFileName, reports::writeGapList);
}

void cmdInfoClick(Parts &w)
{
    giveViewer(w, readmeFileName);
    w.window.hide();
    showViewer(w, readmeFileName);
}

} // namespace mainwindow
