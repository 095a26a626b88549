#pragma once
// The floors the commands are measured against: what no command that reads
// or writes the same file can do with less, so a command's time over its
// floor is the work that is its own.

#include "textio/codepage.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <QString>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace floors {

// Reading a file whole, decoding it and finding where each line ends: what
// every command that reads a text file must do before it can look at one
// line. Only LF is looked for; the lines stay pieces of the decoded text.
inline QList<QStringView> lineViews(const QString &text)
{
    QList<QStringView> lines;
    for (QStringView line : QStringView(text).tokenize(u'\n', Qt::KeepEmptyParts))
        lines.append(line);
    return lines;
}

inline QString readDecode(benchmark::State &state, const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("nothing to read");
        return QString();
    }
    return textio::decode(file.readAll());
}

// What a load or an import must do before it has a table: the file read
// whole, decoded, and cut into the strings the table keeps, one a line, or
// with a separator `fields` strings a line.
inline void readDecodeStrings(benchmark::State &state, const QString &name, QChar separator = QChar(), int fields = 5)
{
    const QString text = readDecode(state, name);
    QList<QString> strings;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (separator.isNull()) {
            strings.append(line.toString());
            continue;
        }
        // The fields a table keeps, cut at the first separators: quotes
        // and what follows the last field are the import's own work.
        qsizetype from = 0;
        for (int f = 1; f < fields; ++f) {
            const qsizetype at = line.indexOf(separator, from);
            if (at < 0)
                break;
            strings.append(line.sliced(from, at - from).toString());
            from = at + 1;
        }
        strings.append(line.sliced(from).toString());
    }
    benchmark::DoNotOptimize(strings.constData());
    if (strings.size() < 2)
        state.SkipWithError("no lines read");
}

// The least a text costs to become the bytes of a file: one byte a
// character, as fast as Qt makes Latin-1. (Windows-1252 also needs its
// typography looked up; this is what no encoder can beat.)
inline QByteArray encodeFloor(const QString &text)
{
    return text.toLatin1();
}

// What every command that saves must do at the least: the bytes, already
// encoded, written to a new file beside the old one, synced to disk and
// renamed over it, and the folder synced, so that a crash never leaves half
// a file nor loses the new name. With `backup`, the old file first gets the
// backup's name too, as "Datei speichern" keeps it: a second name made
// under a temporary one and renamed over the backup.
inline void syncedReplace(benchmark::State &state, const QString &name, const QByteArray &bytes,
                          const QString &backup = QString())
{
    const QByteArray path = QFile::encodeName(name);
    const QByteArray temp = path + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size())
        && ::fdatasync(fd) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    if (ok && !backup.isEmpty()) {
        const QByteArray kept = QFile::encodeName(backup);
        const QByteArray keptTemp = kept + ".tmp";
        ok = ::link(path.constData(), keptTemp.constData()) == 0
            && ::rename(keptTemp.constData(), kept.constData()) == 0;
    }
    ok = ok && ::rename(temp.constData(), path.constData()) == 0;
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    const int dir = ok ? ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ok = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    if (!ok)
        state.SkipWithError("synced replace failed");
}

} // namespace floors
