#include "textio/oserror.h"

#include <cerrno>

namespace textio {

QString systemReason(int errnum)
{
    switch (errnum) {
    case notARegularFile:
        return QStringLiteral("Keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    case ENOSPC:
        return QStringLiteral("Kein Speicherplatz auf dem Gerät");
    case EDQUOT:
        return QStringLiteral("Das Plattenplatz-Kontingent ist erschöpft");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist nur lesbar");
    case ENOENT:
        return QStringLiteral("Datei oder Verzeichnis nicht gefunden");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfads ist kein Verzeichnis");
    case EISDIR:
        return QStringLiteral("Ist ein Verzeichnis");
    case ELOOP:
        return QStringLiteral("Zu viele Ebenen symbolischer Links");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele offene Dateien");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei ist in Benutzung");
    case EXDEV:
        return QStringLiteral("Ungültige Verknüpfung über Gerätegrenzen hinweg");
    case ENXIO:
        return QStringLiteral("Kein solches Gerät oder keine solche Adresse");
    case ESTALE:
        return QStringLiteral("Die Netzwerkdatei ist nicht mehr gültig");
    default:
        return QStringLiteral("Systemfehler Nr. %1").arg(errnum);
    }
}

} // namespace textio
