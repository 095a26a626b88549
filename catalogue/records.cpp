#include "catalogue/records.h"

void stepForward(Module1 &m)
{
    int next = m.lfd + 1;
    if (next > m.anzahl || next < 1)
        next = 1;
    // With no record there is none to step to: the blank row 0 stays.
    if (m.anzahl < 1)
        next = 0;
    m.lfd = qint16(next);
}

void stepBack(Module1 &m)
{
    int previous = m.lfd - 1;
    if (previous < 1)
        previous = m.anzahl;
    if (m.anzahl < 1)
        previous = 0;
    m.lfd = qint16(previous);
}

bool addRecord(Module1 &m)
{
    if (m.anzahl >= maxRecords)
        return false;
    ++m.anzahl;
    m.lfd = m.anzahl;
    // The row may still hold a copy of a record deleted or imported earlier.
    m.bestand[m.lfd] = Row();
    return true;
}

bool hasCurrentRecord(const Module1 &m)
{
    return m.lfd >= 1 && m.lfd <= m.anzahl && m.anzahl <= maxRecords;
}

void deleteCurrentRecord(Module1 &m)
{
    if (!hasCurrentRecord(m))
        return;
    // Copying, not moving: the old last row keeps a copy of the last record,
    // and a later "Neu-Eintrag" blanks it before it is used again.
    for (int r = m.lfd + 1; r <= m.anzahl; ++r)
        m.bestand[r - 1] = m.bestand[r];
    --m.anzahl;
    m.lfd = 0;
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

QString singleLine(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(u'\r', u' ');
    return out;
}
