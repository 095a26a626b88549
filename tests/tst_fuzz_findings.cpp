// Inputs the fuzz targets found wrongly handled, kept here so the faults
// stay mended in the ordinary build too.

#include "support/fixtures.h"
#include "textio/codepage.h"
#include "textio/printlist.h"

#include <QTest>

class TestFuzzFindings : public fixtures::FolderTest {
    Q_OBJECT

private slots:
    void unencodable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QChar high(0xD83D), low(0xDCDA);
        QTest::newRow("high surrogate at the end") << (QStringLiteral("ab") + high) << QByteArray("ab?");
        QTest::newRow("high surrogate alone") << QString(high) << QByteArray("?");
        QTest::newRow("high surrogate before a letter") << (high + QStringLiteral("a")) << QByteArray("?a");
        QTest::newRow("low surrogate alone") << (QStringLiteral("a") + low) << QByteArray("a?");
        QTest::newRow("whole pair") << (QString(high) + low + u'x') << QByteArray("?x");
    }
    // Every character a text holds is one byte in the file: "?" where
    // Windows-1252 has none, and the lossy flag says so.
    void unencodable()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        bool lossy = false;
        QCOMPARE(textio::encode(text, &lossy), bytes);
        QVERIFY(lossy);
    }

    // A character outside the 16-bit range is one character in the file,
    // so a tab stop after it counts it once.
    void tabAfterWideCharacter()
    {
        const QString book = QString::fromUtf16(u"\U0001F4DA");
        textio::FileTarget file;
        file.print(textio::PrintList() << book << textio::Tab{5} << QStringLiteral("x"));
        file.print(textio::PrintList() << QStringLiteral("A") << book << book << textio::Tab{4}
                                       << QStringLiteral("y") << textio::Tab{3} << QStringLiteral("z"));
        QCOMPARE(file.bytes(), QByteArray("?   x\r\nA??y\r\n  z\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzz_findings.moc"
