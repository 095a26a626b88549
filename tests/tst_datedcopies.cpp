// Which dated copies a save keeps: the copies of the last 20 saves, and
// besides them the last copy of each of the last 30 days; nothing of
// another name is ever removed.

#include "catalogue/datedcopies.h"
#include "support/fixtures.h"

#include <QTest>

using catalogue::datedCopiesToRemove;
using catalogue::datedCopyName;
using catalogue::isDatedCopyName;

namespace {

const QDate today(2027, 1, 2);

// `count` saves on the day `daysAgo` before today, a minute apart from 08:00.
QStringList saves(int daysAgo, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << datedCopyName(QDateTime(today.addDays(-daysAgo), QTime(8, i)));
    return out;
}

} // namespace

class TestDatedCopies : public fixtures::FolderTest {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("a save's copy") << u"buchkart-2027-01-02-081500.dat"_qs << true;
        QTest::newRow("its temporary file") << u"buchkart-2027-01-02-081500.dat.tmp"_qs << false;
        QTest::newRow("no such day") << u"buchkart-2027-02-30-081500.dat"_qs << false;
        QTest::newRow("no such time") << u"buchkart-2027-01-02-246000.dat"_qs << false;
        QTest::newRow("the librarian's own") << u"buchkart-alt.dat"_qs << false;
        QTest::newRow("the catalogue") << u"buchkart.dat"_qs << false;
        QTest::newRow("another extension") << u"buchkart-2027-01-02-081500.bak"_qs << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, copy);
        QCOMPARE(isDatedCopyName(name), copy);
    }

    void nameGivesTheTime()
    {
        QCOMPARE(datedCopyName(QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7))), u"buchkart-2027-03-04-050607.dat"_qs);
    }

    void kept_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("20 saves: all kept") << saves(0, 20) << QStringList();
        QTest::newRow("25 saves today: the 5 oldest go") << saves(0, 25) << saves(0, 5);
        QTest::newRow("20 today, the last of yesterday kept")
            << saves(0, 20) + saves(1, 3) << saves(1, 2);
        // One save a day for 40 days: the last 20 by count, ten more as the
        // last of their day, the rest go.
        QStringList daily;
        QStringList older;
        for (int d = 0; d < 40; ++d) {
            daily << saves(d, 1);
            if (d >= 30)
                older << saves(d, 1);
        }
        QTest::newRow("one save a day for 40 days") << daily << older;
        QTest::newRow("other names never go")
            << saves(0, 21) + QStringList{u"notiz.txt"_qs, u"buchkart-2027-01-02-081500.dat.tmp"_qs}
            << saves(0, 1);
        // A copy dated after today (the clock was set back since) counts
        // among the last saves.
        QTest::newRow("a copy from the future is one of the 20")
            << saves(-3, 1) + saves(0, 20) << saves(0, 1);
    }
    void kept()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, removed);
        QStringList got = datedCopiesToRemove(names, today);
        got.sort();
        removed.sort();
        QCOMPARE(got, removed);
    }
};

QTEST_MAIN(TestDatedCopies)
#include "tst_datedcopies.moc"
