#pragma once
// The benchmarks' catalogues, all made here: 2000 made-up books with
// umlauts and the mix of shelf codes a real catalogue has, in the orders
// and numberings that the slow cases of some commands need.

#include "catalogue/module1.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace benchdata {

inline void fillFull(catalogue::Module1 &m, int n = catalogue::maxRecords)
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
        catalogue::Row &row = m.bestand[r];
        row[catalogue::Autor] = surnames[r % 10] + QStringLiteral(", ") + firstNames[(r / 10) % 10];
        row[catalogue::Titel] = titles[r % 6] + QStringLiteral(", Band ") + QString::number(r);
        row[catalogue::Nr] = QStringLiteral("%1-%2").arg(QChar(u'A' + (r - 1) / 500)).arg((r - 1) % 500 + 1, 3, 10, QLatin1Char('0'));
        row[catalogue::Jahr] = QString::number(1900 + r % 120);
        row[catalogue::Kz] = codes[r % 8];
    }
    m.anzahl = qint16(n);
}

inline std::unique_ptr<catalogue::Module1> fullCatalogue()
{
    auto m = std::make_unique<catalogue::Module1>();
    fillFull(*m);
    return m;
}

// Keys from high to low: every comparison of the exchange sort leads to an
// exchange, its slowest case. The common prefix makes each comparison of
// keys as long as it gets, with fields of the length real ones have.
inline std::unique_ptr<catalogue::Module1> descendingCatalogue()
{
    auto m = std::make_unique<catalogue::Module1>();
    for (int r = 1; r <= catalogue::maxRecords; ++r) {
        const int down = catalogue::maxRecords - r;
        m->bestand[r][catalogue::Autor] = QStringLiteral("Müller-Lüdenscheidt, Karl-Heinz %1").arg(down, 4, 10, QLatin1Char('0'));
        m->bestand[r][catalogue::Titel] = QStringLiteral("Die Geschichte der Bücherei am Mühlbach, Band %1").arg(down);
        m->bestand[r][catalogue::Nr] = QStringLiteral("B-%1").arg(down, 4, 10, QLatin1Char('0'));
        m->bestand[r][catalogue::Jahr] = QString::number(1900 + r % 120);
        m->bestand[r][catalogue::Kz] = (r % 4 == 0) ? QString() : QStringLiteral("STG");
    }
    m->anzahl = catalogue::maxRecords;
    return m;
}

// Book numbers in groups of 100, every seventh number missing, so that the
// gap list has lines of both kinds.
inline std::unique_ptr<catalogue::Module1> catalogueWithGaps()
{
    auto m = fullCatalogue();
    int number = 0;
    for (int r = 1; r <= catalogue::maxRecords; ++r) {
        number += (r % 7 == 0) ? 2 : 1;
        const QChar group = QChar(u'A' + (r - 1) / 100);
        m->bestand[r][catalogue::Nr] = QString(group) + u'-' + QStringLiteral("%1").arg(number % 1000, 3, 10, QLatin1Char('0'));
    }
    return m;
}

} // namespace benchdata
