#pragma once
// The main window's mark for unsaved work: Qt's modified mark in the title
// ("Quellborn-Bibliothek*"). Work is unsaved while the catalogue differs
// from what the data file holds, or while an edit field's text differs from
// the current row. The catalogue is the record count and rows 1 to anzahl;
// row 0 and the rows above anzahl are never saved, so what is written into
// them changes nothing, except that text kept at row 0 while it is shown is
// unsaved work. The recovery copy follows the same rule.

#include "catalogue/catalogue.h"

#include <QList>

namespace mainwindow {

struct Parts;

// The catalogue changed in a way no step of Ctrl+Z takes back. (The
// commands' changes are steps, mainwindow/undo.h, which keep the mark.)
void markModified(Parts &w);
// The catalogue is what the data file holds: read at start, or just saved.
void markSaved(Parts &w);
// A save wrote the catalogue as it was when the save began, and it changed
// while the save ran: it is unsaved, and stays so whatever step is taken
// back or made again.
void markSavedEarlierState(Parts &w);
bool isModified(const Parts &w);

// An edit field's text differs from row lfd as geaendert would store it.
bool fieldsDiffer(const Parts &w);
// The one rule for unsaved work: the catalogue changed since it was read or
// saved, or the edit fields differ from the current row.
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
