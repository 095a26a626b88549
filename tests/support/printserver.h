#pragma once
// Where the printing tests send their jobs, set before anything has talked
// to CUPS: the given scheduler, or a socket that does not exist, and never
// the user's own CUPS settings or default printer.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace fixtures {

inline void usePrintServer(const QTemporaryDir &home, const QString &server = QString())
{
    const QString socket = server.isEmpty() ? home.filePath(QStringLiteral("kein-cups.sock")) : server;
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

} // namespace fixtures
