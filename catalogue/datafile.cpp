#include "catalogue/datafile.h"

#include "textio/codepage.h"
#include "textio/textfile.h"

#include <QDir>
#include <QFileInfo>

LoadReport loadCatalogue(Module1 &m, const QByteArray &bytes)
{
    LoadReport report;
    QStringList lines = textio::splitLines(textio::decode(bytes));
    const qsizetype records = (lines.size() + fieldCount - 1) / fieldCount;
    report.lastRecordIncomplete = lines.size() % fieldCount != 0;
    const qsizetype loaded = qMin<qsizetype>(records, maxRecords);
    report.recordsLeftOut = int(records - loaded);

    for (qsizetype r = 1; r <= loaded; ++r) {
        for (int f = 1; f <= fieldCount; ++f) {
            const qsizetype i = (r - 1) * fieldCount + (f - 1);
            // Moved, not copied: the lines are not needed afterwards.
            m.bestand[r][f] = i < lines.size() ? std::move(lines[i]) : QString();
        }
    }
    // Beyond 2000 the cut-short record, if any, was not loaded either.
    if (report.recordsLeftOut > 0)
        report.lastRecordIncomplete = false;
    m.anzahl = qint16(loaded);
    m.lfd = 0;
    return report;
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
    QByteArray bytes;
    int errnum = 0;
    textio::FileState state;
    const textio::ReadStatus status = textio::readFile(name, &bytes, &errnum, &state);
    LoadReport report;
    if (status == textio::ReadStatus::Ok) {
        report = loadCatalogue(m, bytes);
    } else {
        m.anzahl = 0;
        m.lfd = 0;
    }
    report.status = status;
    report.errnum = errnum;
    report.state = state;
    return report;
}

textio::WriteResult saveCatalogueFile(const Module1 &m, const QString &name, QList<int> *lossyRecords)
{
    const QFileInfo info(name);
    const QString backup = info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
    return textio::writeFileAtomic(name, catalogueBytes(m, lossyRecords), backup);
}
