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

// The librarian's own catalogue folder
// The folder cannot be made or entered: names it and the reason; the program
// then ends.
void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason);
