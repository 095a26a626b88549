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

bool isUtf8(QByteArrayView bytes, bool *multiByte)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    bool multi = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the range of the second byte;
        // the narrow ranges shut out overlong forms, surrogates and code
        // points beyond U+10FFFF.
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (n - i < len || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        multi = true;
        i += len;
    }
    if (multiByte)
        *multiByte = multi;
    return true;
}

Bom byteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Bom::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Bom::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Bom::Utf16BE;
    return Bom::None;
}

int bomSize(Bom bom)
{
    switch (bom) {
    case Bom::None:
        return 0;
    case Bom::Utf8:
        return 3;
    case Bom::Utf16LE:
    case Bom::Utf16BE:
        return 2;
    }
    return 0;
}

// True when every character of `text` is one Windows-1252 holds, so that a
// save writes it back without "?".
static bool fitsCodePage(const QString &text)
{
    bool lossy = false;
    (void)encode(text, &lossy);
    return !lossy;
}

QString decodeFile(const QByteArray &bytes)
{
    const Bom bom = byteOrderMark(bytes);
    const QByteArrayView body = QByteArrayView(bytes).sliced(bomSize(bom));
    // Marked by its writer: a broken sequence shows as U+FFFD, which a save
    // writes as "?" and reports like any character Windows-1252 cannot hold.
    switch (bom) {
    case Bom::Utf8:
        return QString::fromUtf8(body);
    case Bom::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom).decode(body);
    case Bom::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom).decode(body);
    case Bom::None:
        break;
    }
    bool multiByte = false;
    if (isUtf8(bytes, &multiByte) && multiByte) {
        QString text = QString::fromUtf8(bytes);
        if (fitsCodePage(text))
            return text;
    }
    return decode(bytes);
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
