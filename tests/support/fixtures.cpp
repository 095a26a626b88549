#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

using catalogue::Catalogue;
using catalogue::fieldCount;

namespace fixtures {

WorkingFolder::WorkingFolder()
{
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    // Out of the folder first, so that it (or a file system mounted in it)
    // can go; a test that made the next folder already is in that one. A
    // file system unmounted lazily while the test stood in it leaves no
    // path to where it stands: out of that too, so the file system is let go.
    const QString current = QDir::currentPath();
    const QString here = current + u'/';
    if (m_entered && (current.isEmpty() || here.startsWith(QFileInfo(m_dir.path()).canonicalFilePath() + u'/')))
        QDir::setCurrent(QDir::tempPath());
}

QList<QStringList> threeBooks()
{
    return {
        {QStringLiteral("Brandner, Hedwig"), QStringLiteral("Die Mühle am Kaltenbach"), QStringLiteral("A-001"),
         QStringLiteral("1987"), QStringLiteral("S")},
        {QStringLiteral("Weißgerber, Anton"), QStringLiteral("Alte Märchen"), QStringLiteral("A-002"),
         QStringLiteral("1952"), QStringLiteral("SG")},
        {QStringLiteral("Zander, Margarete"), QStringLiteral("Der Gärtner"), QStringLiteral("A-004"),
         QStringLiteral("1978"), QString()},
    };
}

QList<QStringList> twoBooks()
{
    return {
        threeBooks().first(),
        {QStringLiteral("Okonkwo, Lisa"), QStringLiteral("Sternenstaub"), QStringLiteral("A-002"),
         QStringLiteral("2004"), QStringLiteral("T")},
    };
}

QList<QStringList> numberedRecords(int n)
{
    QList<QStringList> out;
    out.reserve(n);
    for (int r = 1; r <= n; ++r)
        out.append({QStringLiteral("Autor %1").arg(r), QStringLiteral("Titel %1").arg(r),
                    QStringLiteral("A-%1").arg(r, 3, 10, QLatin1Char('0')), QString::number(1900 + r % 120),
                    (r % 3 == 0) ? QString() : QStringLiteral("S")});
    return out;
}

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

void setRecords(Catalogue &m, const QList<QStringList> &records)
{
    for (qsizetype r = 0; r < records.size(); ++r)
        for (int f = 1; f <= fieldCount; ++f)
            m.setField(r + 1, f, records[r].value(f - 1));
    m.setAnzahl(qint16(records.size()));
}

void fillNumbered(Catalogue &m, int n)
{
    setRecords(m, numberedRecords(n));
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
