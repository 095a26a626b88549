/*
 * Finds, creates and enters the folder the process works in, handing failures back as text rather
 * than exceptions. An empty result from enterFolder or prepareOwnFolder means success, while from
 * installedReadme it means that none was found. enterOwnFolder joins the steps: it names the
 * folder, prepares it, enters it and shows what went wrong. The working directory belongs to the
 * whole process, so relative file names resolve differently once this has run.
 */
#include "app/catalogfolder.h"

#include "catalogue/filenames.h"
#include "gui/boxes.h"
#include "textio/oserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

using catalogue::readmeFileName;

namespace app {

// BIB_DATADIR_FROM_BINDIR and BIB_DATADIR come from CMake.

QString enterFolder(const QByteArray &path)
{
    // The reason of the call itself: a second look could tell another.
    if (::chdir(path.constData()) == 0)
        return QString();
    // errno still belongs to chdir here; a call placed between the two could overwrite it.
    return textio::systemReason(errno);
}

QString ownCatalogueFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Bibliothek");
}

QString installedReadme(const QString &applicationDirPath)
{
    // The path relative to the executable comes first, so a moved installation finds its own
    // readme before the one at the configured path.
    const QStringList candidates{
        QDir(applicationDirPath).filePath(QStringLiteral(BIB_DATADIR_FROM_BINDIR "/") + readmeFileName),
        QStringLiteral(BIB_DATADIR "/") + readmeFileName,
    };
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(c);
    return QString();
}

QString prepareOwnFolder(const QString &folder, const QString &readme, QString &readmeError)
{
    readmeError.clear();
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        return QStringLiteral("Dort liegt eine Datei, kein Ordner");
    std::error_code ec;
    // An existing folder is no error here, and with ec a failure is reported without throwing.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), ec);
    if (ec)
        return textio::systemReason(ec.value());
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Der Ordner ist danach nicht da");

    const QString target = QDir(folder).filePath(readmeFileName);
    const QFileInfo there(target);
    // A dangling link counts as there: copying would replace it.
    if (readme.isEmpty() || there.exists() || there.isSymLink())
        return QString();
    QFile source(readme);
    if (!source.copy(target)) {
        readmeError = QStringLiteral("%1 lässt sich nicht nach %2 kopieren: %3")
                          .arg(readme, folder, source.errorString());
        // The folder is usable without its readme, so the result stays empty and only readmeError
        // tells of the failed copy.
        return QString();
    }
    // The installed copy is read-only for the librarian; the own one is not.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return QString();
}

bool enterOwnFolder(const QString &readme)
{
    const QString folder = ownCatalogueFolder();
    QString readmeError;
    QString reason = prepareOwnFolder(folder, readme, readmeError);
    if (reason.isEmpty())
        reason = enterFolder(QFile::encodeName(folder));
    if (!reason.isEmpty()) {
        gui::warnungKatalogordner(nullptr, folder, reason);
        return false;
    }
    if (!readmeError.isEmpty())
        gui::warnung(nullptr, readmeError);
    return true;
}

} // namespace app
