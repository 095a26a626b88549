#pragma once
// The sentences a screen reader speaks after a command, one a result: what
// the command did, said once. Boxes say their own texts (boxes.h).

#include <QString>

namespace catalogue {
class Catalogue;
struct ShelfCounts;
}

namespace mainwindow {

// The record shown: "Eintrag 5 von 30: Autor – Titel", row 0 "Leere Zeile 0 von 30".
QString ansageEintrag(const catalogue::Catalogue &m, int lfd);
// Where the window stands, as the labels of the five fields tell it: on a
// record "Eintrag 5 von 30", on row 0 "Kein Buch gewählt, 30 Einträge".
QString ansageLage(const catalogue::Catalogue &m, int lfd);
// "Eintrag löschen" with no record shown.
QString ansageNichtsZuLoeschen();
// The count beside "von" refreshed (F5): "30 Einträge".
QString ansageAnzahl(int anzahl);
QString ansageNichtGefunden(const QString &suchtext);
QString ansageNeuerEintrag(int lfd);
QString ansageGeloescht(int anzahl);
QString ansageSortiert(int feld);
QString ansageGezaehlt(const catalogue::ShelfCounts &c);
QString ansageImportiert(int anzahl);
QString ansageExportiert(int anzahl, const QString &datei);
QString ansageGespeichert(int anzahl, const QString &datei);
// "Datei speichern" again while a save still waits or writes.
QString ansageSpeichernLaeuft();
// The two book-number reports: which one, in which file.
QString ansageBericht(const QString &bericht, const QString &datei);
// A card or a list, handed to the printer.
QString ansageGedruckt(const QString &dokument, const QString &drucker);
// "Ende" while a print is still being handed on.
QString ansageDruckWirdUebergeben();

// A step of the catalogue taken back (Strg+Z) or made again (Strg+Y), the
// step said by one of the schritt... texts: "Rückgängig: Eintrag 3 gelöscht".
QString ansageRueckgaengig(const QString &schritt);
QString ansageWiederhergestellt(const QString &schritt);
// Strg+Z with no step left to take back, Strg+Y with none to make again.
QString ansageNichtsRueckgaengig();
QString ansageNichtsWiederherzustellen();
QString schrittGeaendert(int lfd);
QString schrittNeuerEintrag(int lfd);
QString schrittGeloescht(int lfd);
QString schrittSortiert(int feld);
QString schrittImportiert(int anzahl);

} // namespace mainwindow
