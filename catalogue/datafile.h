#pragma once
// The catalogue data file "buchkart.dat": five lines a record (Autor, Titel,
// Nr, Jahr, Kz), no header, Windows-1252, CR LF after every line.

#include "catalogue/filenames.h"
#include "catalogue/catalogue.h"
#include "textio/readfile.h"
#include "textio/safewrite.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace catalogue {

// The most of a data file a load keeps: what the first 2000 records take,
// up to this size. Real catalogues need a few hundred kilobytes; a file
// whose first 2000 records are longer is not loaded at all, so that no file
// can make the start-up take more memory than this and a little more.
constexpr qint64 maxLoadBytes = 16 * 1024 * 1024;

struct LoadReport {
    textio::ReadStatus status = textio::ReadStatus::Ok;
    int errnum = 0;                    // why the file could not be read
    // The lines make no whole records: somewhere a line is missing or one
    // too many, so the fields from there on may be shifted; the last record
    // was completed with empty fields.
    bool lastRecordIncomplete = false;
    qsizetype lines = 0;               // the lines read, the empty ones at the end too
    // Every line end was CR CR LF, as two conversions to Windows line ends
    // leave a file, and each was read as one; a save writes CR LF.
    bool doubledLineEnds = false;
    bool recordsLeftOut = false;       // text follows the 2000th record
    // After the 2000th record only line ends came as far as the limit of
    // what a load looks at (maxLoadBytes): what follows is not known.
    bool notReadToEnd = false;
    bool tooLarge = false;             // the first 2000 records exceed maxLoadBytes
    qint64 bytesRead = 0;              // how much of the file the load looked at
    quint64 bytesHash = 0;             // their fingerprint (textio::ContentHasher)
    textio::FileState state;           // what the file held when it was read
};

// Fills rows 1 to anzahl from the device and sets anzahl.
// A CR LF or a CR alone ends a line, and a LF alone stays in its field, as
// this program writes the file. Where that gives no whole records but
// taking every LF as a line end too does (a Linux editor's lines added to
// the file, or a Linux file with one Windows line in it), the lines are read
// that way; a file without any CR is read that way too. A file whose every
// line end is CR CR LF has been converted to Windows line ends twice: there
// each CR CR LF is one line end.
// The device is read no further than the 2000th record, and after it only
// as far as the first character that is no line end: the rest is neither
// kept nor counted. Up to four empty lines after the last whole record are
// dropped; any other record cut short is completed with empty fields. A file
// that cannot be read to that point, or whose first 2000 records take more
// than maxLoadBytes, loads as no records; the device is looked through
// before anything of it is kept, so such a file costs no memory.
LoadReport loadCatalogue(Catalogue &m, QIODevice &in);
LoadReport loadCatalogue(Catalogue &m, const QByteArray &bytes);

// The file's bytes for rows 1 to anzahl. Records with characters that
// Windows-1252 cannot hold (written as "?") are listed in `lossyRecords`.
QByteArray catalogueBytes(const Catalogue &m, QList<int> *lossyRecords = nullptr);

// The same on the named file. A missing file loads as an empty catalogue;
// so does an unreadable one, with the status saying so.
LoadReport loadCatalogueFile(Catalogue &m, const QString &name = dataFileName);

// Replaces the named file with rows 1 to anzahl; the old file stays whole
// when that fails. The file replaced is kept beside the named one, its
// suffix made ".bak" (buchkart.dat gives buchkart.bak), unless `keepBackup`
// is false. lfd and the table are not touched.
textio::WriteResult saveCatalogueFile(const Catalogue &m, const QString &name = dataFileName,
                       QList<int> *lossyRecords = nullptr, bool keepBackup = true);
// The write of such a save, on bytes made by catalogueBytes().
textio::WriteResult writeCatalogueBytes(const QByteArray &bytes, const QString &name = dataFileName,
                                        bool keepBackup = true);

} // namespace catalogue
