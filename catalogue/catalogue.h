#pragma once
// The state every command of the program shares for the whole run.

#include <QString>
#include <QtGlobal>
#include <array>

namespace catalogue {

constexpr int maxRecords = 2000;

// Field numbers of a row; they give the order of a record's lines in the
// data file and of the values of an import or export line.
enum Feld { Autor = 1, Titel = 2, Nr = 3, Jahr = 4, Kz = 5 };
constexpr int fieldCount = 5;

// Index 0 is unused, so that fields are addressed by their numbers 1 to 5.
using Row = std::array<QString, fieldCount + 1>;

struct Catalogue {
    // Rows 0 to 2000. Rows 1 to anzahl are the records; row 0 is what the
    // window shows while no record is current; rows above anzahl are no
    // records and may hold stale copies of earlier ones.
    std::array<Row, maxRecords + 1> bestand;
    qint16 anzahl = 0;     // number of records, 0 to 2000
    qint16 lfd = 0;        // current row; 0 means no record is current
    qint16 nrSuch = 0;     // running number typed into txtNrsuch
    QString suchText;      // txtSuchen in lower case
    QString sortFeld;      // "1" to "5", empty until an option is chosen
    QString textDatei;     // the file the viewer shows
};

} // namespace catalogue
