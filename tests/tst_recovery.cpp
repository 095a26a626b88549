// The recovery copy's bytes and its file: what is written comes back whole,
// and nothing less than a whole copy is ever read.

#include "catalogue/recovery.h"
#include "support/fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

using fixtures::readBytes;
using fixtures::writeBytes;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::RecoveryFile;
using catalogue::RecoveryState;
using catalogue::Row;
using catalogue::fieldCount;
using catalogue::maxRecords;
using catalogue::parseRecovery;
using catalogue::readRecoveryFile;
using catalogue::recoveryBytes;
using catalogue::removeRecoveryFile;
using catalogue::restoreRecovery;
using catalogue::writeRecoveryFile;

namespace {

// Checks the recovery copy in two stages: as bytes, from recoveryBytes() through parseRecovery()
// to restoreRecovery(), and as a file that is written, read and removed. Most tests start from one
// small catalogue, whose copy some of them then cut, alter or put in the way of a new one. A copy
// holds the texts in the edit fields apart from the rows, and row 0 besides the records. Writing
// the file returns its state; handing that state back is what allows the file to be replaced or
// removed later.
Row row(const QStringList &fields)
{
    Row r;
    // Fields count from 1 and the list from 0. value() gives an empty text past the end of the
    // list, so row({u"Notiz"_qs}) fills field 1 and leaves the others empty.
    for (int f = 1; f <= fieldCount; ++f)
        r[f] = fields.value(f - 1);
    return r;
}

// A two-book catalogue with row 0 holding a note, its second record
// current and a changed year typed into the fields.
std::unique_ptr<Catalogue> smallState()
{
    auto m = std::make_unique<Catalogue>();
    fixtures::setRecords(*m, fixtures::twoBooks());
    m->setRow(0, row({u"Notiz"_qs}));
    return m;
}
// Its current row.
constexpr int smallLfd = 2;

// A data file as a copy names it: a time before 1970 and the largest device
// number, so that every number keeps its sign and its digits. (The copy
// keeps no hash of the bytes.)
textio::FileState someBase()
{
    textio::FileState f;
    f.exists = true;
    f.readable = true;
    // Does not fit a signed 64-bit number, so it comes back whole only if it is read as unsigned.
    f.device = std::numeric_limits<quint64>::max();
    f.inode = 131;
    f.size = 7;
    // One and a half seconds before the start of 1970.
    f.mtimeNs = -1500000000;
    return f;
}

} // namespace

