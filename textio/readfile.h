#pragma once
// Reading whole text files by name in the working directory, and what a
// file held when it was read, to notice a change by another program.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <limits>

#include "textio/oserror.h"

namespace textio {

// Cuts text into lines. A line ends at CR LF or at a CR alone; neither
// belongs to the line, and a LF that does not follow a CR is an ordinary
// character. A last line without a line end is read whole; a text that ends
// with a line end has no empty line after it.
// A text that holds no CR at all but has LFs comes from a Linux program:
// there LF ends the lines, or the whole file would be one single line.
QStringList splitLines(const QString &text);

// The same with the rule given: with `lfEnds` every CR LF, CR alone and LF
// alone ends a line; without it a LF alone is an ordinary character.
QStringList splitLines(QStringView text, bool lfEnds);

// What a file held when it was last read or written, so that a change by
// another program in between is noticed: which file it is (device and
// inode), its size, its change and modification times, and a hash of its
// first `hashed` bytes (all of them, as a rule). Any write to a file sets
// its change time, so the bytes beyond need no second look.
struct FileState {
    bool exists = false;
    bool readable = false; // a plain file that could be read whole
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 hash = 0; // a fingerprint of the bytes, when readable
    qint64 hashed = std::numeric_limits<qint64>::max(); // how many of them

    // `hashed` only says how far the hash reaches: two states compare by
    // what they found.
    friend bool operator==(const FileState &a, const FileState &b)
    {
        return a.exists == b.exists && a.readable == b.readable && a.device == b.device
            && a.inode == b.inode && a.size == b.size && a.mtimeNs == b.mtimeNs
            && a.ctimeNs == b.ctimeNs && a.hash == b.hash;
    }
    friend bool operator!=(const FileState &a, const FileState &b) { return !(a == b); }
};

enum class ReadStatus { Ok, Missing, Unreadable };

// Opens the named file, reads it whole and closes it. A folder, a pipe or a
// device at the name is unreadable, and nothing waits for a writer. On
// failure `errnum` receives the reason (an errno, or notARegularFile);
// `state` receives what the file is now. Of a file larger than `limit` only
// the first `limit` bytes are read, and `cut` is set (the hash in `state`
// is then of those).
ReadStatus readFile(const QString &name, QByteArray *bytes, int *errnum = nullptr,
                    FileState *state = nullptr, qint64 limit = std::numeric_limits<qint64>::max(),
                    bool *cut = nullptr);

// Opens the named file for reading piece by piece, with the same care:
// `state` gets which file it is, its size and time, not yet its hash.
ReadStatus openForReading(const QString &name, QFile *file, int *errnum, FileState *state);

// The fingerprint of bytes that come in pieces of any size: the same as
// hashFile() gives for them, so that a load can take it as it reads.
class ContentHasher {
public:
    void add(QByteArrayView bytes);
    quint64 result() const;

private:
    QByteArray m_piece; // the start of a piece not yet whole
    quint64 m_hash = 0;
};

// Completes `state` with the hash of the first `limit` bytes of the open
// file (all of them by default), read in pieces from its start; false when
// the file cannot be read.
bool hashFile(QFile &file, FileState *state, qint64 limit = std::numeric_limits<qint64>::max());

// What the named file holds now; a missing file does not exist. With
// `known`, its bytes are hashed only as far as known's were, and only when
// the file is still the same by inode, size and times.
FileState fileState(const QString &name, const FileState *known = nullptr);

} // namespace textio
