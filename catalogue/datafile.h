#pragma once
// The catalogue data file "buchkart.dat": five lines a record (Autor, Titel,
// Nr, Jahr, Kz), no header, Windows-1252, CR LF after every line.

#include "catalogue/module1.h"
#include "textio/textfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString dataFileName = QStringLiteral("buchkart.dat");
// The file a save replaced, kept one generation: "buchkart.bak".
inline const QString backupFileName = QStringLiteral("buchkart.bak");

struct LoadReport {
    textio::ReadStatus status = textio::ReadStatus::Ok;
    bool lastRecordIncomplete = false; // the line count was no multiple of five
    int recordsLeftOut = 0;            // records after the 2000th
    int errnum = 0;                    // why the file could not be read
    textio::FileState state;           // what the file held when it was read
};

// Fills rows 1 to anzahl from the file's bytes and sets anzahl; lfd ends at 0.
// A record cut short is completed with empty fields; records after the
// 2000th are not loaded and counted in the report.
LoadReport loadCatalogue(Module1 &m, const QByteArray &bytes);

// The file's bytes for rows 1 to anzahl. Records with characters that
// Windows-1252 cannot hold (written as "?") are listed in `lossyRecords`.
QByteArray catalogueBytes(const Module1 &m, QList<int> *lossyRecords = nullptr);

// The same on the named file. A missing file loads as an empty catalogue;
// so does an unreadable one, with the status saying so.
LoadReport loadCatalogueFile(Module1 &m, const QString &name = dataFileName);

// Replaces the named file with rows 1 to anzahl; the old file stays whole
// when that fails. The file replaced is kept beside the named one, its
// suffix made ".bak" (buchkart.dat gives buchkart.bak). lfd and the table
// are not touched.
textio::WriteResult saveCatalogueFile(const Module1 &m, const QString &name = dataFileName,
                       QList<int> *lossyRecords = nullptr);
