#pragma once
// The system's reason for a failed file operation, in German, for the boxes
// that report it.

#include <QString>

namespace textio {

// Not an errno: what stands at the name is no plain file (a pipe, a device,
// a socket), so it is neither read nor replaced.
constexpr int notARegularFile = -1;

// "Keine Berechtigung" for EACCES, and so on: every reason the program can
// meet has German words of its own, whatever the locale; any other errno is
// named by its number. The command line uses the same words.
QString systemReason(int errnum);

} // namespace textio
