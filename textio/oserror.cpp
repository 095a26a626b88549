/*
 * Turns an error number into a German sentence through a single switch. The number comes in as an
 * argument and errno itself is not read here, so a caller has to save errno right after the failed
 * call, before a close or unlink can change it. Several codes share one sentence, so code that
 * must tell them apart has to keep the number.
 */
#include "textio/oserror.h"

#include <cerrno>

namespace textio {

QString systemReason(int errnum)
{
    switch (errnum) {
    // This is -1, while errno values are positive, so both kinds of reason fit in one switch
    // without a clash.
    case notARegularFile:
        return QStringLiteral("Keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    // Not only from the system: writeAll sets ENOSPC itself when a write takes nothing.
    case ENOSPC:
        return QStringLiteral("Kein Speicherplatz auf dem Gerät");
    case EDQUOT:
        return QStringLiteral("Das Plattenplatz-Kontingent ist erschöpft");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist nur lesbar");
    case ENOENT:
        return QStringLiteral("Datei oder Verzeichnis nicht gefunden");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfads ist eine Datei, kein Ordner");
    // Opening a folder read-only succeeds, so readFile and openForReading set this code themselves
    // after looking at the file's mode.
    case EISDIR:
        return QStringLiteral("Ist ein Verzeichnis");
    // resolveTarget also gives this code, when the 41st name in a chain is still a link.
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
    case EINVAL:
        return QStringLiteral("Das Dateisystem lässt diesen Vorgang nicht zu");
    // Linux gives ENOTSUP and EOPNOTSUPP the same value, and a switch with two equal case labels
    // does not compile, so the second label is there only where the values differ.
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case ENOSYS:
        return QStringLiteral("Das Dateisystem unterstützt diesen Vorgang nicht");
    // makeTemporary ends with this code when 100 attempts have given no usable name.
    case EEXIST:
        return QStringLiteral("Unter diesem Namen gibt es schon eine Datei oder einen Ordner");
    case ENOTEMPTY:
        return QStringLiteral("Der Ordner ist nicht leer");
    case EMLINK:
        return QStringLiteral("Zu viele Verknüpfungen auf die Datei");
    // The same guard against equal labels as for ENOTSUP.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("Die Datei ist vorübergehend nicht verfügbar");
    case EINTR:
        return QStringLiteral("Der Vorgang wurde unterbrochen");
    case ENOMEM:
        return QStringLiteral("Nicht genügend Arbeitsspeicher");
    case EBADF:
        return QStringLiteral("Die Datei ist nicht mehr geöffnet");
    case EOVERFLOW:
        return QStringLiteral("Die Datei ist für diesen Vorgang zu groß");
    case ENODEV:
        return QStringLiteral("Kein solches Gerät");
    case ENOLCK:
    case EDEADLK:
        return QStringLiteral("Die Datei lässt sich nicht sperren");
    case ENODATA:
        return QStringLiteral("Keine Daten vorhanden");
    case ERANGE:
    case E2BIG:
        return QStringLiteral("Die Angaben zur Datei sind zu umfangreich");
    case ETIMEDOUT:
        return QStringLiteral("Zeitüberschreitung: Das Laufwerk antwortet nicht");
    case ENOTCONN:
    case ECONNREFUSED:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return QStringLiteral("Die Verbindung zum Laufwerk ist unterbrochen");
    case EPIPE:
        return QStringLiteral("Niemand liest mehr aus der Datei");
    case ESPIPE:
        return QStringLiteral("Die Datei lässt sich nur der Reihe nach lesen oder schreiben");
    case ECANCELED:
        return QStringLiteral("Der Vorgang wurde abgebrochen");
    // Zero has no case either: it gives "Unbekannter Systemfehler (Nummer 0)", so ask only after a
    // failure.
    default:
        // Never the C library's own text: under some locales it is English.
        return QStringLiteral("Unbekannter Systemfehler (Nummer %1)").arg(errnum);
    }
}

} // namespace textio
