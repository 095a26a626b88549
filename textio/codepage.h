#pragma once
// Text files hold Windows-1252, one byte a character; text in memory is
// Unicode. These functions are the only places that convert.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace textio {

// Every byte decodes to one character. The five bytes that Windows-1252
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 … U+009D
// and encode back to the same byte, so such files survive a load and a save.
QString decode(const QByteArray &bytes);

// The text of a file another program may have written. A file that starts
// with the UTF-8 byte-order mark is UTF-8, the mark dropped; so is a file of
// well-formed UTF-8 that holds at least one character beyond ASCII (German
// text in Windows-1252 is well-formed UTF-8 only with pairs like "Ã¼",
// which no catalogue holds). Anything else is Windows-1252, as written here.
QString decodeFile(const QByteArray &bytes);

// True when `bytes` is well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing beyond U+10FFFF. When
// `multiByte` is given it tells whether any character took two bytes or more.
bool isUtf8(QByteArrayView bytes, bool *multiByte = nullptr);

// A character that Windows-1252 cannot hold is written as "?". When that
// happens and `lossy` is given, it is set to true.
QByteArray encode(QStringView text, bool *lossy = nullptr);

} // namespace textio
