#pragma once
// The program's message boxes. All are modal and titled "Warnung"; every
// German text the user can read in a box is written here, by topic.

#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QString>

#include "catalogue/datedcopies.h"
#include "catalogue/recovery.h"
#include "textio/safewrite.h"

class QWidget;

namespace gui {

class StartupWarnings;

// --- the two kinds of box all others are -------------------------------------

// A warning the user can only acknowledge.
void warnung(QWidget *parent, const QString &text);

// A question with "Ja" and "Nein"; true for "Ja".
bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected);

// --- reading buchkart.dat at start, and the save's questions after it --------

void warnungDatenUnlesbar(StartupWarnings &start, const QString &path, int errnum);
// The lines of buchkart.dat make no whole records of five lines.
void warnungKeineGanzenEintraege(StartupWarnings &start, qsizetype lines);
QString frageKeineGanzenEintraege(qsizetype lines);
// Every line of buchkart.dat ended with CR CR LF and was read with one line
// end; `path` names the file.
void warnungDoppelteZeilenenden(StartupWarnings &start, const QString &path);
// The questions "Datei speichern" asks after such a start.
QString frageTextUnlesbarErsetzen();

// --- saving buchkart.dat, and what is said after writing any file ------------

// The question a start left behind; "Nein" is preselected.
bool frageVorDemSpeichern(QWidget *parent, const QString &question);
// A save that failed: the old file is whole, or, rewritten in place, it is
// damaged or not known to be on the disk.
void warnungNichtGespeichert(QWidget *parent, const textio::WriteResult &result);

// After a file was written: no backup could be kept, or the new name may
// not yet be safe on the disk. Nothing when neither happened.
void warnungNachDemSchreiben(QWidget *parent, const QString &fileName, const textio::WriteResult &result);
// After a save: the file it replaced could not be kept as a dated copy in
// the folder "Sicherungen". Nothing when it was kept or there was none.
void warnungKeineDatierteSicherung(QWidget *parent, const catalogue::DatedCopyResult &result);
// "Datei speichern" with text in the fields while no record is current:
// "Ja" (preselected) makes it record `row`, "Nein" throws it away, both
// before the save; "Abbrechen", also Escape and closing the box, saves
// nothing and leaves the text where it is.
enum class ZeileNull { Aufnehmen, Verwerfen, Abbrechen };
ZeileNull frageZeileNullAufnehmen(QWidget *parent, int row);
// The same at 2000 records: there is no room, and the text stays.
void warnungZeileNullKeinPlatz(QWidget *parent);

// Another program's save held buchkart.dat all the time this one waited.
void warnungSpeichernBesetzt(QWidget *parent, const QString &path);

// After a file was written with "?" in place of characters Windows-1252
// cannot hold: names the records that lost characters. Nothing when none did.
void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records);

// --- records: adding, deleting, going to a running number --------------------

void warnungKatalogVoll(QWidget *parent);
// Names the record by author and title (as the table holds them), or by
// its number when both are empty.
bool frageLoeschen(QWidget *parent, int lfd, const QString &autor, const QString &titel);
// "Lfd Nr suchen" with a number that names no record (above `highest`).
void warnungLfdUngueltig(QWidget *parent, int highest);

// --- spreadsheet export ------------------------------------------------------

void warnungExportNichtGeschrieben(QWidget *parent, const textio::WriteResult &result);

// --- reports, printing, and a PDF in place of a print ------------------------

void warnungBerichtNichtGeschrieben(QWidget *parent, const QString &fileName,
                                    const textio::WriteResult &result);
void warnungKeinDrucker(QWidget *parent);
void warnungDruckAbgelehnt(QWidget *parent, const QString &printerName);
// The document could not even be begun on the printer (its spool file).
void warnungDruckFehlgeschlagen(QWidget *parent, const QString &printerName);
// No printer could be used: whether to save the pages as `fileName` in the
// catalogue folder instead; true for "Ja" (preselected). With `noPrinter`
// the question says first that there is none, in place of
// warnungKeinDrucker(); else it follows the box that names the refusal.
bool frageAlsPdf(QWidget *parent, const QString &fileName, bool noPrinter);
void warnungPdfNichtGeschrieben(QWidget *parent, const QString &fileName, const textio::WriteResult &result);
// The PDF at `path` is written: whether to open it; true for "Ja".
bool fragePdfOeffnen(QWidget *parent, const QString &path);
// The desktop found no program to open it with.
void warnungPdfNichtGeoeffnet(QWidget *parent, const QString &path);

// --- the viewer: a text missing, or shown only in part -----------------------

