#include "support/fixtures.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

namespace fixtures {

QByteArray cp1252(const QString &text)
{
    QStringEncoder enc("windows-1252");
    return enc.encode(text);
}

QByteArray readBytes(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(name));
    f.write(bytes);
}

void setRecords(Module1 &m, const QList<QStringList> &records)
{
    for (qsizetype r = 0; r < records.size(); ++r)
        for (int f = 1; f <= fieldCount; ++f)
            m.bestand[r + 1][f] = records[r].value(f - 1);
    m.anzahl = qint16(records.size());
}

void fillNumbered(Module1 &m, int n)
{
    for (int r = 1; r <= n; ++r) {
        m.bestand[r][Autor] = QStringLiteral("Autor %1").arg(r);
        m.bestand[r][Titel] = QStringLiteral("Titel %1").arg(r);
        m.bestand[r][Nr] = QStringLiteral("A-%1").arg(r, 3, 10, QLatin1Char('0'));
        m.bestand[r][Jahr] = QString::number(1900 + r % 120);
        m.bestand[r][Kz] = (r % 3 == 0) ? QString() : QStringLiteral("S");
    }
    m.anzahl = qint16(n);
}

QByteArray dataFileBytes(const QList<QStringList> &records)
{
    QByteArray out;
    for (const QStringList &rec : records)
        for (int f = 0; f < fieldCount; ++f)
            out += cp1252(rec.value(f)) + "\r\n";
    return out;
}

} // namespace fixtures
