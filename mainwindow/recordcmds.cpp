// Shelf statistics, browsing and editing: the commands that move the
// current row and add or remove records.

#include "catalogue/records.h"
#include "catalogue/stats.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "gui/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/undo.h"
#include "mainwindow/unsaved.h"

using catalogue::Autor;
using catalogue::Row;
using catalogue::ShelfCounts;
using catalogue::Titel;
using catalogue::addRecord;
using catalogue::addRecordFromRowZero;
using catalogue::countShelves;
using catalogue::deleteCurrentRecord;
using catalogue::hasCurrentRecord;
using catalogue::isTableRow;
using catalogue::rowZeroHasText;
using catalogue::runningNumber;
using catalogue::stepBack;
using catalogue::stepForward;

namespace mainwindow {

void zaehlen(Parts &w)
{
    const ShelfCounts c = countShelves(w.m);
    w.ui.mAnzahl->setText(QString::number(c.records));
    w.ui.sAnzahl->setText(QString::number(c.station));
    w.ui.gAnzahl->setText(QString::number(c.largeFormat));
    w.ui.yAnzahl->setText(QString::number(c.missing));
    w.ui.xAnzahl->setText(QString::number(c.present));
}

// "!" counts the table as it stands; what is typed but not yet written back
// is not counted, and the record shown stays.
void cmdAktClick(Parts &w)
{
    zaehlen(w);
    w.announcer.announce(ansageGezaehlt(countShelves(w.m)));
}

void cmdVorClick(Parts &w)
{
    geaendert(w);
    stepForward(w.m, w.browsing.lfd);
    anzeigen(w);
    w.announcer.announce(ansageEintrag(w.m, w.browsing.lfd));
}

void cmdzurueckClick(Parts &w)
{
    geaendert(w);
    stepBack(w.m, w.browsing.lfd);
    anzeigen(w);
    w.announcer.announce(ansageEintrag(w.m, w.browsing.lfd));
}

bool addRecordShown(Parts &w)
{
    // Text at row 0, typed there or shown there from earlier, is the book
    // the user means to add: it becomes the new record, not a blank one.
    const bool fromRowZero = w.browsing.lfd == 0 && rowZeroHasText(w.m);
    // What the step changes, for Ctrl+Z: lfd, row 0 and the row that
    // becomes the new record (at 2000 records nothing changes).
    const qint16 lfd = w.browsing.lfd;
    const Row rowZero = w.m.row(0);
    const Row row = w.m.row(qMin(w.m.anzahl() + 1, int(catalogue::maxRecords)));
    if (!(fromRowZero ? addRecordFromRowZero(w.m, w.browsing.lfd) : addRecord(w.m, w.browsing.lfd)))
        return false;
    w.undo->added(lfd, rowZero, row);
    // lblAnzahl keeps the old count until it is clicked.
    anzeigen(w);
    return true;
}

void cmdNeuClick(Parts &w)
{
    // What was typed into the record shown goes into it before another
    // record is shown.
    geaendert(w);
    if (!addRecordShown(w)) {
        // The focus stays where it was: in "Autor:" the next keys would go
        // over the book still shown.
        gui::warnungKatalogVoll(&w.window);
        return;
    }
    w.announcer.announce(ansageNeuerEintrag(w.browsing.lfd));
    // The new record is shown: the typing goes into its first field.
    w.ui.adrAutor->setFocus(Qt::OtherFocusReason);
}

void cndLoeschClick(Parts &w)
{
    if (!hasCurrentRecord(w.m, w.browsing.lfd)) {
        w.announcer.announce(ansageNichtsZuLoeschen());
        return;
    }
    const Row &record = w.m.row(w.browsing.lfd);
    if (!gui::frageLoeschen(&w.window, w.browsing.lfd, record[Autor], record[Titel]))
        return;
    const int deleted = w.browsing.lfd;
    const Row kept = record;
    deleteCurrentRecord(w.m, w.browsing.lfd);
    w.undo->deleted(deleted, kept, w.ui.lblAnzahl->text());
    w.ui.mAnzahl->setText(QString::number(w.m.anzahl()));
    w.ui.lblAnzahl->setText(QString::number(w.m.anzahl()));
    anzeigen(w);
    w.announcer.announce(ansageGeloescht(w.m.anzahl()));
}

void txtNrsuchChange(Parts &w)
{
    w.browsing.nrSuch = runningNumber(w.ui.txtNrsuch->text());
}

void cmdNrSuchClick(Parts &w)
{
    // A row above anzahl is no record: what was typed there would never be
    // saved. A number that names no record changes nothing, not even the
    // edit fields.
    if (!isTableRow(w.browsing.nrSuch) || w.browsing.nrSuch > w.m.anzahl()) {
        gui::warnungLfdUngueltig(&w.window, w.m.anzahl());
        return;
    }
    geaendert(w);
    w.browsing.lfd = w.browsing.nrSuch;
    anzeigen(w);
    w.announcer.announce(ansageEintrag(w.m, w.browsing.lfd));
}

void lblAnzahlClick(Parts &w)
{
    w.ui.lblAnzahl->setText(QString::number(w.m.anzahl()));
    w.announcer.announce(ansageAnzahl(w.m.anzahl()));
}

} // namespace mainwindow