class TestRecovery : public fixtures::FolderTest {
    Q_OBJECT

private slots:
    // The bytes, written out by hand: the layout a user may read.
    void bytesOfSmallCopy()
    {
        auto m = smallState();
        // In the source a backslash is written twice: the field holds 19\99, and the line expected
        // below holds 19\\99.
        Row fields = m->row(2);
        fields[Jahr] = u"19\\99"_qs;
        const QList<QStringList> books = fixtures::twoBooks();
        // The data file line gives, in this order: exists, readable, device, inode, size and time
        // in nanoseconds.
        QByteArray expected = "bibliothek-wiederherstellung 1\nanzahl 2\nlfd 2\n"
                              "datei 1 1 18446744073709551615 131 7 -1500000000\n";
        // One field to a line: first the edit fields, then row 0, then the records. An empty field
        // is an empty line, so the place of a line says which field it is.
        QStringList lines = books[1];
        lines[3] = u"19\\\\99"_qs;
        lines << u"Notiz"_qs << QString() << QString() << QString() << QString();
        lines << books[0] << books[1];
        for (const QString &line : lines)
            expected += line.toUtf8() + '\n';
        expected += "ende\n";
        QCOMPARE(recoveryBytes(*m, smallLfd, fields, someBase()), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text"); // put into a field of every row and the edit fields
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lfd");
        QTest::newRow("no records") << u"x"_qs << 0 << 0;
        QTest::newRow("umlauts, ß, €, beyond the BMP") << u"Größe € 𝄞 ÄÖÜäöüß"_qs << 3 << 1;
        QTest::newRow("lone LF, CR, CR LF") << u"a\nb\rc\r\nd"_qs << 3 << 3;
        // A backslash followed by n must come back as these two characters and not as LF, so
        // backslashes have to be escaped as well as line breaks.
        QTest::newRow("backslashes and escape look-alikes") << u"\\n \\\\ \\r \\"_qs << 2 << 0;
        QTest::newRow("blanks only") << u"   "_qs << 1 << 1;
        QTest::newRow("empty") << QString() << 2 << 2;
        // The edit fields hold this text alone on its line, ahead of the real end line. The reader
        // must go by the number of lines, not by the first "ende".
        QTest::newRow("a line that reads like the end") << u"ende"_qs << 1 << 0;
        QTest::newRow("full catalogue") << u"Buch"_qs << maxRecords << maxRecords;
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, lfd);
        Catalogue m;
        fixtures::fillNumbered(m, count);
        // Row r gets its text in a different field from the row before, going round after the last
        // field, and with its number behind it. Rows or fields that changed places would show.
        for (int r = 0; r <= count; ++r)
            m.setField(r, 1 + r % fieldCount, text + QString::number(r));
        const Row fields = row({text, QString(), text + text, u"\n"_qs, text});

        // Odd counts name a data file with extreme numbers, even counts one left at its defaults,
        // so both kinds of line are read back.
        const textio::FileState base = count % 2 ? someBase() : textio::FileState();
        RecoveryState state;
        QVERIFY(parseRecovery(recoveryBytes(m, lfd, fields, base), &state));
        QCOMPARE(state.base, base);
        QCOMPARE(int(state.anzahl), count);
        QCOMPARE(int(state.lfd), lfd);
        QCOMPARE(state.fields, fields);
        // Row 0 is in the copy too, hence one row more than the count.
        QCOMPARE(state.rows.size(), count + 1);
        for (int r = 0; r <= count; ++r)
            QCOMPARE(state.rows[r], m.row(r));

        // Into a table that held something else: rows 0 to count as written,
        // the rows above untouched.
        Catalogue other;
        fixtures::fillNumbered(other, maxRecords);
        other.setRow(0, row({u"alt"_qs}));
        // With a full catalogue there is no row above; qMin then keeps the index inside the table,
        // and the value is not used.
        const Row above = other.row(qMin(count + 1, maxRecords));
        restoreRecovery(other, state);
        QCOMPARE(int(other.anzahl()), count);
        for (int r = 0; r <= count; ++r)
            QCOMPARE(other.row(r), m.row(r));
        if (count < maxRecords)
            QCOMPARE(other.row(count + 1), above);
    }

