#include "textio/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace textio {

static constexpr const char *codePage = "windows-1252";

QString decode(const QByteArray &bytes)
{
    // Windows-1252 is Latin-1 except for 0x80 to 0x9F, so bytes that keep
    // out of that range (nearly every catalogue) need no converter: its
    // tables cost the start-up a megabyte of memory and some time.
    const bool latin1 = std::none_of(bytes.cbegin(), bytes.cend(), [](char b) {
        return uchar(b) >= 0x80 && uchar(b) < 0xA0;
    });
    if (latin1)
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(codePage);
    return decoder.decode(bytes);
}

// Slow path, only for text that holds unencodable characters: each code
// point on its own, so the one that fails can be replaced by "?".
static QByteArray encodeEachChar(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        QStringEncoder one(codePage);
        const QByteArray b = one.encode(text.mid(i, len));
        if (one.hasError() || b.size() != 1)
            out.append('?');
        else
            out.append(b);
        i += len - 1;
    }
    return out;
}

// Windows-1252 is Latin-1 except for 0x80 to 0x9F, so text that keeps out
// of that range (nearly every catalogue) needs no table lookup at all.
static bool latin1Compatible(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0xFF || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

QByteArray encode(QStringView text, bool *lossy)
{
    if (latin1Compatible(text))
        return text.toLatin1();
    QStringEncoder encoder(codePage);
    QByteArray out = encoder.encode(text);
    // A high surrogate at the very end is no error to the encoder, which
    // waits for its second half, and would vanish from the file unnoticed.
    const bool cutPair = !text.isEmpty() && text.back().isHighSurrogate();
    if (!encoder.hasError() && !cutPair)
        return out;
    if (lossy)
        *lossy = true;
    return encodeEachChar(text);
}

} // namespace textio
