#pragma once
// The benchmarks' catalogues, all made here: 2000 made-up books with
// umlauts and the mix of shelf codes a real catalogue has, in the orders
// and numberings that the slow cases of some commands need; a catalogue as
// a club's librarian types it (typography, authors with many books); and
// the longest one a load takes.

#include "catalogue/datafile.h"
#include "catalogue/catalogue.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <random>
#include <vector>

namespace benchdata {

inline void fillFull(catalogue::Catalogue &m, int n = catalogue::maxRecords)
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
        catalogue::Row row;
        row[catalogue::Autor] = surnames[r % 10] + QStringLiteral(", ") + firstNames[(r / 10) % 10];
        row[catalogue::Titel] = titles[r % 6] + QStringLiteral(", Band ") + QString::number(r);
        row[catalogue::Nr] = QStringLiteral("%1-%2").arg(QChar(u'A' + (r - 1) / 500)).arg((r - 1) % 500 + 1, 3, 10, QLatin1Char('0'));
        row[catalogue::Jahr] = QString::number(1900 + r % 120);
        row[catalogue::Kz] = codes[r % 8];
        m.setRow(r, std::move(row));
    }
    m.setAnzahl(qint16(n));
}

inline std::unique_ptr<catalogue::Catalogue> fullCatalogue()
{
    auto m = std::make_unique<catalogue::Catalogue>();
    fillFull(*m);
    return m;
}

// Keys from high to low: every comparison of the exchange sort leads to an
// exchange, its slowest case. The common prefix makes each comparison of
// keys as long as it gets, with fields of the length real ones have.
inline std::unique_ptr<catalogue::Catalogue> descendingCatalogue()
{
    auto m = std::make_unique<catalogue::Catalogue>();
    for (int r = 1; r <= catalogue::maxRecords; ++r) {
        const int down = catalogue::maxRecords - r;
        m->setField(r, catalogue::Autor, QStringLiteral("Müller-Lüdenscheidt, Karl-Heinz %1").arg(down, 4, 10, QLatin1Char('0')));
        m->setField(r, catalogue::Titel, QStringLiteral("Die Geschichte der Bücherei am Mühlbach, Band %1").arg(down));
        m->setField(r, catalogue::Nr, QStringLiteral("B-%1").arg(down, 4, 10, QLatin1Char('0')));
        m->setField(r, catalogue::Jahr, QString::number(1900 + r % 120));
        m->setField(r, catalogue::Kz, (r % 4 == 0) ? QString() : QStringLiteral("STG"));
    }
    m->setAnzahl(catalogue::maxRecords);
    return m;
}

// Book numbers in groups of 100, every seventh number missing, so that the
// gap list has lines of both kinds.
inline std::unique_ptr<catalogue::Catalogue> catalogueWithGaps()
{
    auto m = fullCatalogue();
    int number = 0;
    for (int r = 1; r <= catalogue::maxRecords; ++r) {
        number += (r % 7 == 0) ? 2 : 1;
        const QChar group = QChar(u'A' + (r - 1) / 100);
        m->setField(r, catalogue::Nr, QString(group) + u'-' + QStringLiteral("%1").arg(number % 1000, 3, 10, QLatin1Char('0')));
    }
    return m;
}

