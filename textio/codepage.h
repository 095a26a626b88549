#pragma once
// Text files hold Windows-1252, one byte a character; text in memory is
// Unicode. These two functions are the only places that convert.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace textio {

// Every byte decodes to one character. The five bytes that Windows-1252
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 … U+009D
// and encode back to the same byte, so such files survive a load and a save.
QString decode(const QByteArray &bytes);

// A character that Windows-1252 cannot hold is written as "?". When that
// happens and `lossy` is given, it is set to true.
QByteArray encode(QStringView text, bool *lossy = nullptr);

} // namespace textio
