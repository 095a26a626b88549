#include "catalogue/records.h"

#include "textio/codepage.h"

#include <algorithm>

namespace catalogue {

void stepForward(const Catalogue &m, qint16 &lfd)
{
    int next = lfd + 1;
    if (next > m.anzahl() || next < 1)
        next = 1;
    // With no record there is none to step to: the blank row 0 stays.
    if (m.anzahl() < 1)
        next = 0;
    lfd = qint16(next);
}

void stepBack(const Catalogue &m, qint16 &lfd)
{
    int previous = lfd - 1;
    if (previous < 1)
        previous = m.anzahl();
    if (m.anzahl() < 1)
        previous = 0;
    lfd = qint16(previous);
}

bool addRecord(Catalogue &m, qint16 &lfd)
{
    if (m.anzahl() >= maxRecords)
        return false;
    // The row may still hold a copy of a record deleted or imported earlier.
    m.setRow(m.anzahl() + 1, Row());
    m.setAnzahl(m.anzahl() + 1);
    lfd = m.anzahl();
    return true;
}

bool rowZeroHasText(const Catalogue &m)
{
    const Row &zero = m.row(0);
    return std::any_of(zero.begin() + 1, zero.end(), [](const QString &f) { return !f.isEmpty(); });
}

bool addRecordFromRowZero(Catalogue &m, qint16 &lfd)
{
    if (!addRecord(m, lfd))
        return false;
    m.setRow(lfd, m.row(0));
    m.setRow(0, Row());
    return true;
}

bool hasCurrentRecord(const Catalogue &m, qint16 lfd)
{
    return lfd >= 1 && lfd <= m.anzahl() && m.anzahl() <= maxRecords;
}

void deleteCurrentRecord(Catalogue &m, qint16 &lfd)
{
    if (!hasCurrentRecord(m, lfd))
        return;
    // Copying, not moving: the old last row keeps a copy of the last record,
    // and a later "Neu-Eintrag" blanks it before it is used again.
    for (int r = lfd + 1; r <= m.anzahl(); ++r)
        m.setRow(r - 1, m.row(r));
    m.setAnzahl(m.anzahl() - 1);
    lfd = 0;
}

qint16 runningNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // Qt reads decimal digits in the C locale, blanks around them allowed,
    // and says when the number is none or leaves the 16 bits of nrSuch.
    bool ok = false;
    const short value = text.toShort(&ok);
    return ok ? qint16(value) : noRow;
}

static bool isBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029 || u == 0x0085;
}

bool hasLineBreak(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isBreak);
}

QString singleLine(const QString &text)
{
    if (!hasLineBreak(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) {
            out += text[i];
            continue;
        }
        out += u' ';
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

QString typedLine(const QString &before, const QString &after, int *cursor)
{
    if (!hasLineBreak(after))
        return after;
    // What came in is what lies between the part both texts begin with and
    // the part both end with. Typing and pasting leave the cursor at the end
    // of what came in, which settles where it was when the texts alone
    // leave a choice (a line break pasted beside one already there).
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype tail = 0;
    const qsizetype behindCursor = cursor ? after.size() - *cursor : -1;
    if (behindCursor >= 0 && behindCursor <= shorter && before.endsWith(QStringView(after).right(behindCursor))) {
        tail = behindCursor;
    } else {
        while (tail < shorter && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
    }
    qsizetype head = 0;
    while (head < shorter - tail && before[head] == after[head])
        ++head;
    const QString came = after.mid(head, after.size() - head - tail);
    if (!hasLineBreak(came))
        return after;
    const QString made = singleLine(came);
    if (cursor) {
        if (*cursor >= head + came.size())
            *cursor += int(made.size() - came.size());
        else if (*cursor > head)
            *cursor = int(head + singleLine(came.left(*cursor - head)).size());
    }
    return after.left(head) + made + after.right(tail);
}

QString storableLine(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(u'\r', u' ');
    return out;
}

QList<int> lossyRecords(const Catalogue &m, const QList<int> &rows, std::initializer_list<int> fields)
{
    QList<int> lossy;
    for (int r : rows) {
        // The separators and quotes a file adds are ASCII: a record loses
        // characters exactly where one of its fields does.
        bool recordLossy = false;
        for (int f : fields)
            textio::encode(m.field(r, f), &recordLossy);
        if (recordLossy)
            lossy << r;
    }
    return lossy;
}

QList<int> allRecords(const Catalogue &m)
{
    QList<int> rows;
    rows.reserve(m.anzahl());
    for (int r = 1; r <= m.anzahl(); ++r)
        rows << r;
    return rows;
}

} // namespace catalogue
