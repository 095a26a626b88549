#include "catalogue/datafile.h"

#include "catalogue/records.h"
#include "textio/codepage.h"
#include "textio/readfile.h"
#include "textio/safewrite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace catalogue {

namespace {

constexpr int lineLimit = maxRecords * fieldCount;
constexpr qint64 chunkSize = 64 * 1024;
// A file up to this size is kept as it is looked through, so that a real
// catalogue is read once; of a larger one only what is to be kept is read
// again, so that a file no catalogue fits in costs no memory.
constexpr qint64 keptWhileLooking = 2 * 1024 * 1024;

// How the lines of a file come out under one rule of line ends, counted as
// the file is looked through: a CR LF or a CR alone ends a line under both
// rules; a LF alone only where `lfEnds`. Counting stops at the 2000th
// record (`cut`, the position just after its line end); after it the rule
// only tells whether anything but line ends follows.
struct LineRule {
    bool lfEnds = false;
    // A CR CR LF is one line end, as a file converted to Windows line ends
    // twice has them: the CR and LF after the first CR belong to it.
    bool doubledCr = false;
    qsizetype lines = 0;
    qsizetype trailingEmpty = 0; // empty lines at the end of those counted
    bool content = false;        // the line being read holds a character
    qint64 cut = -1;
    bool textAfter = false;

    // Characters that are no line end, `count` of them.
    void run(qint64 count)
    {
        if (count == 0)
            return;
        if (cut >= 0)
            textAfter = true;
        else
            content = true;
    }

    void step(char16_t u, bool afterCr, qint64 pos)
    {
        const bool crlfTail = afterCr && (u == u'\n' || (doubledCr && u == u'\r'));
        const bool ends = u == u'\r' || (u == u'\n' && !afterCr && lfEnds);
        if (cut >= 0) {
            if (crlfTail && cut == pos)
                cut = pos + 1;
            else if (!ends && !crlfTail)
                textAfter = true;
            return;
        }
        if (crlfTail)
            return;
        if (!ends) {
            content = true;
            return;
        }
        endLine();
        if (lines == lineLimit)
            cut = pos + 1;
    }

    void finish(qint64 end)
    {
        if (cut >= 0 || !content)
            return;
        endLine();
        if (lines == lineLimit)
            cut = end;
    }

    // Up to four empty lines after the last record are an editor's, no
    // record cut short.
    bool wholeRecords() const
    {
        const qsizetype rest = lines % fieldCount;
        return cut >= 0 || rest == 0 || rest <= trailingEmpty;
    }

private:
    void endLine()
    {
        ++lines;
        trailingEmpty = content ? 0 : trailingEmpty + 1;
        content = false;
    }
};

// Looks a file through under both rules at once, in code units: the bytes
// themselves for Windows-1252 and UTF-8 (whose CR and LF are single bytes
// that no other character contains), pairs of bytes for UTF-16.
struct Survey {
    LineRule crOnly{false};
    LineRule everyEnd{true};
    LineRule doubled{false, true};
    int unitBytes = 1;
    bool bigEndian = false;
    bool anyCr = false;
    bool afterCr = false;
    // Every line end so far is a CR CR LF: how far into one the survey is
    // (0 outside, 1 after its first CR, 2 after its second), and how many
    // were whole.
    bool onlyDoubled = true;
    int inDoubled = 0;
    qint64 doubledEnds = 0;

    // Characters that are no line end, `count` of them.
    void run(qint64 count)
    {
        crOnly.run(count);
        everyEnd.run(count);
        doubled.run(count);
        if (inDoubled != 0)
            onlyDoubled = false;
        inDoubled = 0;
        afterCr = false;
        units += count;
    }

    // The file's line ends are all CR CR LF, as far as it was looked at.
    bool twiceConverted() const { return onlyDoubled && inDoubled == 0 && doubledEnds > 0; }
    qint64 units = 0;
    int oddByte = -1; // the first half of a UTF-16 unit cut by a chunk

    void unit(char16_t u)
    {
        if (u == u'\r')
            anyCr = true;
        // A LF alone is no line end in a file of CRs, and may stand in a
        // field.
        const bool lineEnd = u == u'\r' || (u == u'\n' && inDoubled != 0);
        if (!lineEnd && inDoubled != 0)
            onlyDoubled = false;
        if (lineEnd) {
            const char16_t expected = inDoubled == 2 ? u'\n' : u'\r';
            if (u != expected) {
                onlyDoubled = false;
                inDoubled = 0;
            } else if (inDoubled == 2) {
                inDoubled = 0;
                ++doubledEnds;
            } else {
                ++inDoubled;
            }
        } else {
            inDoubled = 0;
        }
        crOnly.step(u, afterCr, units);
        everyEnd.step(u, afterCr, units);
        doubled.step(u, afterCr, units);
        afterCr = u == u'\r';
        ++units;
    }

