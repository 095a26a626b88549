#include "exchange/import.h"

#include "textio/codepage.h"
#include "textio/readfile.h"

using catalogue::Catalogue;
using catalogue::Row;
using catalogue::fieldCount;
using catalogue::maxRecords;

namespace exchange {

namespace {

// The line read as a spreadsheet quotes it: fields cut at ";", a field that
// starts with a double quote runs to the quote that ends it, "" inside it
// standing for one quote. Reads up to `most` fields; false when those are
// not quoted that way. `rest` gets what follows the last field read and its
// ";" (null when nothing follows), `semicolonInQuotes` whether a quoted
// field read holds a ";". Without `fields` the line is only tried, which
// costs no strings.
bool readQuoted(QStringView line, qsizetype most, QStringList *fields, QStringView *rest,
                bool *semicolonInQuotes)
{
    if (fields)
        fields->clear();
    *rest = QStringView();
    *semicolonInQuotes = false;
    qsizetype count = 0;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        QString field;
        if (i < n && line[i] == u'"') {
            ++i;
            for (;;) {
                const qsizetype quote = line.indexOf(u'"', i);
                if (quote < 0)
                    return false; // no quote ends the field
                const QStringView part = line.sliced(i, quote - i);
                if (part.contains(u';'))
                    *semicolonInQuotes = true;
                if (fields)
                    field += part;
                i = quote + 1;
                if (i < n && line[i] == u'"') {
                    if (fields)
                        field += u'"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < n && line[i] != u';')
                return false; // text after the closing quote
        } else {
            const qsizetype semi = line.indexOf(u';', i);
            const qsizetype stop = semi < 0 ? n : semi;
            if (fields)
                field = line.sliced(i, stop - i).toString();
            i = stop;
        }
        if (fields)
            fields->append(field);
        ++count;
        if (i >= n)
            return true;
        ++i; // the ";"
        if (count == most) {
            *rest = line.sliced(i);
            if (rest->isNull())
                *rest = QStringView(u"");
            return true;
        }
        if (i == n) {
            if (fields)
                fields->append(QString());
            return true;
        }
    }
}

// Where the ";" alone give more than five fields but spreadsheet quoting
// explains them, the spreadsheet's reading: five fields, or six whose last
// is the "-" that "Excel Export .txt" ends each line with. Where more fields
// follow (a column of notes), the quoted reading's first five are taken
// only where one of them is a quoted field that holds a ";": there the cut
// at every ";" would split that field, and elsewhere both readings agree
// but for the quotes, which such a line keeps. Every other line is cut at
// every ";", its quotes kept.
bool spreadsheetFields(const QString &line, Row *row)
{
    if (line.count(u';') < fieldCount || !line.contains(u'"'))
        return false;
    QStringList fields;
    QStringView rest;
    bool semicolonInQuotes = false;
    if (!readQuoted(line, fieldCount, nullptr, &rest, &semicolonInQuotes)
        || !readQuoted(line, fieldCount, &fields, &rest, &semicolonInQuotes) || fields.size() != fieldCount)
        return false;
    if (!rest.isNull()) {
        QStringList last;
        QStringView after;
        bool inQuotes = false;
        const bool exportMark = readQuoted(rest, 1, &last, &after, &inQuotes) && after.isNull()
            && last == QStringList{QStringLiteral("-")};
        if (!exportMark && !semicolonInQuotes)
            return false;
    }
    for (int f = 1; f <= fieldCount; ++f)
        (*row)[f] = fields[f - 1];
    return true;
}

} // namespace

ImportResult readImport(const QByteArray &bytes)
{
    ImportResult result;
    const QStringList lines = textio::splitLines(textio::decodeFile(bytes));
    // An empty file is no catalogue of no books: taken over, the next save
    // would empty the data file.
    if (lines.isEmpty()) {
        result.status = ImportStatus::NoLine;
        return result;
    }
    if (lines.size() > maxRecords) {
        result.status = ImportStatus::TooManyLines;
        result.failedLine = maxRecords + 1;
        return result;
    }
    result.records.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        Row row;
        if (spreadsheetFields(line, &row)) {
            result.records.append(row);
            continue;
        }
        // Field f is the text between the (f-1)-th and the f-th ";"; a line
        // needs four of them (an empty line has none), and what follows the
        // fifth is not wanted.
        bool complete = true;
        qsizetype start = 0;
        for (int f = 1; f <= fieldCount; ++f) {
            const qsizetype semi = line.indexOf(u';', start);
            if (semi < 0) {
                complete = f == fieldCount;
                row[f] = line.mid(start);
                break;
            }
            row[f] = line.mid(start, semi - start);
            start = semi + 1;
        }
        if (!complete) {
            result.status = ImportStatus::ShortLine;
            result.failedLine = int(i + 1);
            result.records.clear();
            return result;
        }
        result.records.append(row);
    }
    return result;
}

void takeOver(Catalogue &m, const QList<Row> &records)
{
    m.replaceRecords(records);
}

ImportStatus importFile(Catalogue &m, const QString &name, int *failedLine, int *error)
{
    // No more than an import may hold is read: a larger file is told by
    // the byte beyond.
    QByteArray bytes;
    int errnum = 0;
    bool tooLarge = false;
    const textio::ReadStatus read = textio::readFile(name, &bytes, &errnum, nullptr, maxImportBytes, &tooLarge);
    if (error)
        *error = errnum;
    switch (read) {
    case textio::ReadStatus::Missing:
        return ImportStatus::Missing;
    case textio::ReadStatus::Unreadable:
        return ImportStatus::Unreadable;
    case textio::ReadStatus::Ok:
        break;
    }
    if (tooLarge)
        return ImportStatus::TooLarge;
    const ImportResult result = readImport(bytes);
    if (failedLine)
        *failedLine = result.failedLine;
    if (result.status == ImportStatus::Ok)
        takeOver(m, result.records);
    return result.status;
}

} // namespace exchange
