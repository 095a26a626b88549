// Writing text as Windows-1252: every byte's character back to its byte,
// "?" for a character the code page has not.

#include "support/fixtures.h"
#include "textio/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

class TestCodePage : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void unmappable_data();
    void unmappable();
    void everyCharacterAsTheConverterWritesIt();
};

void TestCodePage::everyByteRoundTrips_data()
{
    QTest::addColumn<int>("byte");
    for (int b = 0; b < 256; ++b)
        QTest::addRow("0x%02X", b) << b;
}

// Each byte decodes to one character, as Qt's converter reads it, and that
// character is written as the same byte again: alone, among plain Latin-1
// letters, and among the typography („ “ –) that is not Latin-1.
void TestCodePage::everyByteRoundTrips()
{
    QFETCH(int, byte);
    const QByteArray one(1, char(byte));
    QStringDecoder reference("windows-1252");
    const QString ch = reference.decode(one);
    QCOMPARE(ch.size(), 1);
    QCOMPARE(textio::decode(one), ch);
    for (const QByteArray &around : {QByteArray(), QByteArray("ab\xe4"), QByteArray("\x84x\x93 \x96")}) {
        const QByteArray bytes = around + one + around;
        bool lossy = false;
        QCOMPARE(textio::encode(textio::decode(bytes), &lossy), bytes);
        QVERIFY(!lossy);
    }
}

void TestCodePage::unmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("C1 control U+0080") << u"a\u0080b"_qs << QByteArray("a?b");
    QTest::newRow("C1 control U+009F beside „ “") << u"„\u009F“"_qs << QByteArray("\x84?\x93");
    QTest::newRow("A with macron") << u"\u0100"_qs << QByteArray("?");
    QTest::newRow("Greek and Cyrillic among typography")
        << u"– Ωmega Ж –"_qs << QByteArray("\x96 ?mega ? \x96");
    QTest::newRow("next to the euro sign") << u"\u20AB\u20AC\u20AD"_qs << QByteArray("?\x80?");
    QTest::newRow("replacement character") << u"x\uFFFD"_qs << QByteArray("x?");
    QTest::newRow("beyond 16 bits, one ?") << u"„\U0001F4DA“"_qs << QByteArray("\x84?\x93");
    QTest::newRow("lone surrogates") << (u"–"_qs + QChar(0xDC00) + QChar(0xD800)) << QByteArray("\x96??");
}

void TestCodePage::unmappable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    bool lossy = false;
    QCOMPARE(textio::encode(text, &lossy), bytes);
    QVERIFY(lossy);
}

// Every character of the 16-bit range, alone and after a „, is written as
// Qt's Windows-1252 converter writes it, and as "?" where the converter
// fails or would need more than one byte.
void TestCodePage::everyCharacterAsTheConverterWritesIt()
{
    int wrong = 0;
    QString first;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString ch{QChar(char16_t(c))};
        QStringEncoder converter("windows-1252");
        QByteArray expected = converter.encode(ch);
        const bool lost = converter.hasError() || expected.size() != 1;
        if (lost)
            expected = "?";
        bool lossy = false;
        const QByteArray alone = textio::encode(ch, &lossy);
        bool lossyAfter = false;
        const QByteArray after = textio::encode(u"„"_qs + ch, &lossyAfter);
        if (alone != expected || after != "\x84" + expected || lossy != lost || lossyAfter != lost) {
            if (++wrong == 1)
                first = QString::number(uint(c), 16);
        }
    }
    QVERIFY2(wrong == 0, qPrintable(u"%1 characters differ, the first U+%2"_qs.arg(wrong).arg(first)));
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
