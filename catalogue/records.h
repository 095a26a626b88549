#pragma once
// Moving the current row and changing the set of records, without a window.
// The current row, lfd, is the window's; the window shows the row these
// leave in it.

#include "catalogue/catalogue.h"

#include <QList>
#include <QString>

#include <initializer_list>

namespace catalogue {

// "Vorwärts": the next row; from the last record, or from a row above it,
// back to record 1. With no records it stays on row 0.
void stepForward(const Catalogue &m, qint16 &lfd);

// "Zurück": the row before; from record 1, or with no record current, the
// last record. From a row above anzahl it steps down one row at a time.
// With no records it stays on row 0.
void stepBack(const Catalogue &m, qint16 &lfd);

// "Neu-Eintrag": a blank record after the last one becomes current. False,
// and nothing changed, when the table already holds 2000 records.
bool addRecord(Catalogue &m, qint16 &lfd);

// True when row 0 holds text in any field: typed while no record was
// current, and written back there.
bool rowZeroHasText(const Catalogue &m);

// "Neu-Eintrag" with text in row 0: that text becomes the new record after
// the last one, which becomes current, and row 0 is blank again. False, and
// nothing changed, when the table already holds 2000 records.
bool addRecordFromRowZero(Catalogue &m, qint16 &lfd);

// True when lfd names a record (1 to anzahl), the only rows one can delete.
bool hasCurrentRecord(const Catalogue &m, qint16 lfd);

// Removes record lfd: the records after it move up one row, the row that
// held the last record keeps a copy of it, and lfd ends at 0.
// Needs hasCurrentRecord().
void deleteCurrentRecord(Catalogue &m, qint16 &lfd);

// The value nrSuch takes for text that is no row number at all.
constexpr qint16 noRow = -1;

// The number typed into txtNrsuch: a decimal whole number, blanks around it
// allowed, an empty box counting as 0. Text that is no whole number in the
// range of nrSuch (letters, too many digits) gives noRow.
qint16 runningNumber(const QString &text);

// Text typed or pasted into an edit field, made a single line: every line
// break (CR LF, CR, LF, U+2028, U+2029, NEL U+0085) becomes one blank; all
// other characters stay.
QString singleLine(const QString &text);

// What an edit field holds once the user has changed its text from
// `before` to `after` by typing, pasting or an input method: the line breaks
// in the part that came in become blanks, as singleLine makes them, while a
// line break the field already held stays. `cursor`, a position in `after`,
// is moved to the same place in the result.
QString typedLine(const QString &before, const QString &after, int *cursor = nullptr);

// True when `text` holds a line break of any of these kinds.
bool hasLineBreak(const QString &text);

// A field as geaendert writes it back from its edit field: every CR LF and
// every CR alone becomes a blank, since a CR would end its line in the data
// file. Any other character stays, a lone LF too: a record loaded with one
// and not edited is saved as it was loaded.
QString storableLine(const QString &text);

// The records among `rows` that hold, in one of `fields`, a character
// Windows-1252 cannot hold: a file written from them shows "?" there, and a
// box names them. `rows` keeps its order.
QList<int> lossyRecords(const Catalogue &m, const QList<int> &rows,
                        std::initializer_list<int> fields = {Autor, Titel, Nr, Jahr, Kz});

// Rows 1 to anzahl, every record of the catalogue in table order.
QList<int> allRecords(const Catalogue &m);

// True for a row of the table, 0 to 2000.
inline bool isTableRow(int row) { return row >= 0 && row <= maxRecords; }

} // namespace catalogue
