#pragma once
// A full catalogue of 2000 made-up books for the benchmarks, with umlauts
// and the mix of shelf codes a real catalogue has.

#include "catalogue/module1.h"

#include <QString>
#include <QStringList>

namespace benchdata {

inline void fillFull(Module1 &m, int n = maxRecords)
{
    static const QStringList surnames = {
        QStringLiteral("Brandner"), QStringLiteral("Okonkwo"), QStringLiteral("Weißgerber"),
        QStringLiteral("Faltermeier"), QStringLiteral("Özdemir"), QStringLiteral("Lindqvist"),
        QStringLiteral("Krämer"), QStringLiteral("Huber"), QStringLiteral("Jäger"), QStringLiteral("Sommer")};
    static const QStringList firstNames = {
        QStringLiteral("Hedwig"), QStringLiteral("Lisa"), QStringLiteral("Anton"), QStringLiteral("Rosa"),
        QStringLiteral("Ümran"), QStringLiteral("Åsa"), QStringLiteral("Jörg"), QStringLiteral("Maria"),
        QStringLiteral("Paul"), QStringLiteral("Grete")};
    static const QStringList titles = {
        QStringLiteral("Die Mühle"), QStringLiteral("Sternenstaub über Lübeck"),
        QStringLiteral("Alte Märchen"), QStringLiteral("Das Jahr der stillen Wasser"),
        QStringLiteral("Äpfel im Herbst"), QStringLiteral("Die Straße nach Süden")};
    static const QStringList codes = {QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("U"),
                                      QStringLiteral("SG"), QString(), QStringLiteral("TU"),
                                      QStringLiteral("G"), QStringLiteral("S")};
    for (int r = 1; r <= n; ++r) {
        Row &row = m.bestand[r];
        row[Autor] = surnames[r % 10] + QStringLiteral(", ") + firstNames[(r / 10) % 10];
        row[Titel] = titles[r % 6] + QStringLiteral(", Band ") + QString::number(r);
        row[Nr] = QStringLiteral("%1-%2").arg(QChar(u'A' + (r - 1) / 500)).arg((r - 1) % 500 + 1, 3, 10, QLatin1Char('0'));
        row[Jahr] = QString::number(1900 + r % 120);
        row[Kz] = codes[r % 8];
    }
    m.anzahl = qint16(n);
}

} // namespace benchdata
