/*
 * Builds the German sentences from the values passed in: the ansage functions return text for the
 * announcer to speak, the schritt functions the text of an undo step. A step keeps its schritt
 * text, and undo or redo later puts it behind "Rückgängig:" or "Wiederhergestellt:", so it has to
 * read well after a colon. The functions keep no state and speak nothing themselves. Small helpers
 * word counts, file names and field names alike wherever they are used.
 */
#include "mainwindow/sentences.h"

#include "catalogue/catalogue.h"
#include "catalogue/stats.h"

#include <QFileInfo>

using catalogue::Autor;
using catalogue::Catalogue;
using catalogue::ShelfCounts;
using catalogue::Titel;

namespace mainwindow {

namespace {

QString eintraege(int n)
{
    // Only exactly 1 takes the singular; 0 gives "0 Einträge".
    return n == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(n);
}

// A file by its name alone: the folder is the same for every file.
QString name(const QString &datei)
{
    // A path that ends in "/" gives an empty name.
    return QFileInfo(datei).fileName();
}

QString feldName(int feld)
{
    static const char16_t *const felder[] = {u"Autor", u"Titel", u"Buch-Nr", u"Jahr", u"Fach"};
    // Field numbers count from 1, so 3 reads index 2, "Buch-Nr". Numbers outside 1 to 5 are
    // clamped, 0 to "Autor" and 9 to "Fach"; a longer table needs the bound raised with it.
    return QString::fromUtf16(felder[qBound(1, feld, 5) - 1]);
}

} // namespace

QString ansageEintrag(const Catalogue &m, int lfd)
{
    if (lfd == 0)
        return QStringLiteral("Leere Zeile 0 von %1").arg(m.anzahl());
    const QString autor = m.field(lfd, Autor).trimmed(), titel = m.field(lfd, Titel).trimmed();
    // With one of the two empty, joining them gives the other alone, without a dash; with both
    // empty the result is empty too and becomes "leer" below.
    QString was = autor.isEmpty() || titel.isEmpty() ? autor + titel : autor + QStringLiteral(" – ") + titel;
    if (was.isEmpty())
        was = QStringLiteral("leer");
    // The record's text goes in last: a "%1" within a title would otherwise be filled by a later
    // arg().
    return QStringLiteral("Eintrag %1 von %2: %3").arg(lfd).arg(m.anzahl()).arg(was);
}

QString ansageLage(const Catalogue &m, int lfd)
{
    if (lfd == 0)
        return QStringLiteral("Kein Buch gewählt, %1").arg(eintraege(m.anzahl()));
    return QStringLiteral("Eintrag %1 von %2").arg(lfd).arg(m.anzahl());
}

QString ansageNichtsZuLoeschen()
{
    return QStringLiteral("Kein Buch gewählt, nichts zu löschen");
}

QString ansageAnzahl(int anzahl)
{
    return eintraege(anzahl);
}

QString ansageNichtGefunden(const QString &suchtext)
{
    // The search command passes the text as typed, not its search form.
    return QStringLiteral("Nicht gefunden: %1").arg(suchtext);
}

QString ansageNeuerEintrag(int lfd)
{
    return QStringLiteral("Neuer Eintrag %1").arg(lfd);
}

QString ansageGeloescht(int anzahl)
{
    return QStringLiteral("Eintrag gelöscht, noch %1").arg(anzahl);
}

QString ansageSortiert(int feld)
{
    return QStringLiteral("Sortiert nach %1").arg(feldName(feld));
}

QString ansageGezaehlt(const ShelfCounts &c)
{
    return QStringLiteral("%1 vorhanden, %2 fehlend, %3 Station, %4 Großformat")
        .arg(c.present)
        .arg(c.missing)
        .arg(c.station)
        .arg(c.largeFormat);
}

QString ansageImportiert(int anzahl)
{
    return QStringLiteral("%1 importiert, noch nicht gespeichert").arg(eintraege(anzahl));
}

QString ansageExportiert(int anzahl, const QString &datei)
{
    // Both texts go in with one arg() call, so a "%2" in a file name stays as it is.
    return QStringLiteral("%1 exportiert nach %2").arg(eintraege(anzahl), name(datei));
}

QString ansageGespeichert(int anzahl, const QString &datei)
{
    return QStringLiteral("%1 gespeichert in %2").arg(eintraege(anzahl), name(datei));
}

QString ansageSpeichernLaeuft()
{
    return QStringLiteral("Der Katalog wird noch gespeichert");
}

QString ansageBericht(const QString &bericht, const QString &datei)
{
    return QStringLiteral("%1 geschrieben in %2").arg(bericht, name(datei));
}

QString ansageGedruckt(const QString &dokument, const QString &drucker)
{
    return QStringLiteral("%1 an den Drucker %2 gesendet").arg(dokument, drucker);
}

QString ansageDruckWirdUebergeben()
{
    return QStringLiteral("Druck wird übergeben, danach wird das Programm beendet");
}

QString ansageRueckgaengig(const QString &schritt)
{
    return QStringLiteral("Rückgängig: %1").arg(schritt);
}

QString ansageWiederhergestellt(const QString &schritt)
{
    return QStringLiteral("Wiederhergestellt: %1").arg(schritt);
}

QString ansageNichtsRueckgaengig()
{
    return QStringLiteral("Nichts mehr rückgängig zu machen");
}

QString ansageNichtsWiederherzustellen()
{
    return QStringLiteral("Nichts wiederherzustellen");
}

QString schrittGeaendert(int lfd)
{
    return QStringLiteral("Eintrag %1 geändert").arg(lfd);
}

QString schrittNeuerEintrag(int lfd)
{
    return QStringLiteral("Eintrag %1 neu angelegt").arg(lfd);
}

QString schrittGeloescht(int lfd)
{
    return QStringLiteral("Eintrag %1 gelöscht").arg(lfd);
}

QString schrittSortiert(int feld)
{
    // Starts in lower case as it follows the colon: field 2 gives "Rückgängig: nach Titel
    // sortiert".
    return QStringLiteral("nach %1 sortiert").arg(feldName(feld));
}

QString schrittImportiert(int anzahl)
{
    return QStringLiteral("%1 importiert").arg(eintraege(anzahl));
}

} // namespace mainwindow
