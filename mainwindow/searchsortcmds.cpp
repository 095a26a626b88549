// The text search and sorting by one field.

#include "catalogue/search.h"
#include "catalogue/sort.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/unsaved.h"

#include <QApplication>

// Kept in search form at every keystroke; no search runs while typing.
void txtSuchenChange(FrmBiblio &w)
{
    w.m.suchText = searchForm(w.txtSuchen->text());
}

// A miss changes nothing, not even the edit fields, so what is typed there
// still goes into the current record with the next "Vorwärts"; only the
// system's short signal says that nothing was found.
void cmdSuchenClick(FrmBiblio &w)
{
    const int found = findNext(w.m);
    if (found == 0) {
        QApplication::beep();
        return;
    }
    w.m.lfd = qint16(found);
    anzeigen(w);
}

void optionClick(FrmBiblio &w, int feld)
{
    w.m.sortFeld = QString::number(feld);
}

void cmdSortierNrClick(FrmBiblio &w)
{
    Module1 &m = w.m;
    // Before any option was chosen the sort goes by Autor, and so do later
    // sorts until one is; the option buttons themselves stay unchecked.
    if (m.sortFeld.isEmpty())
        m.sortFeld = QString::number(Autor);
    m.lfd = 0;
    {
        // A sort that leaves every record in its row changes nothing.
        const CatalogueWatch watch(w);
        sortCatalogue(m, sortFieldNumber(m.sortFeld));
    }
    anzeigen(w);
}
