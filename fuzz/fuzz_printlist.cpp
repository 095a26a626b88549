// Print lists of any texts, numbers, dates and Tab(n) into a text file. The
// file must hold exactly the items' characters plus the blanks and line ends
// that Tab(n) implies and the line end of every list that does not stay
// open. The expected bytes are worked out here from the file's own columns:
// the characters since its last CR LF.

#include "textio/codepage.h"
#include "textio/printlist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static const QByteArray crlf("\r\n");

static qsizetype column(const QByteArray &file)
{
    const qsizetype end = file.lastIndexOf(crlf);
    return file.size() - (end < 0 ? 0 : end + 2) + 1;
}

static void tab(QByteArray &file, int n)
{
    n = qMax(n, 1);
    const qsizetype c = column(file);
    if (c > n) {
        file += crlf;
        file += QByteArray(n - 1, ' ');
    } else {
        file += QByteArray(n - c, ' ');
    }
}

// One character is one byte in the file, whatever it is.
static qsizetype characters(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

struct Input {
    const uint8_t *p;
    size_t left;
    bool empty() const { return left == 0; }
    uint8_t byte()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    textio::FileTarget target;
    target.today = [] { return QStringLiteral("03.05.2012"); };
    QByteArray expected;

    while (!in.empty()) {
        textio::PrintList list;
        // Up to 16 items a list; the last bit of the first byte keeps the
        // line open.
        const uint8_t head = in.byte();
        const int items = head >> 4;
        for (int i = 0; i < items && !in.empty(); ++i) {
            const uint8_t kind = in.byte();
            switch (kind % 4) {
            case 0: { // a text: Windows-1252 bytes or UTF-16 code units
                const size_t len = qMin<size_t>(in.byte(), in.left);
                QString text;
                if (kind & 4) {
                    for (size_t k = 0; k + 1 < len; k += 2)
                        text += QChar(char16_t(in.p[k] | in.p[k + 1] << 8));
                    // Half a character at the end of one item and the other
                    // half at the start of the next would join into one in
                    // the file; no text the program prints starts with half
                    // a character.
                    if (!text.isEmpty() && text.front().isLowSurrogate())
                        text.front() = QChar(0xFFFD);
                } else {
                    text = textio::decode(QByteArray(reinterpret_cast<const char *>(in.p), qsizetype(len)));
                }
                in.p += len;
                in.left -= len;
                const QByteArray bytes = textio::encode(text);
                if (bytes.size() != characters(text)) {
                    std::fprintf(stderr, "printlist: %lld characters written as %lld bytes\n",
                                 (long long)characters(text), (long long)bytes.size());
                    std::abort();
                }
                list << text;
                expected += bytes;
                break;
            }
            case 1: { // Tab(n), with a few n below 1
                const int n = int(in.byte()) - 4;
                list << textio::Tab{n};
                tab(expected, n);
                break;
            }
            case 2: { // a number item
                int32_t v = 0;
                for (int b = 0; b < 4; ++b)
                    v = int32_t(uint32_t(v) << 8 | in.byte());
                list << textio::Number{v};
                const long long mag = v < 0 ? -(long long)v : v;
                expected += (v < 0 ? "-" : " ") + QByteArray(std::to_string(mag).c_str()) + " ";
                break;
            }
            default:
                list << textio::DateItem{};
                expected += "03.05.2012";
                break;
            }
        }
        if (head & 1)
            list << textio::KeepOpen{};
        else
            expected += crlf;
        target.print(list);
    }

    const QByteArray file = target.bytes();
    if (file != expected) {
        qsizetype at = 0;
        while (at < file.size() && at < expected.size() && file[at] == expected[at])
            ++at;
        std::fprintf(stderr, "printlist: file differs from the items at byte %lld (%lld vs %lld bytes)\n",
                     (long long)at, (long long)file.size(), (long long)expected.size());
        std::abort();
    }
    return 0;
}
