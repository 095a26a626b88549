#include "exchange/export.h"

#include "catalogue/filenames.h"
#include "catalogue/records.h"
#include "textio/printlist.h"
#include "textio/safewrite.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

static QList<QString> exportTexts(const catalogue::Row &row)
{
    return {row[catalogue::Autor], row[catalogue::Titel], row[catalogue::Nr], row[catalogue::Jahr],
            row[catalogue::Kz], QStringLiteral("-")};
}

QByteArray exportBytes(const catalogue::Catalogue &m, QList<int> *lossyRecords)
{
    textio::FileTarget file;
    for (int r = 1; r <= m.anzahl(); ++r)
        file.writeQuoted(exportTexts(m.row(r)));
    bool lossy = false;
    const QByteArray out = file.bytes(&lossy);
    // Only when something could not be written is it worth finding where.
    if (lossy && lossyRecords)
        *lossyRecords += catalogue::lossyRecords(m, catalogue::allRecords(m));
    return out;
}

textio::WriteResult exportFile(const catalogue::Catalogue &m, const QString &name, QList<int> *lossyRecords)
{
    // No more open to others than the catalogue beside it, and never
    // written through a link that someone put at its name.
    const QString catalogueBeside = QFileInfo(name).dir().filePath(catalogue::dataFileName);
    return textio::writeFileAtomic(name, exportBytes(m, lossyRecords), QString(), catalogueBeside,
                                   textio::AtLink::Replace);
}

} // namespace exchange
