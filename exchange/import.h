#pragma once
// The spreadsheet import "buchkart.csv": one record a line, fields cut at
// every ";", the first five taken as Autor, Titel, Nr, Jahr, Kz and the rest
// ignored. Double quotes mean nothing here and stay in the fields, except
// where a spreadsheet quoted a field for a ";" in it: a line that the ";"
// cut into more than five fields, but that read with the spreadsheet's
// quoting (a field in double quotes, "" in it for one) gives exactly five,
// or six ending in the export's "-", is read that way; so is one whose
// quoted reading gives more (a column of notes) where one of its first five
// fields is quoted for a ";" in it: its first five fields are taken.
//
// The file is read into a table of its own; the catalogue is replaced only
// when every line was good, so a failed import leaves it as it was.

#include "catalogue/filenames.h"
#include "catalogue/catalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

enum class ImportStatus { Ok, Missing, Unreadable, ShortLine, TooManyLines, NoLine, TooLarge };

// A file beyond this size is refused unread: 2000 lines of a catalogue take
// a few hundred kilobytes.
constexpr qint64 maxImportBytes = 16 * 1024 * 1024;

struct ImportResult {
    ImportStatus status = ImportStatus::Ok;
    int failedLine = 0;   // the line that was too short, or 2001
    QList<catalogue::Row> records;   // the records read, when status is Ok
};

// Reads the file's bytes into a table of records. UTF-8, as a spreadsheet
// may save, is recognised (textio::decodeFile).
ImportResult readImport(const QByteArray &bytes);

// Makes the records of a successful read the catalogue: rows 1 to n,
// anzahl n. Rows above n keep what they held.
void takeOver(catalogue::Catalogue &m, const QList<catalogue::Row> &records);

// Reads the named file and, when all of it is good, takes it over.
// On any failure the catalogue and anzahl stay untouched; `failedLine`
// then gets the line at fault (ShortLine, TooManyLines) and `error` the
// system's error number (Unreadable).
ImportStatus importFile(catalogue::Catalogue &m, const QString &name = catalogue::importFileName,
                        int *failedLine = nullptr, int *error = nullptr);

} // namespace exchange
