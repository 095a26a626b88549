#pragma once
// The main window's mark for unsaved work: Qt's modified mark in the title
// ("Quellborn-Bibliothek*"). The catalogue's file says whether there is
// unsaved work (CatalogueFile::unsaved), for the catalogue and the edit
// fields as they are shown; the window only shows the answer. The recovery
// copy follows the same rule.

#include "catalogue/catalogue.h"

#include <QList>

namespace mainwindow {

struct Parts;

// The catalogue is what the data file holds: read at start, or just saved.
void markSaved(Parts &w);
// A save wrote the catalogue as it was when the save began, and it changed
// while the save ran: it is unsaved, and stays so whatever step is taken
// back or made again.
void markSavedEarlierState(Parts &w);

// The five edit fields' texts, by field number.
catalogue::Row shownFields(const Parts &w);
// There is unsaved work, by CatalogueFile::unsaved.
bool differsFromSaved(const Parts &w);
// After any change of the table or the edit fields: the title's mark by
// that rule, and the recovery copy brought up to date a moment later.
void refreshModified(Parts &w);

// While the five fields are given new texts one after the other, the mark is
// left alone; it is looked at once, when all five hold theirs. Half-way the
// fields differ from every row, and a screen reader would be told of a mark
// that comes and goes with each record shown. Once all five hold their
// texts, each shows its start.
class FieldsRefill {
public:
    explicit FieldsRefill(Parts &w);
    ~FieldsRefill();
    FieldsRefill(const FieldsRefill &) = delete;
    FieldsRefill &operator=(const FieldsRefill &) = delete;

private:
    Parts &m_window;
};

} // namespace mainwindow
