// Print lists into a text file, byte for byte (the drawing surface is
// tested in tst_surfacetarget.cpp).

#include "support/fixtures.h"
#include "support/printlists.h"
#include "textio/printlist.h"
#include "textio/safewrite.h"

#include <QDir>
#include <QTest>

using namespace textio;
using namespace fixtures;

// Feeds print lists and quoted lines to a FileTarget and compares the bytes it gathers with bytes
// spelled out by hand. Each data row gets a FileTarget of its own, so the column reached carries
// over between the lists of one row but not from row to row. file() also writes the bytes to disk
// and reads them back, and quoted() prints a list after its quoted lines to see where the column
// stands. The metatype lets a QList<PrintList> travel through a QTest column to QFETCH.
Q_DECLARE_METATYPE(QList<textio::PrintList>)

class TstPrintList : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void file_data();
    void file();
    void quoted_data();
    void quoted();
    void shortDateGerman();
};

void TstPrintList::file_data()
{
    QTest::addColumn<QList<PrintList>>("lists");
    QTest::addColumn<QByteArray>("bytes");

    const QString twelve = QStringLiteral("123456789012");
    // A number brings its own blanks: a place for the sign in front, blank unless negative, and
    // one blank behind. With the blank that ends the text, two stand before the 0.
    QTest::newRow("number 0 after a word")
        << QList<PrintList>{list({T(u"eingetragen: "_qs), N(0)})} << QByteArray("eingetragen:  0 \r\n");
    QTest::newRow("numbers positive and negative")
        << QList<PrintList>{list({N(12), N(-3), N(2000)})} << QByteArray(" 12 -3  2000 \r\n");
    // Twelve characters leave the next one at column 13, where the tab already wants to be.
    QTest::newRow("Tab(13) after 12 characters writes nothing")
        << QList<PrintList>{list({T(twelve), Tb(13), T(u"X"_qs)})} << QByteArray("123456789012X\r\n");
    // Thirteen characters leave the next one at column 14, past the tab, so the line ends and
    // twelve blanks lead to column 13.
    QTest::newRow("Tab(13) after 13 characters starts a new line")
        << QList<PrintList>{list({T(twelve + u'3'), Tb(13), T(u"X"_qs)})}
        << QByteArray("1234567890123\r\n" "            X\r\n");
    QTest::newRow("Tab(5) at the start writes four blanks")
        << QList<PrintList>{list({Tb(5), T(u"nach "_qs), T(u"A-002"_qs)})} << QByteArray("    nach A-002\r\n");
    QTest::newRow("Tab(1) at the start writes nothing")
        << QList<PrintList>{list({Tb(1), T(u"X"_qs)})} << QByteArray("X\r\n");
    QTest::newRow("Tab(1) after text ends the line")
        << QList<PrintList>{list({T(u"ab"_qs), Tb(1), T(u"X"_qs)})} << QByteArray("ab\r\nX\r\n");
    // Without a closing semicolon even a list with no items ends its line.
    QTest::newRow("empty print list") << QList<PrintList>{list({})} << QByteArray("\r\n");
    QTest::newRow("two empty lists between lines")
        << QList<PrintList>{list({T(u"a"_qs)}), list({}), list({}), list({T(u"b"_qs)})}
        << QByteArray("a\r\n\r\n\r\nb\r\n");
    // The column survives from one list to the next: "Nr" leaves it at 3, so Tab(5) writes two
    // blanks.
    QTest::newRow("semicolon leaves the line open")
        << QList<PrintList>{list({T(u"Nr"_qs)}, true), list({Tb(5), T(u"x"_qs)})} << QByteArray("Nr  x\r\n");
    QTest::newRow("open line then a Tab behind the column")
        << QList<PrintList>{list({T(u"abcdef"_qs)}, true), list({Tb(3), T(u"x"_qs)})}
        << QByteArray("abcdef\r\n  x\r\n");
    // Counting restarts behind the line break: "cd" leaves the column at 3 and Tab(4) writes one
    // blank.
    QTest::newRow("CR LF inside a text ends the line for the column")
        << QList<PrintList>{list({T(u"abcdef\r\ncd"_qs), Tb(4), T(u"X"_qs)})} << QByteArray("abcdef\r\ncd X\r\n");
    QTest::newRow("umlauts count one column each")
        << QList<PrintList>{list({T(u"Müller"_qs), Tb(9), T(u"ß"_qs)})} << QByteArray("M\xfcller  \xdf\r\n");
    // The emoji is two UTF-16 units but becomes one "?" and one column, so the tab starts from
    // column 3 and writes two blanks.
    QTest::newRow("a character outside the code page counts once")
        << QList<PrintList>{list({T(u"a\U0001F600"_qs), Tb(5), T(u"x"_qs)})} << QByteArray("a?  x\r\n");
    // 6 + 10 characters leave the column at 17, so Tab(18) writes one blank.
    QTest::newRow("date item, then a tab after its ten characters")
        << QList<PrintList>{list({T(u"Stand "_qs), D(), Tb(18), T(u"x"_qs)})} << QByteArray("Stand 03.05.2012 x\r\n");
}

