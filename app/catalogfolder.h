#pragma once
// The folder the program works in: one named on the command line, or the
// librarian's own catalogue folder, made and given its readme when missing.

#include <QByteArray>
#include <QString>

namespace app {

// Makes the folder, named by its bytes, the working directory; the German
// reason when it cannot.
QString enterFolder(const QByteArray &path);

// "Bibliothek" in the user's documents folder.
QString ownCatalogueFolder();

// The readme installed with the program, found from the folder that holds
// the executable; empty when there is none (a program run from its build).
QString installedReadme(const QString &applicationDirPath);

// Makes the folder (with its parents) when it is missing and copies the
// readme into it when it holds no liesmich.txt; nothing there is ever
// replaced. Returns the German reason when the folder cannot be made; a
// readme that cannot be copied leaves its reason in readmeError.
QString prepareOwnFolder(const QString &folder, const QString &readme, QString &readmeError);

// The start in the librarian's own folder, as the menu entry asks for it:
// prepares and enters it. A folder that cannot be made or entered gets the
// box "Warnung" naming it and the reason, and false (the program then ends).
bool enterOwnFolder(const QString &readme);

} // namespace app
