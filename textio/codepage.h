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

// The byte-order mark a file starts with, if any.
enum class Bom { None, Utf8, Utf16LE, Utf16BE };
Bom byteOrderMark(QByteArrayView bytes);
// How many bytes the mark takes (0 for none).
int bomSize(Bom bom);

// The text of a file another program may have written. A byte-order mark
// says what it is: EF BB BF UTF-8, FF FE and FE FF UTF-16 (as a spreadsheet
// saves "Unicode" text), the mark dropped. Without a mark, a file is UTF-8
// only when it is well-formed UTF-8, holds a character beyond ASCII, and
// every character it decodes to is one Windows-1252 has: Windows-1252 text
// such as "Spaß…" (DF 85) is well-formed UTF-8 by chance, but decodes to
// letters no German catalogue holds. Anything else is Windows-1252, byte for
// byte, as written here.
QString decodeFile(const QByteArray &bytes);

// True when `bytes` is well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing beyond U+10FFFF. When
// `multiByte` is given it tells whether any character took two bytes or more.
bool isUtf8(QByteArrayView bytes, bool *multiByte = nullptr);

// A character that Windows-1252 cannot hold is written as "?". When that
// happens and `lossy` is given, it is set to true.
QByteArray encode(QStringView text, bool *lossy = nullptr);

} // namespace textio
