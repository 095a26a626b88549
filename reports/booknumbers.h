#pragma once
// The two book-number reports: every number assigned, nine to a line
// ("bibnummern.txt"), and where a group ends or numbers are missing
// ("bibfehl.txt"). Both walk records 1 to anzahl in table order.

#include "catalogue/filenames.h"
#include "catalogue/catalogue.h"
#include "textio/printlist.h"
#include "textio/safewrite.h"

#include <QList>
#include <QString>

namespace reports {

// The leading number of a text: blanks, tabs and line feeds are skipped
// wherever they stand; then an optional sign, digits, at most one decimal
// point (a full stop) with more digits and an exponent (E, optional sign,
// digits), read up to the first character that cannot continue the number.
// "&H" and "&O" read the digits after them as hexadecimal and octal. A text
// that does not begin with a number gives 0. The letters E, H and O count
// in either case.
double leadingNumber(const QString &text);

// The first character of a book number; empty for an empty number.
QString groupCharacter(const QString &nr);

// Characters 3 to 5 of a book number, read by leadingNumber.
double numberPart(const QString &nr);

// What the gap list writes for a record with number `nr` whose successor
// has number `next` (the empty text after the last record).
enum class Gap {
    None,     // same number or the next one: no line
    GroupEnd, // the group character changes: "ab " line
    Missing,  // numbers missing after this one: "nach " line
};
Gap gapTest(const QString &nr, const QString &next);

// The reports' print lists, written to any target (a file's text in
// practice). The date item comes from the target.
void printNumberList(const catalogue::Catalogue &m, textio::PrintTarget &out);
void printGapList(const catalogue::Catalogue &m, textio::PrintTarget &out);

// The records whose book number a report writes, in table order: every
// record for the number list, those with an "ab " or "nach " line for the
// gap list. Only their numbers can lose characters in the file.
QList<int> numberListRecords(const catalogue::Catalogue &m);
QList<int> gapListRecords(const catalogue::Catalogue &m);

// Replace the named file with the report, as a save replaces the catalogue:
// the old file stays whole when that fails. The records whose book number
// the file shows as "?" where Windows-1252 lacks a character are listed in
// `lossyRecords`.
textio::WriteResult writeNumberList(const catalogue::Catalogue &m,
                                    const QString &name = catalogue::numberListFileName,
                                    QList<int> *lossyRecords = nullptr);
textio::WriteResult writeGapList(const catalogue::Catalogue &m, const QString &name = catalogue::gapListFileName,
                                 QList<int> *lossyRecords = nullptr);

} // namespace reports
