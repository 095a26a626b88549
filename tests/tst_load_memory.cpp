// Start-up memory does not grow with the data file: a file of 100 MB needs
// no more than its first 2000 records do. Each load runs in a process of its
// own (support/loadprobe), which reports its peak memory.

#include "catalogue/datafile.h"
#include "support/fixtures.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <functional>

using catalogue::fieldCount;

namespace {

constexpr qint64 hundredMB = 100 * 1000 * 1000;
constexpr long fewMB = 4 * 1024; // kB

struct Probe {
    int anzahl = -1;
    bool leftOut = false;
    bool tooLarge = false;
    long peakKb = 0;
};

Probe probe(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral(LOADPROBE), {file});
    Probe out;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out;
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 4)
        return out;
    out = {f[0].toInt(), f[1] == "1", f[2] == "1", f[3].toLong()};
    return out;
}

// Writes `unit` again and again until the file holds `size` bytes or more,
// after `head`.
void writeFile(const QString &name, const QByteArray &head, const QByteArray &unit, qint64 size)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(head) == head.size());
    if (unit.isEmpty())
        return;
    QByteArray block;
    while (block.size() < (1 << 20))
        block += unit;
    for (qint64 n = head.size(); n < size; n += block.size())
        QVERIFY(f.write(block) == block.size());
}

QByteArray records(int n, const QByteArray &field)
{
    QByteArray out;
    for (int r = 0; r < n; ++r)
        for (int f = 0; f < fieldCount; ++f)
            out += field + "\r\n";
    return out;
}

} // namespace

class TestLoadMemory : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void init()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's own memory hides what the load takes");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("the address sanitizer's own memory hides what the load takes");
#endif
#endif
        FolderTest::init();
    }
    void bigFiles_data();
    void bigFiles();
};

void TestLoadMemory::bigFiles_data()
{
    QTest::addColumn<QByteArray>("head");      // the part a load needs
    QTest::addColumn<QByteArray>("unit");      // what fills the rest
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<bool>("leftOut");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<long>("allowedKb");       // above the head's own peak

    QTest::newRow("100 MB of empty lines, CR LF") << QByteArray() << QByteArray("\r\n") << 2000 << false
                                                   << false << fewMB;
    QTest::newRow("100 MB of empty lines, LF") << QByteArray() << QByteArray("\n") << 2000 << false << false
                                               << fewMB;
    const QByteArray longLine(500, 'L');
    QTest::newRow("100 MB of long lines") << records(2000, longLine) << QByteArray(longLine + "\r\n") << 2000
                                          << true << false << fewMB;
    // Larger than any catalogue: looked through up to the limit, then given
    // up, with nothing of it kept.
    QTest::newRow("one line of 100 MB") << QByteArray() << QByteArray("x") << 0 << false << true << fewMB;
    QTest::newRow("first 2000 records over 16 MB")
        << QByteArray() << QByteArray(10000, 'L') + "\r\n" << 0 << false << true << fewMB;
}

void TestLoadMemory::bigFiles()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(int, anzahl);
    QFETCH(bool, leftOut);
    QFETCH(bool, tooLarge);
    QFETCH(long, allowedKb);
    // What the same load costs with only the part it keeps.
    const QString small = m_folder->filePath(QStringLiteral("klein.dat"));
    writeFile(small, head.isEmpty() && !tooLarge ? records(2000, QByteArray()) : head, QByteArray(), 0);
    const Probe base = probe(small);
    QVERIFY(base.peakKb > 0);

    const QString big = m_folder->filePath(QStringLiteral("buchkart.dat"));
    writeFile(big, head, unit, hundredMB);
    const Probe p = probe(big);
    QVERIFY(p.peakKb > 0);
    QCOMPARE(p.anzahl, anzahl);
    QCOMPARE(p.leftOut, leftOut);
    QCOMPARE(p.tooLarge, tooLarge);
    qInfo("peak %ld kB for 100 MB, %ld kB for the kept part alone", p.peakKb, base.peakKb);
    QVERIFY2(p.peakKb - base.peakKb <= allowedKb,
             qPrintable(QStringLiteral("%1 kB more than the kept part alone").arg(p.peakKb - base.peakKb)));
}

QTEST_GUILESS_MAIN(TestLoadMemory)
#include "tst_load_memory.moc"
