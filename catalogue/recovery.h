#pragma once
// The recovery copy: the unsaved state of a run, kept beside buchkart.dat so
// that a crash, a kill or a lost display loses nothing typed. It holds the
// record count, the current row, the text of the five edit fields and rows 0
// to anzahl of the table, in UTF-8, one field a line:
//
//   bibliothek-wiederherstellung 1
//   anzahl N
//   lfd N (0 to anzahl)
//   datei E R DEVICE INODE SIZE MTIME: buchkart.dat as it was read or last
//     saved, the state the work began from (E, R: exists, readable). No
//     fingerprint of its bytes: that is worked out anew by each run.
//   five lines: the edit fields, Autor to Kz
//   5 × (N + 1) lines: rows 0 to N, each Autor to Kz
//   ende
//
// Every line ends with LF. In a field, "\\" stands for a backslash, "\n" for
// a LF and "\r" for a CR, so that any text is one line. A copy that breaks
// any of these rules is not read at all: no half of a copy is ever taken.

#include "catalogue/filenames.h"
#include "catalogue/catalogue.h"
#include "textio/readfile.h"
#include "textio/safewrite.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

namespace catalogue {

// What a recovery copy holds.
struct RecoveryState {
    qint16 anzahl = 0;
    qint16 lfd = 0;
    textio::FileState base; // the data file the work began from, without its hash
    Row fields;      // the five edit fields, by field number
    QList<Row> rows; // rows 0 to anzahl of the table

    friend bool operator==(const RecoveryState &a, const RecoveryState &b)
    {
        return a.anzahl == b.anzahl && a.lfd == b.lfd && a.base == b.base && a.fields == b.fields
            && a.rows == b.rows;
    }
};

// The copy's bytes for the table, the current row and the edit fields'
// text; `base` is what the data file held when it was read or last saved.
QByteArray recoveryBytes(const Catalogue &m, int lfd, const Row &fields, const textio::FileState &base = {});

// Reads a copy; false, and `out` untouched, for anything that is not a whole
// copy by the rules above.
bool parseRecovery(QByteArrayView bytes, RecoveryState *out);

// Puts a copy's table and count into the catalogue; the current row is the
// window's to take (state.lfd). Rows above its count keep what they held.
void restoreRecovery(Catalogue &m, const RecoveryState &state);

// What stands at the copy's name, by the name itself: a link is not
// followed, so what it points to never counts.
struct RecoveryName {
    enum Kind { Nothing, File, Link, Folder, Other };
    Kind kind = Nothing;
    textio::FileState state; // of the name itself (a link's own inode)
    QString linkTarget;      // where a link points

    // The same thing at the name, by its kind and inode.
    bool sameAs(const RecoveryName &o) const
    {
        return kind == o.kind && state.device == o.state.device && state.inode == o.state.inode;
    }
};
RecoveryName recoveryName(const QString &name = recoveryFileName);

// The copy in the working folder.
struct RecoveryFile {
    textio::ReadStatus status = textio::ReadStatus::Missing;
    int errnum = 0;         // why it could not be read
    bool malformed = false; // read, but no whole copy
    RecoveryState state;
    textio::FileState file; // what the name held when it was read
    RecoveryName name;      // what stands at the name: only a File is read
    QDateTime written;      // when it was last written
};
// Reads the copy; only a plain file at the name itself is read, never the
// file a link names.
RecoveryFile readRecoveryFile(const QString &name = recoveryFileName);

// Replaces the copy atomically: a new file of its own, renamed into place.
// Only where nothing stands at the name, or the file `replaces` (by inode,
// size and time: the copy this run wrote last). Anything else there, a link
// above all, is left as it is and nothing is written (WriteStep::Permission,
// EEXIST). The copy is no more open to others than `modelName` (the
// catalogue): its mode, owner and group where they may be given, else no
// more than its owner may read; without that file, the mode a new
// catalogue would get. `written` in the result names the new copy.
textio::WriteResult writeRecoveryFile(const QByteArray &bytes, const QString &name = recoveryFileName,
                                      const textio::FileState &replaces = {},
                                      const QString &modelName = dataFileName);

// Removes the copy `own` (by inode, size and time); anything else at the
// name stays. True when that copy is not there afterwards; `errnum` gets
// the reason otherwise.
bool removeRecoveryFile(const textio::FileState &own, const QString &name = recoveryFileName,
                        int *errnum = nullptr);

// The same file by inode, size and modification time.
bool sameRecordedFile(const textio::FileState &a, const textio::FileState &b);

namespace testing {
// Called by writeRecoveryFile just before it syncs the new copy, when set:
// lets a test hold the sync, as a slow disk does.
extern void (*beforeRecoverySync)();
} // namespace testing

} // namespace catalogue
