#pragma once
// The spreadsheet export "buchkart.txt": one quoted comma list a record,
// "Autor","Titel","Nr","Jahr","Kz","-" and CR LF, in Windows-1252, no
// header. The export only reads the catalogue.

#include "catalogue/filenames.h"
#include "catalogue/catalogue.h"
#include "textio/safewrite.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

// The file's bytes for records 1 to anzahl; no records give no bytes.
// Records with characters that Windows-1252 cannot hold (written as "?")
// are listed in `lossyRecords`.
QByteArray exportBytes(const catalogue::Catalogue &m, QList<int> *lossyRecords = nullptr);

// Replaces the named file with the export; the old file stays whole when
// that fails.
textio::WriteResult exportFile(const catalogue::Catalogue &m, const QString &name = catalogue::exportFileName,
                QList<int> *lossyRecords = nullptr);

} // namespace exchange
