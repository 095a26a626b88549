/*
 * Builds the whole export in memory before the target file is touched, so that writeFileAtomic
 * gets finished bytes.
 */
#include "exchange/export.h"

#include "catalogue/records.h"
#include "textio/printlist.h"
#include "textio/safewrite.h"

namespace exchange {

static QList<QString> exportTexts(const catalogue::Row &row)
{
    return {row[catalogue::Autor], row[catalogue::Titel], row[catalogue::Nr], row[catalogue::Jahr],
            row[catalogue::Kz], QStringLiteral("-")};
}

QByteArray exportBytes(const catalogue::Module1 &m, QList<int> *lossyRecords)
{
    textio::FileTarget file;
    // Row 0 is left out, as it is no record.
    for (int r = 1; r <= m.anzahl; ++r)
        file.writeQuoted(exportTexts(m.bestand[r]));
    bool lossy = false;
    const QByteArray out = file.bytes(&lossy);
    // Only when something could not be written is it worth finding where.
    if (lossy && lossyRecords)
        *lossyRecords += catalogue::lossyRecords(m, catalogue::allRecords(m));
    return out;
}

textio::WriteResult exportFile(const catalogue::Module1 &m, const QString &name, QList<int> *lossyRecords)
{
    return textio::writeFileAtomic(name, exportBytes(m, lossyRecords));
}

} // namespace exchange
