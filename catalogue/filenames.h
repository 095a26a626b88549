#pragma once
// The files of the working folder, by the names the program opens them by.
// Every name lives here once: the commands, the boxes and the help text
// all take it from here.

#include <QString>

namespace catalogue {

// The catalogue, five lines a record.
inline const QString dataFileName = QStringLiteral("buchkart.dat");
// The file a save replaced, kept one generation.
inline const QString backupFileName = QStringLiteral("buchkart.bak");
// Held while a program works on the folder's catalogue.
inline const QString lockFileName = QStringLiteral("buchkart.dat.lock");
// The unsaved state of a run, kept so that a crash loses nothing typed.
inline const QString recoveryFileName = QStringLiteral("buchkart.dat.wiederherstellung");
// The spreadsheet import and export.
inline const QString importFileName = QStringLiteral("buchkart.csv");
inline const QString exportFileName = QStringLiteral("buchkart.txt");
// The two book-number reports.
inline const QString numberListFileName = QStringLiteral("bibnummern.txt");
inline const QString gapListFileName = QStringLiteral("bibfehl.txt");
// The text "Info" shows, copied into a new catalogue folder.
inline const QString readmeFileName = QStringLiteral("liesmich.txt");

} // namespace catalogue
