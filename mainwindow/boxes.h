#pragma once
// The program's message boxes. All are modal and titled "Warnung".

#include <QList>
#include <QMessageBox>
#include <QString>

#include "textio/textfile.h"

class QWidget;

// A warning the user can only acknowledge.
void warnung(QWidget *parent, const QString &text);

// A question with "Ja" and "Nein"; true for "Ja".
bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected);

// After a file was written with "?" in place of characters Windows-1252
// cannot hold: names the records that lost characters. Nothing when none did.
void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records);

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
