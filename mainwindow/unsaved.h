#pragma once
// The main window's mark for a catalogue that holds changes not yet saved:
// Qt's modified mark in the title ("Quellborn-Bibliothek*"). The catalogue
// is the record count and rows 1 to anzahl; row 0 and the rows above anzahl
// are never saved, so what is written into them changes nothing.

#include "catalogue/module1.h"

#include <QList>

class FrmBiblio;

// The catalogue changed: an edit written back into a record, a new or
// deleted record, a sort that moved a row, an import.
void markModified(FrmBiblio &w);
// The catalogue is what the data file holds: read at start, or just saved.
void markSaved(FrmBiblio &w);
bool isModified(const FrmBiblio &w);

// Marks the window modified when the catalogue differs, at the end of the
// watch's scope, from what it was when the watch was made.
class CatalogueWatch {
public:
    explicit CatalogueWatch(FrmBiblio &w);
    ~CatalogueWatch();
    CatalogueWatch(const CatalogueWatch &) = delete;
    CatalogueWatch &operator=(const CatalogueWatch &) = delete;

private:
    FrmBiblio &m_window;
    QList<Row> m_records;
};
