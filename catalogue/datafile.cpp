#include "catalogue/datafile.h"

#include "textio/codepage.h"
#include "textio/textfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

constexpr int lineLimit = maxRecords * fieldCount;
constexpr qint64 chunkSize = 64 * 1024;

// How the bytes of a data file are cut into lines while they are read. A CR
// ends a line (with the LF after it, if any) and makes every other LF an
// ordinary character; until the first CR a LF ends a line, as in a file
// from a Linux program. So a file is cut by the same rule as a whole text
// (textio::splitLines), judged on the part of it that is loaded.
struct LineCounter {
    bool crEnds = false;
    int crs = 0;
    int lfs = 0;

    // The length of `chunk` up to the end of the last line the table has
    // room for, or -1 when the table is not full at its end.
    qsizetype feed(QByteArrayView chunk)
    {
        const char *p = chunk.data();
        const qsizetype n = chunk.size();
        qsizetype i = 0;
        if (!crEnds) {
            const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(n)));
            const qsizetype firstCr = cr ? cr - p : n;
            while (i < firstCr) {
                const auto *lf = static_cast<const char *>(std::memchr(p + i, '\n', size_t(firstCr - i)));
                if (!lf)
                    break;
                i = lf - p + 1;
                if (++lfs == lineLimit)
                    return i;
            }
            if (!cr)
                return -1;
            crEnds = true;
            i = firstCr;
        }
        while (i < n) {
            const auto *cr = static_cast<const char *>(std::memchr(p + i, '\r', size_t(n - i)));
            if (!cr)
                break;
            i = cr - p + 1;
            if (++crs == lineLimit)
                return i;
        }
        return -1;
    }
};

// After the 2000th record: does anything follow but empty lines? Nothing of
// it is kept.
struct TextAfter {
    bool crEnds;
    bool afterCr; // the last byte seen was a CR, whose LF may follow

    bool found(QByteArrayView chunk)
    {
        for (char c : chunk) {
            if (c == '\r') {
                afterCr = true;
                continue;
            }
            if (c == '\n' && (afterCr || !crEnds)) {
                afterCr = false;
                continue;
            }
            return true;
        }
        return false;
    }
};

void loadNothing(Module1 &m)
{
    m.anzahl = 0;
    m.lfd = 0;
}

} // namespace

LoadReport loadCatalogue(Module1 &m, QIODevice &in)
{
    LoadReport report;
    QByteArray head;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    LineCounter counter;
    bool full = false;
    qint64 n = 0;
    while (!full && (n = in.read(chunk.data(), chunkSize)) > 0) {
        const QByteArrayView got(chunk.constData(), n);
        const qsizetype cut = counter.feed(got);
        full = cut >= 0;
        const QByteArrayView kept = full ? got.first(cut) : got;
        if (head.size() + kept.size() > maxLoadBytes) {
            report.tooLarge = true;
            loadNothing(m);
            return report;
        }
        head.append(kept);
        if (full) {
            TextAfter after{counter.crEnds, counter.crEnds};
            report.recordsLeftOut = after.found(got.sliced(cut));
            while (!report.recordsLeftOut && (n = in.read(chunk.data(), chunkSize)) > 0)
                report.recordsLeftOut = after.found(QByteArrayView(chunk.constData(), n));
        }
    }
    if (n < 0) {
        report.status = textio::ReadStatus::Unreadable;
        report.errnum = EIO;
        loadNothing(m);
        return report;
    }
    chunk = QByteArray();

    QStringList lines = textio::splitLines(textio::decodeFile(head));
    head = QByteArray();
    // An editor's empty line at the end is no record cut short.
    qsizetype rest = lines.size() % fieldCount;
    bool restEmpty = true;
    for (qsizetype i = lines.size() - rest; i < lines.size(); ++i)
        restEmpty = restEmpty && lines[i].isEmpty();
    if (rest > 0 && restEmpty)
        lines.resize(lines.size() - rest);
    else
        report.lastRecordIncomplete = rest > 0;

    const qsizetype records = (lines.size() + fieldCount - 1) / fieldCount;
    for (qsizetype r = 1; r <= records; ++r) {
        for (int f = 1; f <= fieldCount; ++f) {
            const qsizetype i = (r - 1) * fieldCount + (f - 1);
            // Moved, not copied: the lines are not needed afterwards.
            m.bestand[r][f] = i < lines.size() ? std::move(lines[i]) : QString();
        }
    }
    m.anzahl = qint16(records);
    m.lfd = 0;
    return report;
}

LoadReport loadCatalogue(Module1 &m, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadCatalogue(m, buffer);
}

static void appendRecord(QString &text, const Row &row)
{
    for (int f = 1; f <= fieldCount; ++f) {
        text += row[f];
        text += u"\r\n";
    }
}

static QString recordText(const Row &row)
{
    QString text;
    appendRecord(text, row);
    return text;
}

QByteArray catalogueBytes(const Module1 &m, QList<int> *lossyRecords)
{
    // Sized once up front: a full catalogue is ten thousand lines, and
    // growing the text line by line costs more than writing it.
    qsizetype length = 0;
    for (int r = 1; r <= m.anzahl; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            length += m.bestand[r][f].size() + 2;
    QString text;
    text.reserve(length);
    for (int r = 1; r <= m.anzahl; ++r)
        appendRecord(text, m.bestand[r]);
    bool lossy = false;
    QByteArray out = textio::encode(text, &lossy);
    // Only when something could not be written is it worth finding where.
    if (lossy && lossyRecords) {
        for (int r = 1; r <= m.anzahl; ++r) {
            bool recordLossy = false;
            textio::encode(recordText(m.bestand[r]), &recordLossy);
            if (recordLossy)
                lossyRecords->append(r);
        }
    }
    return out;
}

LoadReport loadCatalogueFile(Module1 &m, const QString &name)
{
    QFile file;
    LoadReport report;
    const textio::ReadStatus status = textio::openForReading(name, &file, &report.errnum, &report.state);
    if (status != textio::ReadStatus::Ok) {
        loadNothing(m);
        report.status = status;
        return report;
    }
    errno = 0;
    const textio::FileState opened = report.state;
    report = loadCatalogue(m, file);
    report.state = opened;
    if (report.status == textio::ReadStatus::Unreadable && errno != 0)
        report.errnum = errno;
    // What the file holds as a whole, for the check before the next save:
    // read once more from its start, in pieces.
    if (report.status == textio::ReadStatus::Ok && !textio::hashFile(file, &report.state)) {
        loadNothing(m);
        report.status = textio::ReadStatus::Unreadable;
        report.errnum = EIO;
    }
    return report;
}

textio::WriteResult saveCatalogueFile(const Module1 &m, const QString &name, QList<int> *lossyRecords,
                                      bool keepBackup)
{
    const QFileInfo info(name);
    const QString backup = keepBackup ? info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"))
                                      : QString();
    return textio::writeFileAtomic(name, catalogueBytes(m, lossyRecords), backup);
}
