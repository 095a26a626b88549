#pragma once
// Moving the current row and changing the set of records, without a window.
// The window shows the row these leave in lfd.

#include "catalogue/module1.h"

#include <QString>

// "Vorwärts": the next row; from the last record, or from a row above it,
// back to record 1. With no records it stays on row 0.
void stepForward(Module1 &m);

// "Zurück": the row before; from record 1, or with no record current, the
// last record. From a row above anzahl it steps down one row at a time.
// With no records it stays on row 0.
void stepBack(Module1 &m);

// "Neu-Eintrag": a blank record after the last one becomes current. False,
// and nothing changed, when the table already holds 2000 records.
bool addRecord(Module1 &m);

// True when lfd names a record (1 to anzahl), the only rows one can delete.
bool hasCurrentRecord(const Module1 &m);

// Removes record lfd: the records after it move up one row, the row that
// held the last record keeps a copy of it, and lfd ends at 0.
// Needs hasCurrentRecord().
void deleteCurrentRecord(Module1 &m);

// The value nrSuch takes for text that is no row number at all.
constexpr qint16 noRow = -1;

// The number typed into txtNrsuch: a decimal whole number, blanks around it
// allowed, an empty box counting as 0. Text that is no whole number in the
// range of nrSuch (letters, too many digits) gives noRow.
qint16 runningNumber(const QString &text);

// True for a row of the table, 0 to 2000.
// A field as an edit field may hand it over, made a single line: every
// CR LF and every CR alone becomes a blank. A field never holds a CR, since
// each is one line of the data file; a lone LF is kept, as a load keeps it.
QString singleLine(const QString &text);

inline bool isTableRow(int row) { return row >= 0 && row <= maxRecords; }
