// Any bytes as "buchkart.csv". The import either fails whole, taking over
// nothing, or yields one record a line whose five fields joined by ";" are
// the line itself or the part of it before a ";", or, for a line with more
// than four ";" and a quote, fields that stand in the line one after the
// other, each as it is or in quotes with its quotes doubled. It fails exactly when a
// line has fewer than four ";", there are more than 2000 lines, or none,
// and names the first such line, or line 2001.
//
// The lines are cut here by the program's own rule, written out again: a
// CR, or CR LF, ends a line; in a file without any CR a LF does.

#include "exchange/import.h"
#include "textio/codepage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using catalogue::Catalogue;
using catalogue::Row;
using catalogue::fieldCount;
using catalogue::maxRecords;
using exchange::ImportResult;
using exchange::ImportStatus;
using exchange::readImport;
using exchange::takeOver;

static void fail(const char *what, qsizetype line)
{
    std::fprintf(stderr, "import: %s (line %lld)\n", what, (long long)line);
    std::abort();
}

static QStringList lines(const QString &text)
{
    const QChar end = text.contains(u'\r') ? QChar(u'\r') : QChar(u'\n');
    QStringList out;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != end) {
            line += text[i];
            continue;
        }
        out << line;
        line.clear();
        if (end == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList expected = lines(textio::decodeFile(bytes));
    int badLine = expected.size() > maxRecords ? maxRecords + 1 : 0;
    for (qsizetype i = 0; i < expected.size() && badLine == 0; ++i)
        if (expected[i].count(u';') < 4)
            badLine = int(i + 1);
    const bool shouldFail = expected.isEmpty() || badLine != 0;

    const ImportResult result = readImport(bytes);
    const bool ok = result.status == ImportStatus::Ok;
    if (ok == shouldFail)
        fail(ok ? "a bad file was imported" : "a good file was refused", result.failedLine);
    if (!ok && result.failedLine != badLine)
        fail("the wrong line was named", result.failedLine);
    if (!ok && (result.status == ImportStatus::TooManyLines) != (badLine == maxRecords + 1))
        fail("the wrong reason was given", result.failedLine);

    // A catalogue that must survive a failed import unchanged.
    auto m = std::make_unique<Catalogue>();
    for (int r = 1; r <= 3; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            m->setField(r, f, QStringLiteral("alt %1.%2").arg(r).arg(f));
    m->setAnzahl(3);
    if (!ok) {
        if (!result.records.isEmpty())
            fail("a failed import kept records", result.failedLine);
        return 0;
    }

    if (result.records.size() != expected.size())
        fail("not one record a line", result.records.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Row &row = result.records[i];
        QString joined = row[1];
        for (int f = 2; f <= fieldCount; ++f)
            joined += u';' + row[f];
        const QString &line = expected[i];
        if (line == joined || line.startsWith(joined + u';'))
            continue;
        if (line.count(u';') <= fieldCount - 1 || !line.contains(u'"'))
            fail("fields are no prefix-split of the line", i + 1);
        // The fields stand one after the other, each followed by its ";":
        // one that starts with a quote in quotes, its own quotes doubled,
        // any other as it is. (Looked for anywhere further on, a field
        // could be found inside a later one that repeats its text.)
        qsizetype at = 0;
        for (int f = 1; f <= fieldCount; ++f) {
            const QStringView from = QStringView(line).sliced(at);
            const QString text = from.startsWith(u'"')
                ? u'"' + QString(row[f]).replace(u"\""_qs, u"\"\""_qs) + u'"'
                : row[f];
            if (!from.startsWith(text))
                fail("a field read with quotes is not in the line", i + 1);
            at += text.size();
            if (f < fieldCount) {
                if (at >= line.size() || line[at] != u';')
                    fail("a field read with quotes does not end at a \";\"", i + 1);
                ++at;
            }
        }
    }

    takeOver(*m, result.records);
    const qsizetype n = result.records.size();
    if (m->anzahl() != n)
        fail("count wrong after taking over", n);
    for (qsizetype r = 1; r <= n; ++r)
        if (m->row(r) != result.records[r - 1])
            fail("record not taken over", r);
    // Rows above the new count keep what they held.
    for (qsizetype r = n + 1; r <= 3; ++r)
        if (m->field(r, 1) != QStringLiteral("alt %1.1").arg(r))
            fail("a row above the new count was changed", r);
    return 0;
}
