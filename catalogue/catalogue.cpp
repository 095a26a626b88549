/*
 * Each call that changes the table raises the revision at most once, and CatalogueFile compares
 * revisions to find unsaved work.
 */
#include "catalogue/catalogue.h"

#include <utility>

namespace catalogue {

void Catalogue::setField(int r, int feld, QString text)
{
    QString &at = m_rows[size_t(r)][size_t(feld)];
    // Must come before the move, which overwrites the old text.
    if (isRecord(r) && at != text)
        ++m_revision;
    at = std::move(text);
}

void Catalogue::setRow(int r, Row row)
{
    Row &at = m_rows[size_t(r)];
    if (isRecord(r) && at != row)
        ++m_revision;
    at = std::move(row);
}

void Catalogue::setAnzahl(int count)
{
    // Rows filled beforehand above the old count register as a change only here.
    if (count != m_anzahl)
        ++m_revision;
    m_anzahl = qint16(count);
}

void Catalogue::replaceRecords(const QList<Row> &records)
{
    // Of 2001 records, the last is dropped silently.
    const qsizetype n = qMin(records.size(), qsizetype(maxRecords));
    for (qsizetype r = 0; r < n; ++r)
        m_rows[size_t(r) + 1] = records[r];
    m_anzahl = qint16(n);
    ++m_revision;
}

} // namespace catalogue