    // A copy cut short anywhere, as a torn write would leave it, is never
    // read as a copy.
    void everyShorterCopyRefused()
    {
        auto m = smallState();
        const QByteArray whole = recoveryBytes(*m, smallLfd, m->row(2));
        RecoveryState state;
        // If the whole copy were refused, the refusals below would say nothing about the cutting.
        QVERIFY(parseRecovery(whole, &state));
        // Runs up to the copy that lacks just its final LF, which is refused like the others.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            RecoveryState untouched;
            // A mark to show that a refused copy leaves the caller's state as it was.
            untouched.anzahl = 7;
            QVERIFY2(!parseRecovery(whole.left(n), &untouched), qPrintable(QString::number(n)));
            QCOMPARE(int(untouched.anzahl), 7);
        }
    }

    void malformedRefused_data()
    {
        QTest::addColumn<QByteArray>("from"); // replaced in the small copy
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("other first line") << QByteArray("wiederherstellung 1") << QByteArray("wiederherstellung 2");
        // Announces a row that is not there, so the lines run out too early; a count of 1 leaves
        // lines over instead.
        QTest::newRow("count too high for its rows") << QByteArray("anzahl 2") << QByteArray("anzahl 3");
        QTest::newRow("count too low for its rows") << QByteArray("anzahl 2") << QByteArray("anzahl 1");
        // A number has just one accepted spelling, so 02 and +2 are refused although their value
        // would fit.
        QTest::newRow("count with a leading zero") << QByteArray("anzahl 2") << QByteArray("anzahl 02");
        QTest::newRow("count with a sign") << QByteArray("anzahl 2") << QByteArray("anzahl +2");
        QTest::newRow("current row above the count") << QByteArray("lfd 2") << QByteArray("lfd 3");
        QTest::newRow("negative current row") << QByteArray("lfd 2") << QByteArray("lfd -1");
        QTest::newRow("data file line with a number missing") << QByteArray("datei 0 0 0 0 0 0") << QByteArray("datei 0 0 0 0 0");
        QTest::newRow("data file that exists twice") << QByteArray("datei 0 0") << QByteArray("datei 2 0");
        // The pattern stops before the last number, which stays in place: the line becomes "datei
        // 0 0 0 0 -1 0", and the fifth number is the size.
        QTest::newRow("data file of negative size") << QByteArray("datei 0 0 0 0 0") << QByteArray("datei 0 0 0 0 -1");
        QTest::newRow("data file size with a sign") << QByteArray("datei 0 0 0 0 0") << QByteArray("datei 0 0 0 0 +0");
        QTest::newRow("unknown escape") << QByteArray("Notiz") << QByteArray("No\\tiz");
        QTest::newRow("backslash at a line's end") << QByteArray("Notiz") << QByteArray("Notiz\\");
        // The byte F6 is ö in Latin-1 but cannot occur in UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("Notiz") << QByteArray("N\xf6tiz");
        QTest::newRow("no end line") << QByteArray("ende\n") << QByteArray("");
        QTest::newRow("text after the end") << QByteArray("ende\n") << QByteArray("ende\nmehr\n");
        QTest::newRow("CR LF line ends") << QByteArray("\n") << QByteArray("\r\n");
        QTest::newRow("a CR in a field") << QByteArray("Notiz") << QByteArray("No\rtiz");
        // The literal is split because the b of "bibliothek" would otherwise be read as another
        // hex digit of \xbf.
        QTest::newRow("a byte-order mark first") << QByteArray("bibliothek-") << QByteArray("\xef\xbb\xbf" "bibliothek-");
    }

    void malformedRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        auto m = smallState();
        // Made without a data file state, which gives the line "datei 0 0 0 0 0 0" that several of
        // the patterns look for.
        QByteArray bytes = recoveryBytes(*m, smallLfd, m->row(2));
        // A pattern that no longer occurs would leave the copy whole, so it is reported here under
        // its own line.
        QVERIFY(bytes.contains(from));
        bytes.replace(from, to);
        RecoveryState state;
        QVERIFY(!parseRecovery(bytes, &state));
    }

    // The file: written whole under its name, read with the time it was
    // written, and removed.
    void fileWrittenReadRemoved()
    {
        auto m = smallState();
        // Record 2 is current but the edit fields get the texts of record 1, so that mixing up the
        // two would show below.
        const QByteArray bytes = recoveryBytes(*m, smallLfd, m->row(1));
        QCOMPARE(readRecoveryFile().status, textio::ReadStatus::Missing);
        // Two seconds of leeway on either side, as a file's time may be coarser than the clock
        // read here.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        const textio::WriteResult written = writeRecoveryFile(bytes);
        QVERIFY(written);
        QCOMPARE(readBytes(u"buchkart.dat.wiederherstellung"_qs), bytes);
        // Lists the whole folder, so a temporary file left behind by the write would fail here.
        QCOMPARE(QDir().entryList(QDir::Files), QStringList{u"buchkart.dat.wiederherstellung"_qs});

        const RecoveryFile copy = readRecoveryFile();
        QCOMPARE(copy.status, textio::ReadStatus::Ok);
        QVERIFY(!copy.malformed);
        QCOMPARE(copy.state.rows.size(), 3);
        QCOMPARE(copy.state.rows[2], m->row(2));
        QCOMPARE(copy.state.fields, m->row(1));
        QVERIFY2(copy.written >= before && copy.written <= QDateTime::currentDateTime().addSecs(2),
                 qPrintable(copy.written.toString(Qt::ISODateWithMs)));

        QVERIFY(removeRecoveryFile(written.written));
        QVERIFY(QDir().entryList(QDir::Files).isEmpty());
        QVERIFY(removeRecoveryFile(written.written)); // nothing there: nothing to do
    }

    void writtenOnlyInPlaceOfItsOwn_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing") << u"nothing"_qs << true;
        QTest::newRow("the copy written last") << u"own"_qs << true;
        QTest::newRow("another file") << u"file"_qs << false;
        QTest::newRow("the copy written last, changed since") << u"changed"_qs << false;
        QTest::newRow("a link to a file") << u"link"_qs << false;
        QTest::newRow("a link to nothing") << u"dangling"_qs << false;
        QTest::newRow("a folder") << u"folder"_qs << false;
        QTest::newRow("a named pipe") << u"fifo"_qs << false;
    }

    // A copy replaces nothing but the copy it was told of, and never goes
    // through a link: anything else at the name stays as it was, and so
    // does what a link names; no temporary file is left either way. Only
    // the copy told of is removed.
    void writtenOnlyInPlaceOfItsOwn()
    {
        QFETCH(QString, there);
        QFETCH(bool, written);
        const QString name = u"buchkart.dat.wiederherstellung"_qs;
        const QByteArray path = QFile::encodeName(name);
        auto m = smallState();
        const QByteArray bytes = recoveryBytes(*m, smallLfd, m->row(1));
        QVERIFY(QDir().mkdir(u"anderswo"_qs));
        writeBytes(u"anderswo/brief.txt"_qs, "Lieber Max,\n");
        // Stays at its defaults unless a copy is written first, and then names no file to replace.
        textio::FileState own;
        if (there == u"own"_qs || there == u"changed"_qs) {
            const textio::WriteResult first = writeRecoveryFile("vorher\n");
            QVERIFY(first);
            own = first.written;
            if (there == u"changed"_qs) {
                // Appending makes the file longer than the state in own says. The block's end
                // closes f, so the added bytes are on disk before the file is looked at below.
                QFile f(name);
                QVERIFY(f.open(QIODevice::Append));
                QVERIFY(f.write("von anderswo\n") > 0);
            }
        } else if (there == u"file"_qs) {
            writeBytes(name, "vorher\n");
        } else if (there == u"link"_qs) {
            QVERIFY(::symlink("anderswo/brief.txt", path.constData()) == 0);
        } else if (there == u"dangling"_qs) {
            // The link's target does not exist. A write going through the link would create
            // neu.txt, which is looked for below.
            QVERIFY(::symlink("anderswo/neu.txt", path.constData()) == 0);
        } else if (there == u"folder"_qs) {
            QVERIFY(QDir().mkdir(name));
        } else if (there == u"fifo"_qs) {
            // Opening a pipe normally waits for someone at its other end, so code that simply
            // opened it would hang here.
            QVERIFY(::mkfifo(path.constData(), 0600) == 0);
        }
        // lstat looks at a link itself and not at what it names. Where nothing is there it fails
        // and before stays zero, but that row expects a write and does not use it.
        struct stat before {};
        ::lstat(path.constData(), &before);
        // Read only for plain files: reading the pipe could block, and what the link names is
        // checked by its own name.
        const QByteArray held = there == u"changed"_qs || there == u"file"_qs ? readBytes(name) : QByteArray();

        const textio::WriteResult r = writeRecoveryFile(bytes, name, own);
        QCOMPARE(bool(r), written);
        struct stat after {};
        QVERIFY(::lstat(path.constData(), &after) == 0);
        if (written) {
            QVERIFY(S_ISREG(after.st_mode));
            QCOMPARE(readBytes(name), bytes);
        } else {
            QCOMPARE(r.step, textio::WriteStep::Permission);
            QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            // The same inode shows that the thing was left alone and not replaced by another of
            // its kind.
            QCOMPARE(after.st_ino, before.st_ino);
            if (!held.isEmpty())
                QCOMPARE(readBytes(name), held);
        }
        QCOMPARE(readBytes(u"anderswo/brief.txt"_qs), QByteArray("Lieber Max,\n"));
        QVERIFY(!QFileInfo::exists(u"anderswo/neu.txt"_qs));
        // Without QDir::System the listing would leave out the pipe and the link to nothing.
        QStringList left = QDir().entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(left, (QStringList{u"anderswo"_qs, name}));

        // Removed only where it is the copy told of.
        QVERIFY(removeRecoveryFile(written ? r.written : own, name));
        // Removing also returns true where it leaves something foreign alone, so only a look at
        // the name tells whether it is gone.
        QCOMPARE(::lstat(path.constData(), &after) == 0, !written);
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cut short") << u"cut"_qs;
        QTest::newRow("a folder at the name") << u"folder"_qs;
    }

    void unreadableFile()
    {
        QFETCH(QString, kind);
        const QString name = u"buchkart.dat.wiederherstellung"_qs;
        auto m = smallState();
        if (kind == u"cut"_qs) {
            // Takes off "de" and the last LF. The file itself can still be read, so the status is
            // Ok and only malformed tells that its content is no copy.
            writeBytes(name, recoveryBytes(*m, smallLfd, m->row(1)).chopped(3));
            const RecoveryFile copy = readRecoveryFile();
            QCOMPARE(copy.status, textio::ReadStatus::Ok);
            QVERIFY(copy.malformed);
        } else {
            QVERIFY(QDir().mkdir(name));
            const RecoveryFile copy = readRecoveryFile();
            QCOMPARE(copy.status, textio::ReadStatus::Unreadable);
            QVERIFY(copy.errnum != 0);
            // The system's own error number is passed on, so a folder can be told from other
            // reasons for failing.
            QCOMPARE(copy.errnum, EISDIR);
            // No copy of this program's: the folder stays.
            QVERIFY(removeRecoveryFile(copy.file, name));
            QVERIFY(QFileInfo(name).isDir());
        }
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
