#include "exchange/export.h"

#include "catalogue/records.h"
#include "textio/printlist.h"
#include "textio/safewrite.h"

using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Kz;
using catalogue::Module1;
using catalogue::Nr;
using catalogue::Row;
using catalogue::Titel;
using catalogue::allRecords;
using catalogue::lossyRecords;

namespace exchange {

static QList<QString> exportTexts(const Row &row)
{
    return {row[Autor], row[Titel], row[Nr], row[Jahr], row[Kz], QStringLiteral("-")};
}

QByteArray exportBytes(const Module1 &m, QList<int> *lossyRecords)
{
    textio::FileTarget file;
    for (int r = 1; r <= m.anzahl; ++r)
        file.writeQuoted(exportTexts(m.bestand[r]));
    bool lossy = false;
    const QByteArray out = file.bytes(&lossy);
    // Only when something could not be written is it worth finding where.
    if (lossy && lossyRecords)
        *lossyRecords += catalogue::lossyRecords(m, allRecords(m));
    return out;
}

textio::WriteResult exportFile(const Module1 &m, const QString &name, QList<int> *lossyRecords)
{
    return textio::writeFileAtomic(name, exportBytes(m, lossyRecords));
}

} // namespace exchange
