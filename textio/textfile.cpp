#include "textio/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace textio {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const bool unixEnds = !text.contains(u'\r');
    const QChar end = unixEnds ? QChar(u'\n') : QChar(u'\r');
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype pos = text.indexOf(end, start);
        if (pos < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, pos - start));
        start = pos + 1;
        if (!unixEnds && start < n && text[start] == u'\n')
            ++start;
    }
    return lines;
}

ReadStatus readFile(const QString &name, QByteArray *bytes)
{
    bytes->clear();
    QFileInfo info(name);
    if (!info.exists())
        return ReadStatus::Missing;
    if (!info.isFile())
        return ReadStatus::Unreadable;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::Unreadable;
    *bytes = file.readAll();
    const bool failed = file.error() != QFileDevice::NoError;
    file.close();
    if (failed) {
        bytes->clear();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool writeFileAtomic(const QString &name, const QByteArray &bytes)
{
    // QSaveFile would happily rename over a folder's name on some systems;
    // a folder in the way is a failure like any other.
    if (QFileInfo(name).isDir())
        return false;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The bytes reach the disk only when the buffer is flushed. QSaveFile's
    // commit() flushes too, but a failure there (a full disk) goes
    // unnoticed and the empty file is renamed over the old one; flushing
    // here first catches it while the old file is still in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace textio
