// Row 0, shown while no record is current, drops nothing silently: its
// empty fields say how a book is added, "Neu-Eintrag" makes text typed there
// the new record, and "Datei speichern" asks whether to add it or throw it
// away, or, with no room left, says so and keeps it. After an import the
// window shows row 0, as no record is current then.

#include "catalogue/datafile.h"
#include "catalogue/recovery.h"
#include "mainwindow/recovery.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QTest>

#include <memory>

using fixtures::readBytes;
using catalogue::backupFileName;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::maxRecords;

namespace {

const QList<QStringList> threeBooks = fixtures::threeBooks();
const QStringList typed{u"Jünger, Käthe"_qs, u"Grüße aus Übersee"_qs, u"A-009"_qs, u"1978"_qs, u"G"_qs};
const QStringList blank(fieldCount, QString());

void type(Program &p, const QStringList &fields)
{
    for (int f = 1; f <= fieldCount; ++f)
        p.w.ui.edit(f)->setText(fields[f - 1]);
}

QStringList hints(const Program &p)
{
    QStringList out;
    for (int f = 1; f <= fieldCount; ++f)
        out << p.w.ui.edit(f)->placeholderText();
    return out;
}

const QStringList rowHints{u"Kein Buch gewählt"_qs, u"Neu-Eintrag legt ein Buch an"_qs, QString(), QString(),
                           QString()};

QString question(int row)
{
    return QStringLiteral("In den Feldern steht Text, der zu keinem Eintrag gehört.\n"
                          "Soll er vor dem Speichern als neuer Eintrag %1 angefügt werden?\n"
                          "Bei „Nein“ wird der Text verworfen, bei „Abbrechen“ wird nichts "
                          "gespeichert, und der Text bleibt stehen.")
        .arg(row);
}

const QString noRoom = QStringLiteral(
    "In den Feldern steht Text, der zu keinem Eintrag gehört.\n"
    "Der Katalog ist voll: Er fasst höchstens 2000 Einträge, der Text kann kein neuer Eintrag werden.\n"
    "Der Text bleibt in den Feldern stehen; gespeichert werden die 2000 Einträge.");

} // namespace

