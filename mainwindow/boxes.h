#pragma once
// The program's message boxes. All are modal and titled "Warnung".

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// A warning the user can only acknowledge.
void warnung(QWidget *parent, const QString &text);

// A question with "Ja" and "Nein"; true for "Ja".
bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected);

// After a file was written with "?" in place of characters Windows-1252
// cannot hold: names the records that lost characters. Nothing when none did.
void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records);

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

// Why a file could not be read, from the system's error number.
QString leseGrund(int error);

// The failed import: the old text, then what was wrong and where.
void warnungImport(QWidget *parent, const QString &grund);
QString grundFehlt();
QString grundNichtLesbar(int error);
QString grundZeileZuKurz(int line);
QString grundZuVieleZeilen();
QString grundZuGross();
