#pragma once
// The catalogue: the table of records the program holds for a run.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

namespace catalogue {

constexpr int maxRecords = 2000;

// Field numbers of a row; they give the order of a record's lines in the
// data file and of the values of an import or export line.
enum Feld { Autor = 1, Titel = 2, Nr = 3, Jahr = 4, Kz = 5 };
constexpr int fieldCount = 5;

// Index 0 is unused, so that fields are addressed by their numbers 1 to 5.
using Row = std::array<QString, fieldCount + 1>;

// Rows 0 to 2000. Rows 1 to anzahl are the records; row 0 is what the
// window shows while no record is current; rows above anzahl are no
// records and may hold stale copies of earlier ones.
//
// The revision goes up with each change of what a save would write: the
// count, or a text of a record. Row 0 and the rows above anzahl are never
// saved, so what is written into them leaves it as it is, and so does a
// text written over with the same text. Two equal revisions of one
// catalogue are the same catalogue.
class Catalogue {
public:
    const Row &row(int r) const { return m_rows[size_t(r)]; }
    const std::array<Row, maxRecords + 1> &rows() const { return m_rows; }
    const QString &field(int r, int feld) const { return m_rows[size_t(r)][size_t(feld)]; }
    // The number of records, 0 to 2000.
    qint16 anzahl() const { return m_anzahl; }
    quint64 revision() const { return m_revision; }

    void setField(int r, int feld, QString text);
    void setRow(int r, Row row);
    // Rows from anzahl + 1 up to `count` become records as they stand.
    void setAnzahl(int count);
    // Rows 1 to records.size() become `records`, and they are all the
    // records: a change even where each text stays as it was.
    void replaceRecords(const QList<Row> &records);

private:
    bool isRecord(int r) const { return r >= 1 && r <= m_anzahl; }

    std::array<Row, maxRecords + 1> m_rows;
    qint16 m_anzahl = 0;
    quint64 m_revision = 0;
};

} // namespace catalogue