// The same words whichever file was asked for, in a box with no icon; below
// them the file's full name and why it could not be read.
void hinweisTextFehlt(QWidget *parent, const QString &path, int errnum);
// What the viewer left out of a text: the rest beyond the bytes it reads
// or beyond its lines, and the ends of lines too long to lay out.
struct TextCut {
    bool bytes = false;        // the file is larger than maxLoadBytes
    qsizetype lines = 0;       // only this many lines shown (0: all of them)
    qsizetype lineLength = 0;  // the characters a line keeps
    qsizetype firstLong = 0;   // the first line cut, counted from 1 (0: none)
    qsizetype longLines = 0;   // how many lines were cut
};
// Only the beginning of the file is shown, or some of its lines are cut: one
// box says what was left out.
void warnungTextGekuerzt(QWidget *parent, const QString &path, const TextCut &cut);

// --- the librarian's own catalogue folder ------------------------------------

// The folder cannot be made or entered: names it and the reason; the program
// then ends.
void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason);

// --- a file named with the reason, and a file not written --------------------

// The lines put under a box's text about a file: the file with its folder,
// and the system's reason in German.
QString dateiUndGrund(const QString &path, int errnum);

// A file that could not be written: `text`, then the file and the reason.
void warnungNichtGeschrieben(QWidget *parent, const QString &text, const textio::WriteResult &result);

// --- buchkart.dat changed by others, its lock, a link to nothing -------------

// Before "Datei speichern" replaces a data file another program changed,
// replaced or created since it was loaded or saved here; true for "Ja".
bool frageFremdGeaendert(QWidget *parent, const QString &path, bool appeared);

// At start: another window already has the catalogue in this folder open.
void warnungSchonGeoeffnet(StartupWarnings &start, const QString &path);

// At start: the lock was left by the program on another computer, `host`;
// it has been taken over, and the user goes on.
void warnungAufAnderemComputer(StartupWarnings &start, const QString &path, const QString &host);

// At start: a folder stands where the lock file belongs.
void warnungSperreIstOrdner(StartupWarnings &start, const QString &path);

// At start: buchkart.dat is a link to `target`, where there is nothing.
void warnungVerweisInsLeere(StartupWarnings &start, const QString &path, const QString &target);

// --- queued at start; buchkart.dat beyond what a catalogue holds -------------

// A warning met during the start-up, before the window is on screen: it is
// queued as a step of the window's StartupWarnings (gui/startupwarnings.h).
void warnungNachStart(StartupWarnings &start, const QString &text);

// The start: buchkart.dat's first 2000 records are larger than a catalogue.
void warnungDateiZuGross(StartupWarnings &start);

// The start: more than 2000 records; those after the 2000th were not read.
void warnungZuVieleEintraege(StartupWarnings &start);

// "Datei speichern" after a start that did not load all of buchkart.dat.
QString frageNichtAlleGeladen();

// The start: after the 2000th record buchkart.dat goes on beyond what a
// load looks at, with empty lines as far as it looked; and the question
// "Datei speichern" asks after such a start.
void warnungNichtZuEndeGelesen(StartupWarnings &start);
QString frageNichtZuEndeGelesen();

// --- spreadsheet import: why it failed ---------------------------------------

// The failed import: "buchkart.csv fehlt, …" where the file is not there,
// else that the import from it is not possible; then what was wrong and
// where, then the file's full name.
void warnungImportFehlt(QWidget *parent, const QString &path);
void warnungImport(QWidget *parent, const QString &grund, const QString &path);
QString grundNichtLesbar(int error);
QString grundZeileZuKurz(int line);
QString grundKeineZeile();
QString grundZuVieleZeilen();
QString grundZuGross();

// --- the recovery copy of unsaved work ---------------------------------------

// At start: a copy of `books` books written at `written` is there. "Ja"
// (preselected) takes it, "Nein" deletes it; "Abbrechen", Escape and the
// frame's close button leave it for the next start.
enum class Wiederherstellen { Uebernehmen, Loeschen, Liegenlassen };
Wiederherstellen frageWiederherstellen(QWidget *parent, const QString &path, int books, const QDateTime &written);
// Something that is not the program's copy stands at the copy's name (a
// link, a folder, a pipe, another file): it stays, and no copy is kept.
void warnungWiederherstellungBelegt(QWidget *parent, const QString &path, const catalogue::RecoveryName &at);
// The same, queued at start.
void warnungWiederherstellungBelegtNachStart(StartupWarnings &start, const QString &path,
                                             const catalogue::RecoveryName &at);
// At start, queued: the copy cannot be read (errnum 0: it is no whole copy).
void warnungWiederherstellungUnlesbar(StartupWarnings &start, const QString &path, int errnum);
void warnungWiederherstellungNichtGeschrieben(QWidget *parent, const textio::WriteResult &result);
void warnungWiederherstellungNichtGeloescht(QWidget *parent, const QString &path, int errnum);

} // namespace gui