void TstPrintList::file()
{
    QFETCH(QList<PrintList>, lists);
    QFETCH(QByteArray, bytes);
    FileTarget target;
    // A fixed day and locale, so that the date item gives the same bytes whenever and wherever the
    // test runs.
    target.today = [] { return shortDate(QDate(2012, 5, 3), QLocale(QLocale::German, QLocale::Germany)); };
    for (const PrintList &l : lists)
        target.print(l);
    QCOMPARE(target.bytes(), bytes);
    // What the file target holds is what lands in the file.
    QVERIFY(writeFileAtomic(QStringLiteral("liste.txt"), target.bytes()));
    QCOMPARE(fixtures::readBytes(QStringLiteral("liste.txt")), bytes);
}

void TstPrintList::quoted_data()
{
    QTest::addColumn<QList<QList<QString>>>("lines");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("dash and empty text") << QList<QList<QString>>{{u"-"_qs, QString()}} << QByteArray("\"-\",\"\"\r\n");
    QTest::newRow("three texts") << QList<QList<QString>>{{u"A"_qs, u"B"_qs, u"C"_qs}}
                                 << QByteArray("\"A\",\"B\",\"C\"\r\n");
    QTest::newRow("a quote inside is doubled, a comma stays")
        << QList<QList<QString>>{{u"Das \"rote\" Buch"_qs, u" a, b "_qs}}
        << QByteArray("\"Das \"\"rote\"\" Buch\",\" a, b \"\r\n");
    // The longest fields the bounds allow, quotes at both ends, in runs and
    // alone, and a field of quotes only.
    const QString ends = u'"' + QString(1673, u'ä') + u'"';
    // Quotes go in as a run at 1 to 3, a pair at 837 and 838, and singly; the first and last
    // characters stay x.
    QString inside = QString(1675, u'x');
    for (qsizetype i : {1, 2, 3, 500, 837, 838, 1600, 1673})
        inside[i] = u'"';
    const QString quotes(1675, u'"');
    // Latin-1 turns ä into one byte, as the target should. For ends this makes 1 + 2 + 1673 + 2 +
    // 1 = 1679 bytes.
    auto quotedBytes = [](const QString &text) {
        return '"' + text.toLatin1().replace('"', QByteArray("\"\"")) + '"';
    };
    QTest::newRow("longest fields with quotes")
        << QList<QList<QString>>{{ends, inside, quotes, QString(1675, u'z')}}
        << quotedBytes(ends) + ',' + quotedBytes(inside) + ',' + quotedBytes(quotes) + ','
            + quotedBytes(QString(1675, u'z')) + "\r\n";
    QTest::newRow("two lines, umlaut") << QList<QList<QString>>{{u"Öl"_qs}, {u"x"_qs}}
                                       << QByteArray("\"\xd6l\"\r\n\"x\"\r\n");
}

void TstPrintList::quoted()
{
    QFETCH(QList<QList<QString>>, lines);
    QFETCH(QByteArray, bytes);
    FileTarget target;
    for (const QList<QString> &l : lines)
        target.writeQuoted(l);
    QCOMPARE(target.bytes(), bytes);
    // A print list after a quoted line starts at column 1.
    target.print(list({Tb(3), T(u"x"_qs)}));
    // A column left over from the quoted line would put an extra CR LF before the two blanks.
    QCOMPARE(target.bytes(), bytes + "  x\r\n");
}

// Day and month keep their leading zero and the year its four digits: the ten characters that the
// Tab(18) row of file_data() counts on.
void TstPrintList::shortDateGerman()
{
    const QLocale de(QLocale::German, QLocale::Germany);
    QCOMPARE(shortDate(QDate(2012, 5, 3), de), u"03.05.2012"_qs);
    QCOMPARE(shortDate(QDate(1999, 12, 31), de), u"31.12.1999"_qs);
}

QTEST_GUILESS_MAIN(TstPrintList)
#include "tst_printlist.moc"
