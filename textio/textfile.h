#pragma once
// Reading and writing whole text files by name in the working directory.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace textio {

// Cuts text into lines. A line ends at CR LF or at a CR alone; neither
// belongs to the line, and a LF that does not follow a CR is an ordinary
// character. A last line without a line end is read whole; a text that ends
// with a line end has no empty line after it.
// A text that holds no CR at all but has LFs comes from a Linux program:
// there LF ends the lines, or the whole file would be one single line.
QStringList splitLines(const QString &text);

enum class ReadStatus { Ok, Missing, Unreadable };

// Opens the named file for reading. When it is Unreadable, `error` gets the
// system's error number (EISDIR for a folder in the file's place).
ReadStatus openForReading(QFile &file, int *error = nullptr);

// Opens the named file, reads it whole and closes it; `error` as above, also
// for a read that fails half-way.
ReadStatus readFile(const QString &name, QByteArray *bytes, int *error = nullptr);

// Replaces the named file with `bytes` atomically: the new content goes to
// "<name>.tmp", which is renamed over the old file only when it was written
// completely, so a failed write leaves the old file whole and no temporary
// file behind. A process killed while writing may leave "<name>.tmp"; the
// next write of the file removes it first.
bool writeFileAtomic(const QString &name, const QByteArray &bytes);

} // namespace textio
