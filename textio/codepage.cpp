#include "textio/codepage.h"

#include <QStringDecoder>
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

// The characters of the bytes 0x80 to 0x9F, where Windows-1252 is not
// Latin-1. The five bytes it leaves unassigned stand for themselves (U+0081
// is written as 0x81), as they are decoded.
static constexpr char16_t highControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of one UTF-16 unit, or -1 when Windows-1252 has none for it.
static int byteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (u < 0xA0)
        return highControls[u - 0x80] == u ? u : -1;
    for (int k = 0; k < 32; ++k)
        if (highControls[k] == u)
            return 0x80 + k;
    return -1;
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
    // One byte a character: a character beyond 16 bits (a surrogate pair)
    // becomes one "?", and so does a surrogate without its other half.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *to = out.data();
    bool lost = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        int b = byteOf(u);
        if (b < 0) {
            b = '?';
            lost = true;
            if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate())
                ++i;
        }
        *to++ = char(b);
    }
    out.truncate(to - out.constData());
    if (lost && lossy)
        *lossy = true;
    return out;
}

} // namespace textio