class TestGuiRowZero : public GuiTest {
    Q_OBJECT
private slots:
    void hintWhileNoRecordIsCurrent_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("lfd");
        QTest::newRow("start") << u"start"_qs << u"0"_qs;
        QTest::newRow("Vorwärts") << u"forward"_qs << u"1"_qs;
        QTest::newRow("Lfd Nr suchen 0 after a record") << u"goto 0"_qs << u"0"_qs;
        QTest::newRow("Eintrag löschen, Ja") << u"delete"_qs << u"0"_qs;
        QTest::newRow("Neu-Eintrag") << u"new"_qs << u"4"_qs;
        QTest::newRow("Excel Import .csv after a record") << u"import"_qs << u"0"_qs;
    }
    // The empty fields of row 0 say how a book is added; a record shown,
    // even a blank new one, has no such text.
    void hintWhileNoRecordIsCurrent()
    {
        QFETCH(QString, action);
        QFETCH(QString, lfd);
        Program p(threeBooks);
        BoxAnswerer boxes({QMessageBox::Yes});
        if (action == u"forward"_qs) {
            p.w.ui.cmdVor->click();
        } else if (action == u"goto 0"_qs) {
            p.goTo(2);
            p.goTo(0);
        } else if (action == u"delete"_qs) {
            p.goTo(2);
            p.w.ui.cndLoesch->click();
            QCOMPARE(boxes.seen.size(), 1);
        } else if (action == u"new"_qs) {
            p.w.ui.cmdNeu->click();
        } else if (action == u"import"_qs) {
            fixtures::writeBytes(u"buchkart.csv"_qs, "A;B;C;D;E\r\n");
            p.goTo(2);
            p.w.ui.cmdImport->click();
            QVERIFY(boxes.seen.isEmpty());
        }
        QCOMPARE(p.w.ui.adrLfd->text(), lfd);
        QCOMPARE(hints(p), lfd == u"0"_qs ? rowHints : QStringList(fieldCount, QString()));
    }

    void newRecordTakesRowZero_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("books");
        QTest::newRow("typed right after start") << u"typed"_qs << 3;
        QTest::newRow("typed into an empty catalogue") << u"typed"_qs << 0;
        QTest::newRow("written to row 0 earlier, shown after a deletion") << u"earlier"_qs << 3;
        QTest::newRow("row 0 blank: a blank record") << u"blank"_qs << 3;
    }
    // "Neu-Eintrag" with text at row 0 makes that text the new record, and
    // row 0 is blank again; the count labels change as for any new record.
    void newRecordTakesRowZero()
    {
        QFETCH(QString, how);
        QFETCH(int, books);
        Program p(threeBooks.mid(0, books));
        BoxAnswerer boxes({QMessageBox::Yes});
        int count = books;
        if (how == u"typed"_qs) {
            type(p, typed);
        } else if (how == u"earlier"_qs) {
            type(p, typed);
            p.w.ui.cmdVor->click(); // into row 0, record 1 shown
            p.w.ui.cndLoesch->click();
            QCOMPARE(boxes.seen.size(), 1);
            --count;
            QCOMPARE(p.shown(), typed);
        }
        const QString countBefore = p.w.ui.lblAnzahl->text();
        p.w.ui.cmdNeu->click();
        const QStringList added = how == u"blank"_qs ? blank : typed;
        QCOMPARE(p.m->anzahl(), qint16(count + 1));
        QCOMPARE(p.row(count + 1), added);
        QCOMPARE(p.shown(), added);
        QCOMPARE(p.row(0), blank);
        QCOMPARE(p.w.ui.adrLfd->text(), QString::number(count + 1));
        QCOMPARE(p.w.ui.mAnzahl->text(), QString::number(count + 1));
        QCOMPARE(p.w.ui.lblAnzahl->text(), countBefore);
        QVERIFY(p.w.isWindowModified());

        // Shown again after a step away and back: it is the record.
        p.w.ui.cmdVor->click();
        p.w.ui.cmdzurueck->click();
        QCOMPARE(p.shown(), added);
        QCOMPARE(p.row(0), blank);
    }

    void saveAsksAboutRowZero_data()
    {
        QTest::addColumn<int>("books");
        // NoButton answers with the preselected button.
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Ja, the preselected answer") << 3 << QMessageBox::NoButton << u"added"_qs;
        QTest::newRow("Ja into an empty catalogue") << 0 << QMessageBox::NoButton << u"added"_qs;
        QTest::newRow("Nein throws it away") << 3 << QMessageBox::No << u"thrown away"_qs;
        QTest::newRow("Abbrechen saves nothing") << 3 << QMessageBox::Cancel << u"kept"_qs;
        QTest::newRow("Escape saves nothing") << 3 << QMessageBox::Escape << u"kept"_qs;
        QTest::newRow("the close button saves nothing") << 3 << QMessageBox::Close << u"kept"_qs;
        QTest::newRow("Abbrechen into an empty catalogue") << 0 << QMessageBox::Cancel << u"kept"_qs;
    }
    // "Datei speichern" with text at row 0 asks whether it is to be a new
    // record at the end, then saves: "Ja" adds and shows it, as
    // "Neu-Eintrag" would; "Nein" empties row 0 and the fields. "Abbrechen"
    // saves nothing and leaves the text in the fields, still unsaved.
    void saveAsksAboutRowZero()
    {
        QFETCH(int, books);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, outcome);
        const QList<QStringList> start = threeBooks.mid(0, books);
        std::unique_ptr<Program> p = books ? std::make_unique<Program>(start) : std::make_unique<Program>();
        const QByteArray before = books ? readBytes(dataFileName) : QByteArray();
        type(*p, typed);
        BoxAnswerer boxes({answer});
        p->w.ui.cmdSpeichern->click();

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        QCOMPARE(boxes.seen[0].text, question(books + 1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
        QCOMPARE(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(boxes.seen[0].buttonTexts.contains(u"&Abbrechen"_qs));
        QCOMPARE(boxes.seen[0].defaultButton, QMessageBox::Yes);
        if (outcome == u"kept"_qs) {
            QCOMPARE(QFileInfo::exists(dataFileName), books > 0);
            if (books)
                QCOMPARE(readBytes(dataFileName), before);
            QCOMPARE(p->shown(), typed);
            QCOMPARE(p->row(0), typed);
            QCOMPARE(p->w.ui.adrLfd->text(), u"0"_qs);
            QCOMPARE(p->w.ui.mAnzahl->text(), QString::number(books));
            QVERIFY(p->w.isWindowModified());
            return;
        }
        const bool added = outcome == u"added"_qs;
        QList<QStringList> saved = start;
        if (added)
            saved << typed;
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(saved));
        QCOMPARE(p->shown(), added ? typed : blank);
        QCOMPARE(p->row(0), blank);
        QCOMPARE(p->w.ui.adrLfd->text(), QString::number(added ? books + 1 : 0));
        QCOMPARE(p->w.ui.mAnzahl->text(), QString::number(saved.size()));
        QVERIFY(!p->w.isWindowModified());

        // Saved again, nothing is asked and the file stays.
        p->w.ui.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(saved));
    }

    // A new user's first book: typed into the empty window, Ctrl+S, and
    // Return on the question: it is in the file.
    void firstBookByKeys()
    {
        Program p;
        p.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.w));
        type(p, typed);
        p.w.ui.adrKz->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), p.w.ui.adrKz);
        QTimer returnOnBox;
        returnOnBox.setInterval(5);
        connect(&returnOnBox, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible() && QTest::qWaitForWindowActive(box)) {
                returnOnBox.stop();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
        });
        returnOnBox.start();
        QTest::keyClick(p.w.ui.adrKz, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!returnOnBox.isActive());
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes({typed}));
        QCOMPARE(p.w.ui.adrLfd->text(), u"1"_qs);
    }

    void fullCatalogueKeepsRowZero_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Datei speichern") << u"save"_qs;
        QTest::newRow("Neu-Eintrag") << u"new"_qs;
    }
    // At 2000 books there is no room for the text: a box says so, the text
    // stays in the fields and in row 0, and a save writes the 2000 books.
    // The text is still unsaved work: the "*" stays, and so does its
    // recovery copy.
    void fullCatalogueKeepsRowZero()
    {
        QFETCH(QString, command);
        const QList<QStringList> full = fixtures::numberedRecords(maxRecords);
        Program p(full);
        const QByteArray before = readBytes(dataFileName);
        type(p, typed);
        BoxAnswerer boxes({QMessageBox::Ok});
        (command == u"save"_qs ? p.w.ui.cmdSpeichern : p.w.ui.cmdNeu)->click();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        if (command == u"save"_qs)
            QCOMPARE(boxes.seen[0].text, noRoom);
        else
            QVERIFY(boxes.seen[0].text.startsWith(u"Der Katalog ist voll"_qs));
        QCOMPARE(p.m->anzahl(), qint16(maxRecords));
        QCOMPARE(p.shown(), typed);
        QCOMPARE(p.row(0), typed);
        QCOMPARE(p.w.ui.adrLfd->text(), u"0"_qs);
        QCOMPARE(readBytes(dataFileName), before);
        if (command == u"save"_qs)
            QVERIFY(QFileInfo::exists(backupFileName)); // written anew
        QVERIFY(p.w.isWindowModified());
        p.w.forTests().recovery->writeNow();
        catalogue::RecoveryState copy;
        QVERIFY(catalogue::parseRecovery(readBytes(catalogue::recoveryFileName), &copy));
        QCOMPARE(int(copy.anzahl), maxRecords);
        QCOMPARE(int(copy.lfd), 0);
        QCOMPARE(QStringList(copy.rows[0].begin() + 1, copy.rows[0].end()), typed);
        QCOMPARE(QStringList(copy.fields.begin() + 1, copy.fields.end()), typed);
    }

    // Text typed at row 0 stays there through an import, which shows row 0.
    void importKeepsRowZero()
    {
        Program p(threeBooks);
        fixtures::writeBytes(u"buchkart.csv"_qs, "A;B;C;D;E\r\n");
        type(p, typed);
        BoxAnswerer boxes;
        p.w.ui.cmdImport->click();
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(p.m->anzahl(), qint16(1));
        QCOMPARE(p.shown(), typed);
        QCOMPARE(p.row(0), typed);
        QCOMPARE(p.w.ui.adrLfd->text(), u"0"_qs);
    }
};

QTEST_MAIN(TestGuiRowZero)
#include "tst_gui_row_zero.moc"
