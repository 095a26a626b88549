#pragma once
// The program's message boxes. All are modal and titled "Warnung"; every
// German text the user can read in a box is written here, by topic.

#include <QList>
#include <QMessageBox>
#include <QString>

#include "mainwindow/printer.h"
#include "textio/textfile.h"

class QWidget;

// A warning the user can only acknowledge.
void warnung(QWidget *parent, const QString &text);

// A question with "Ja" and "Nein"; true for "Ja".
bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected);

// --- start-up: reading buchkart.dat ---------------------------------------

void warnungDatenUnlesbar(QWidget *parent, const QString &path, int errnum);
// The lines of buchkart.dat make no whole records of five lines.
void warnungKeineGanzenEintraege(QWidget *parent, qsizetype lines);
QString frageKeineGanzenEintraege(qsizetype lines);
// The questions "Datei speichern" asks after such a start.
QString frageTextUnlesbarErsetzen();

// --- saving ---------------------------------------------------------------

// The question a start left behind; "Nein" is preselected.
bool frageVorDemSpeichern(QWidget *parent, const QString &question);
void warnungNichtGespeichert(QWidget *parent, const textio::WriteResult &result);

// After a file was written with "?" in place of characters Windows-1252
// cannot hold: names the records that lost characters. Nothing when none did.
void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records);

// --- records --------------------------------------------------------------

void warnungKatalogVoll(QWidget *parent);
bool frageLoeschen(QWidget *parent);
// "Lfd Nr suchen" with a number that names no record (above `highest`).
void warnungLfdUngueltig(QWidget *parent, int highest);

// --- spreadsheet import and export ----------------------------------------

void warnungExportNichtGeschrieben(QWidget *parent, const textio::WriteResult &result);

// --- reports and printing -------------------------------------------------

void warnungBerichtNichtGeschrieben(QWidget *parent, const QString &fileName,
                                    const textio::WriteResult &result);
void warnungKeinDrucker(QWidget *parent);
// The program's printing module (druckmodul.so) is missing or broken.
void warnungDruckmodulFehlt(QWidget *parent, const PrintResult &result);
void warnungDruckAbgelehnt(QWidget *parent, const QString &printerName);

// --- viewer ---------------------------------------------------------------

// The same words whichever file was asked for, in a box with no icon; below
// them the file's full name and why it could not be read.
void hinweisTextFehlt(QWidget *parent, const QString &path, int errnum);
// The file is larger than the viewer reads: only its beginning is shown.
void warnungTextGekuerzt(QWidget *parent, const QString &path);

// The librarian's own catalogue folder
// The folder cannot be made or entered: names it and the reason; the program
// then ends.
void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason);

// Files that could not be read or written, a catalogue changed by another
// program, and a catalogue open in two windows.

// The lines put under a box's text about a file: the file with its folder,
// and the system's reason in German.
QString dateiUndGrund(const QString &path, int errnum);

// A file that could not be written: `text`, then the file and the reason.
void warnungNichtGeschrieben(QWidget *parent, const QString &text, const textio::WriteResult &result);

// Before "Datei speichern" replaces a data file another program changed,
// replaced or created since it was loaded or saved here; true for "Ja".
bool frageFremdGeaendert(QWidget *parent, const QString &path, bool appeared);

// At start: another window already has the catalogue in this folder open.
void warnungSchonGeoeffnet(QWidget *parent, const QString &path);

// Files from elsewhere: start-up warnings over the window, why an import failed
// A warning met during the start-up, before the window is on screen: it is
// shown once `window` is visible and drawn, as its modal child, after the
// ones queued before it. Called while the window is visible, it is shown
// from the event loop at once.
void warnungNachStart(QWidget *window, const QString &text);

// True while start-up warnings of `window` wait or are open.
bool startupWarningsPending(QWidget *window);

// The start: buchkart.dat's first 2000 records are larger than a catalogue.
void warnungDateiZuGross(QWidget *window);

// The start: more than 2000 records; those after the 2000th were not read.
void warnungMehrAls2000(QWidget *window);

// "Datei speichern" after a start that did not load all of buchkart.dat.
QString frageNichtAlleGeladen();


// The failed import: the old text, then what was wrong and where, then the
// file's full name.
void warnungImport(QWidget *parent, const QString &grund, const QString &path);
QString grundFehlt();
QString grundNichtLesbar(int error);
QString grundZeileZuKurz(int line);
QString grundKeineZeile();
QString grundZuVieleZeilen();
QString grundZuGross();