    void feed(QByteArrayView chunk)
    {
        const auto *p = reinterpret_cast<const uchar *>(chunk.data());
        const qsizetype n = chunk.size();
        if (unitBytes == 1) {
            // Runs without a line end in them are taken whole.
            qsizetype i = 0;
            while (i < n) {
                qsizetype j = i;
                while (j < n && p[j] != '\r' && p[j] != '\n')
                    ++j;
                if (j > i)
                    run(j - i);
                if (j < n)
                    unit(char16_t(p[j++]));
                i = j;
            }
            return;
        }
        qsizetype i = 0;
        if (oddByte >= 0 && n > 0) {
            unit(pair(uchar(oddByte), p[0]));
            oddByte = -1;
            i = 1;
        }
        for (; i + 1 < n; i += 2)
            unit(pair(p[i], p[i + 1]));
        if (i < n)
            oddByte = p[i];
    }

    char16_t pair(uchar a, uchar b) const
    {
        return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }

    void finish()
    {
        // A UTF-16 file cut in the middle of a unit: that byte reads as
        // one character.
        if (oddByte >= 0)
            unit(u'\uFFFD');
        crOnly.finish(units);
        everyEnd.finish(units);
        doubled.finish(units);
    }

    // Enough is known: the 2000th record and what follows it by the file's
    // own rule, or that nothing within the limit can be loaded by it.
    bool decided(qint64 scanned) const
    {
        // Past the 2000th record by the file's own rule, the look for text
        // after it goes no further than the limit: a tail of gigabytes of
        // empty lines holds the start no longer than that.
        const LineRule &own = twiceConverted() ? doubled : anyCr ? crOnly : everyEnd;
        if (scanned > maxLoadBytes && own.cut >= 0)
            return true;
        // A file converted twice reaches its 2000th record only under its
        // own rule, at twice the place.
        if (twiceConverted() && !(doubled.cut >= 0 && doubled.textAfter) && scanned <= maxLoadBytes)
            return false;
        if (crOnly.cut >= 0 && crOnly.textAfter)
            return true;
        if (!anyCr && everyEnd.cut >= 0 && everyEnd.textAfter)
            return true;
        return scanned > maxLoadBytes && crOnly.cut < 0 && (everyEnd.cut < 0 || everyEnd.textAfter);
    }
};

void loadNothing(Catalogue &m)
{
    m.setAnzahl(0);
}

// Reads from the device at most `limit` bytes more, in chunks.
bool readHead(QIODevice &in, qint64 limit, QByteArray *head)
{
    head->reserve(limit);
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    while (head->size() < limit) {
        const qint64 n = in.read(chunk.data(), qMin(chunkSize, limit - head->size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        head->append(chunk.constData(), n);
    }
    return true;
}

} // namespace

LoadReport loadCatalogue(Catalogue &m, QIODevice &in)
{
    LoadReport report;
    const bool seekable = !in.isSequential();
    const qint64 start = in.pos();
    // Looked through first and kept only once it is known what to keep;
    // a device that cannot go back is kept as it is read, up to the limit.
    QByteArray kept;
    bool keeping = true;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    Survey survey;
    textio::ContentHasher hasher;
    qint64 scanned = 0;
    int bomBytes = -1;
    qint64 n = 0;
    while ((n = in.read(chunk.data(), chunkSize)) > 0) {
        QByteArrayView got(chunk.constData(), n);
        hasher.add(got);
        if (keeping && kept.size() + n > (seekable ? keptWhileLooking : maxLoadBytes + chunkSize)) {
            keeping = false;
            if (seekable)
                kept = QByteArray();
        }
        if (keeping)
            kept.append(got);
        if (bomBytes < 0) {
            // The mark is not part of the first line.
            const textio::Bom bom = textio::byteOrderMark(got);
            bomBytes = textio::bomSize(bom);
            survey.unitBytes = bom == textio::Bom::Utf16LE || bom == textio::Bom::Utf16BE ? 2 : 1;
            survey.bigEndian = bom == textio::Bom::Utf16BE;
            got = got.sliced(bomBytes);
        }
        survey.feed(got);
        scanned += n;
        if (survey.decided(scanned))
            break;
    }
    report.bytesRead = scanned;
    report.bytesHash = hasher.result();
    if (n < 0) {
        report.status = textio::ReadStatus::Unreadable;
        report.errnum = EIO;
        loadNothing(m);
        return report;
    }
    const bool atEnd = n == 0;
    chunk = QByteArray();
    if (atEnd)
        survey.finish();

    // The file's own rule where it gives whole records; the other where
    // only that one does; the written rule where neither does.
    const LineRule *rule = &survey.crOnly;
    if (survey.twiceConverted() && (survey.doubled.cut >= 0 || atEnd)) {
        rule = &survey.doubled;
        report.doubledLineEnds = true;
    } else if (survey.crOnly.cut < 0) {
        if (!survey.anyCr)
            rule = &survey.everyEnd;
        else if (!(atEnd && survey.crOnly.wholeRecords())
                 && (survey.everyEnd.cut >= 0 || (atEnd && survey.everyEnd.wholeRecords())))
            rule = &survey.everyEnd;
    }
    const qint64 end = rule->cut >= 0 ? qMax(bomBytes, 0) + rule->cut * survey.unitBytes : scanned;
    if ((rule->cut < 0 && !atEnd) || end > maxLoadBytes) {
        report.tooLarge = true;
        loadNothing(m);
        return report;
    }
    report.recordsLeftOut = rule->cut >= 0 && rule->textAfter;
    report.notReadToEnd = rule->cut >= 0 && !rule->textAfter && !atEnd;

    QByteArray head;
    if (kept.size() >= end) {
        head = kept.left(end);
        kept = QByteArray();
    } else if (seekable) {
        if (!in.seek(start) || !readHead(in, end, &head) || head.size() != end) {
            report.status = textio::ReadStatus::Unreadable;
            report.errnum = EIO;
            loadNothing(m);
            return report;
        }
    } else {
        head = kept.left(end);
        kept = QByteArray();
    }
    QString text = textio::decodeFile(head);
    head = QByteArray();
    if (rule->doubledCr)
        text.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    QStringList lines = textio::splitLines(text, rule->lfEnds);
    text = QString();
    report.lines = lines.size();
    // An editor's empty lines at the end are no record cut short.
    const qsizetype rest = lines.size() % fieldCount;
    if (rule->wholeRecords())
        lines.resize(lines.size() - rest);
    else
        report.lastRecordIncomplete = true;

    const qsizetype records = (lines.size() + fieldCount - 1) / fieldCount;
    for (qsizetype r = 1; r <= records; ++r) {
        for (int f = 1; f <= fieldCount; ++f) {
            const qsizetype i = (r - 1) * fieldCount + (f - 1);
            // Moved, not copied: the lines are not needed afterwards.
            m.setField(int(r), f, i < lines.size() ? std::move(lines[i]) : QString());
        }
    }
    m.setAnzahl(int(records));
    return report;
}

LoadReport loadCatalogue(Catalogue &m, const QByteArray &bytes)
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

QByteArray catalogueBytes(const Catalogue &m, QList<int> *lossyRecords)
{
    // Sized once up front: a full catalogue is ten thousand lines, and
    // growing the text line by line costs more than writing it.
    qsizetype length = 0;
    for (int r = 1; r <= m.anzahl(); ++r)
        for (int f = 1; f <= fieldCount; ++f)
            length += m.field(r, f).size() + 2;
    QString text;
    text.reserve(length);
    for (int r = 1; r <= m.anzahl(); ++r)
        appendRecord(text, m.row(r));
    bool lossy = false;
    QByteArray out = textio::encode(text, &lossy);
    // Only when something could not be written is it worth finding where.
    if (lossy && lossyRecords)
        *lossyRecords += catalogue::lossyRecords(m, allRecords(m));
    return out;
}

LoadReport loadCatalogueFile(Catalogue &m, const QString &name)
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
    // What the load looked at, for the check before the next save, as it
    // was read. The rest of a larger file is told by its size and times.
    if (report.status == textio::ReadStatus::Ok) {
        report.state.readable = true;
        report.state.hash = report.bytesHash;
        report.state.hashed = report.bytesRead;
    }
    return report;
}

textio::WriteResult saveCatalogueFile(const Catalogue &m, const QString &name, QList<int> *lossyRecords,
                                      bool keepBackup)
{
    return writeCatalogueBytes(catalogueBytes(m, lossyRecords), name, keepBackup);
}

textio::WriteResult writeCatalogueBytes(const QByteArray &bytes, const QString &name, bool keepBackup)
{
    const QFileInfo info(name);
    const QString backup = keepBackup ? info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"))
                                      : QString();
    return textio::writeFileAtomic(name, bytes, backup);
}

} // namespace catalogue