// A catalogue as a club's librarian types it: „ “ and – in the titles,
// umlauts, an author with many books beside many with one (so keys repeat,
// as sorting by Autor meets them), shelf codes with books missing, and
// book numbers in groups with gaps where books went lost.
inline void fillGerman(catalogue::Catalogue &m)
{
    static const QStringList surnames = {
        QStringLiteral("Brandstätter"), QStringLiteral("Kühn"), QStringLiteral("Weißenborn"), QStringLiteral("Özdemir"),
        QStringLiteral("Lindqvist"), QStringLiteral("Hölzl"), QStringLiteral("Grünwald"), QStringLiteral("Faltermeier"),
        QStringLiteral("Jäckel"), QStringLiteral("Sommerfeld"), QStringLiteral("Dörfler"), QStringLiteral("Vogelsang"),
        QStringLiteral("Überall"), QStringLiteral("Rößler"), QStringLiteral("Tannhäuser"), QStringLiteral("Quandt"),
        QStringLiteral("Albrecht"), QStringLiteral("Eichhorn"), QStringLiteral("Mühlberger"), QStringLiteral("Zöllner")};
    static const QStringList firstNames = {
        QStringLiteral("Hedwig"), QStringLiteral("Jörg"), QStringLiteral("Ümran"), QStringLiteral("Käthe"),
        QStringLiteral("Anton"), QStringLiteral("Märta"), QStringLiteral("Björn"), QStringLiteral("Gretel"),
        QStringLiteral("Lukas"), QStringLiteral("Renée"), QStringLiteral("Franz Xaver"), QStringLiteral("Ida")};
    static const QStringList titles = {
        QStringLiteral("„Die Mühle am Kaltenbach“ – Roman"), QStringLiteral("Sternenstaub über Lübeck"),
        QStringLiteral("Märchen aus aller Welt – Band %1"), QStringLiteral("„Äpfel im Herbst“ und andere Erzählungen"),
        QStringLiteral("Kochbuch für Groß und Klein"), QStringLiteral("Gedichte 1950–1970"),
        QStringLiteral("Die Straße nach Süden"), QStringLiteral("Wanderungen durch das Allgäu – Teil %1"),
        QStringLiteral("„Wer war’s?“ – Ein Krimi aus Köln"), QStringLiteral("Das große Buch der Vögel")};
    static const QStringList codes = {QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("SG"), QString(),
                                      QStringLiteral("TU"), QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("U")};
    std::mt19937 random(20120503);
    // A few authors wrote most of the books: the square of an even draw.
    std::uniform_real_distribution<double> even(0.0, 1.0);
    int number = 0;
    for (int r = 1; r <= catalogue::maxRecords; ++r) {
        catalogue::Row row;
        const double u = even(random);
        const int author = int(u * u * 240);
        row[catalogue::Autor] = surnames[author % 20] + QStringLiteral(", ") + firstNames[author / 20];
        const QString title = titles[random() % titles.size()];
        row[catalogue::Titel] = title.contains(QStringLiteral("%1")) ? title.arg(1 + random() % 12) : title;
        number += random() % 9 == 0 ? 2 : 1;
        const QChar group = QChar(u'A' + (number - 1) / 300);
        row[catalogue::Nr] = QStringLiteral("%1-%2").arg(group).arg((number - 1) % 300 + 1, 3, 10, QLatin1Char('0'));
        row[catalogue::Jahr] = QString::number(1950 + random() % 75);
        row[catalogue::Kz] = codes[random() % codes.size()];
        m.setRow(r, std::move(row));
    }
    m.setAnzahl(catalogue::maxRecords);
}

// The longest fields a load takes: every field of the plausible catalogue
// filled up to 1675 characters with more of the same text, so that the
// file stays just under the 16 MB a load reads.
constexpr int longestField = 1675;

inline void fillLongest(catalogue::Catalogue &m)
{
    fillGerman(m);
    const QString more = QStringLiteral(" – „Fortsetzung“ über Größe, Maß und Bücherei;");
    for (int r = 1; r <= catalogue::maxRecords; ++r) {
        for (int f = 1; f <= catalogue::fieldCount; ++f) {
            QString field = m.field(r, f);
            field.reserve(longestField);
            while (field.size() < longestField)
                field += more;
            field.truncate(longestField);
            m.setField(r, f, std::move(field));
        }
    }
    static_assert(qint64(catalogue::maxRecords) * catalogue::fieldCount * (longestField + 2) < catalogue::maxLoadBytes
                      && qint64(catalogue::maxRecords) * catalogue::fieldCount * (longestField + 3) > catalogue::maxLoadBytes,
                  "the longest fields a load takes");
}

// The three catalogues every command is measured on: the plain one above,
// the plausible one, and the longest.
enum class Set { Plain, German, Longest };
inline const std::vector<std::pair<Set, const char *>> &sets()
{
    static const std::vector<std::pair<Set, const char *>> all{
        {Set::Plain, "Plain"}, {Set::German, "German"}, {Set::Longest, "Longest"}};
    return all;
}

inline std::unique_ptr<catalogue::Catalogue> catalogueOf(Set set)
{
    auto m = std::make_unique<catalogue::Catalogue>();
    switch (set) {
    case Set::Plain:
        fillFull(*m);
        break;
    case Set::German:
        fillGerman(*m);
        break;
    case Set::Longest:
        fillLongest(*m);
        break;
    }
    return m;
}

} // namespace benchdata
