// The text search and sorting by one field.

#include "catalogue/search.h"
#include "catalogue/sort.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/undo.h"

#include <QApplication>

using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::findNext;
using catalogue::searchForm;
using catalogue::sortCatalogue;
using catalogue::sortFieldNumber;

namespace mainwindow {

// Kept in search form at every keystroke; no search runs while typing.
void txtSuchenChange(Parts &w)
{
    w.browsing.suchText = searchForm(w.ui.txtSuchen->text());
}

// What was typed into the record shown goes into it first, so that a hit
// showing another record loses nothing; a miss then changes nothing else,
// and only the system's short signal and the screen reader's sentence say
// that nothing was found.
void cmdSuchenClick(Parts &w)
{
    geaendert(w);
    const int found = findNext(w.m, w.browsing.lfd, w.browsing.suchText);
    if (found == 0) {
        QApplication::beep();
        w.announcer.announce(ansageNichtGefunden(w.ui.txtSuchen->text()));
        return;
    }
    w.browsing.lfd = qint16(found);
    anzeigen(w);
    w.announcer.announce(ansageEintrag(w.m, w.browsing.lfd));
}

void optionClick(Parts &w, int feld)
{
    w.browsing.sortFeld = feld;
}

void cmdSortierNrClick(Parts &w)
{
    Catalogue &m = w.m;
    // The edits go into their record before the rows move.
    geaendert(w);
    // Before any option was chosen the sort goes by Autor, and so do later
    // sorts until one is; the option buttons themselves stay unchecked.
    Browsing &b = w.browsing;
    if (b.sortFeld == 0)
        b.sortFeld = Autor;
    b.lfd = 0;
    // A sort that leaves every record in its row changes nothing.
    w.undo->sorted(sortFieldNumber(b.sortFeld), sortCatalogue(m, sortFieldNumber(b.sortFeld)));
    anzeigen(w);
    w.announcer.announce(ansageSortiert(sortFieldNumber(b.sortFeld)));
}

} // namespace mainwindow
