// The recovery copy of unsaved work, as the window keeps it: written a
// moment after a change, gone once nothing is unsaved, offered at the next
// start, and left alone where it is not this window's to touch.

#include "catalogue/recovery.h"
#include "mainwindow/recovery.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>

#include <memory>

using fixtures::readBytes;
using fixtures::threeBooks;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Module1;
using catalogue::RecoveryState;
using catalogue::Row;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::parseRecovery;
using catalogue::recoveryBytes;

namespace {

const QString copyName = u"buchkart.dat.wiederherstellung"_qs;
// Longer than any wait of the program for its write, for a busy machine.
constexpr int copyWaitMs = 10000;

bool copyThere()
{
    return QFileInfo::exists(copyName);
}

// The copy as the file holds it; an empty state when it is no whole copy.
RecoveryState copyState()
{
    RecoveryState state;
    state.anzahl = -1;
    parseRecovery(readBytes(copyName), &state);
    return state;
}

Row rowOf(const QStringList &fields)
{
    Row r;
    for (int f = 1; f <= fieldCount; ++f)
        r[f] = fields.value(f - 1);
    return r;
}

// Types into a field as a user does; text beyond ASCII is sent key by key.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->end(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, c, Qt::NoModifier);
}

const QString marked = u"Quellborn-Bibliothek*"_qs;

} // namespace

class TestGuiRecovery : public GuiTest {
    Q_OBJECT
private slots:
    void init()
    {
        GuiTest::init();
        writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks()));
    }

    // Typed text is in the copy without any command, row 0 and the records
    // with it; typing the record's text back takes the copy away again.
    void copyFollowsTyping()
    {
        Program p;
        QVERIFY(!copyThere());
        p.goTo(2);
        typeInto(p.w.adrJahr, u"½"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(copyThere(), copyWaitMs);
        const RecoveryState state = copyState();
        QCOMPARE(int(state.anzahl), 3);
        QCOMPARE(int(state.lfd), 2);
        Row typed = rowOf(threeBooks()[1]);
        typed[Jahr] = u"1952½"_qs;
        QCOMPARE(state.fields, typed);
        QCOMPARE(state.rows, (QList<Row>{Row(), rowOf(threeBooks()[0]), rowOf(threeBooks()[1]),
                                         rowOf(threeBooks()[2])}));
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(threeBooks()));

        QTest::keyClick(p.w.adrJahr, Qt::Key_Backspace);
        QTRY_VERIFY_WITH_TIMEOUT(!copyThere(), copyWaitMs);
        QCOMPARE(p.w.isWindowModified(), false);
    }

    void removedByEnding_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Datei speichern") << u"save"_qs << false;
        QTest::newRow("Ende") << u"ende"_qs << false;
        QTest::newRow("window closed through its frame") << u"close"_qs << false;
        QTest::newRow("save refused at the question about another program's change") << u"refused"_qs << true;
        QTest::newRow("session ends, then the window closes") << u"logout"_qs << true;
    }

    // Saving, "Ende" and the frame's close leave no copy; a save that did not
    // happen and the end of a session keep it.
    void removedByEnding()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        BoxAnswerer boxes({QMessageBox::No});
        Program p;
        p.w.cmdNeu->click();
        typeInto(p.w.adrAutor, u"Neu"_qs);
        if (how == u"logout"_qs) {
            // The session manager's request: written at once, no waiting.
            p.w.recovery->writeNow();
            QVERIFY(copyThere());
        }
        QTRY_VERIFY_WITH_TIMEOUT(copyThere(), copyWaitMs);
        const QByteArray copy = readBytes(copyName);
        QList<QStringList> saved = threeBooks();
        if (how == u"save"_qs) {
            p.w.cmdSpeichern->click();
            saved << QStringList{u"Neu"_qs, QString(), QString(), QString(), QString()};
        } else if (how == u"ende"_qs) {
            p.w.cmdEnde->click();
        } else if (how == u"close"_qs || how == u"logout"_qs) {
            p.w.close();
        } else if (how == u"refused"_qs) {
            writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::twoBooks()));
            saved = fixtures::twoBooks();
            p.w.cmdSpeichern->click();
            QCOMPARE(boxes.seen.size(), 1);
        }
        QCOMPARE(copyThere(), kept);
        if (kept)
            QCOMPARE(readBytes(copyName), copy);
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(saved));
    }

    // After the session's write a change is kept again as any other, and
    // "Ende" then removes the copy.
    void changeAfterLogoutWrite()
    {
        Program p;
        typeInto(p.w.adrAutor, u"a"_qs);
        p.w.recovery->writeNow();
        QCOMPARE(copyState().fields[Autor], u"a"_qs);
        typeInto(p.w.adrAutor, u"b"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(copyState().fields[Autor], u"ab"_qs, copyWaitMs);
        p.w.cmdEnde->click();
        QVERIFY(!copyThere());
    }

    void offeredAtStart_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("Ja, the preselected answer") << QMessageBox::NoButton;
        QTest::newRow("Nein") << QMessageBox::No;
    }

    // A run that ended without saving left its copy; the next start asks,
    // saying how many books and when, and "Ja" brings back every detail.
    void offeredAtStart()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        const QByteArray file = fixtures::dataFileBytes(threeBooks());
        {
            Program crashed;
            crashed.w.cmdNeu->click();
            crashed.w.adrTitel->setText(u"Übersee"_qs);
            crashed.w.cmdzurueck->click(); // into the new record 4, then to record 3
            crashed.goTo(2);
            typeInto(crashed.w.adrKz, u"ß"_qs);
            crashed.w.recovery->writeNow();
            QVERIFY(copyThere());
        } // gone without "Ende": as after a crash
        const QByteArray copy = readBytes(copyName);
        const QDateTime written = QFileInfo(copyName).lastModified();

        BoxAnswerer boxes({answer});
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        const SeenBox &box = boxes.seen[0];
        QCOMPARE(box.title, u"Warnung"_qs);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(box.parentOnScreen);
        QCOMPARE(box.text,
                 u"Das Programm wurde zuletzt beendet, ohne dass alle Änderungen gespeichert waren. "
                 "Eine Wiederherstellungskopie ist da: 4 Bücher, geschrieben am %1 um %2 Uhr.\n"
                 "Datei: %3\n"
                 "Soll die Kopie übernommen werden? buchkart.dat bleibt unverändert, bis „Datei "
                 "speichern“ gewählt wird. „Nein“ löscht die Kopie."_qs
                     .arg(written.toString(u"dd.MM.yyyy"_qs), written.toString(u"HH:mm:ss"_qs),
                          QDir::current().absoluteFilePath(copyName)));
        QCOMPARE(readBytes(dataFileName), file);

        if (answer == QMessageBox::No) {
            QVERIFY(!copyThere());
            QCOMPARE(int(p.m->anzahl), 3);
            QCOMPARE(p.shown(), QStringList(5, QString()));
            QCOMPARE(p.w.isWindowModified(), false);
            return;
        }
        QCOMPARE(int(p.m->anzahl), 4);
        QCOMPARE(int(p.m->lfd), 2);
        QCOMPARE(p.w.adrLfd->text(), u"2"_qs);
        QCOMPARE(p.w.mAnzahl->text(), u"4"_qs);
        QCOMPARE(p.w.lblAnzahl->text(), u"4"_qs);
        QStringList second = threeBooks()[1];
        QCOMPARE(p.row(2), second);
        second[4] += u"ß"_qs;
        QCOMPARE(p.shown(), second);
        QCOMPARE(p.row(4), (QStringList{QString(), u"Übersee"_qs, QString(), QString(), QString()}));
        QCOMPARE(p.w.windowTitle().replace(u"[*]"_qs, u"*"_qs), marked);
        QVERIFY(p.w.isWindowModified());
        // The same state, so the same copy, until the next change.
        QCOMPARE(readBytes(copyName), copy);

        p.w.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 1); // the file is as the work began: nothing asked
        QVERIFY(!copyThere());
        QList<QStringList> saved = threeBooks();
        saved[1][4] += u"ß"_qs;
        saved << QStringList{QString(), u"Übersee"_qs, QString(), QString(), QString()};
        QCOMPARE(readBytes(dataFileName), fixtures::dataFileBytes(saved));
    }

    // The work in the copy began from the file as it was then: changed since
    // by another program, the file is not replaced without asking.
    void outsideChangeSinceTheCopyAsked()
    {
        {
            Program crashed;
            crashed.goTo(1);
            typeInto(crashed.w.adrJahr, u"9"_qs);
            crashed.w.recovery->writeNow();
        }
        const QByteArray outside = fixtures::dataFileBytes(fixtures::twoBooks());
        writeBytes(dataFileName, outside);
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::No});
        Program p;
        QCOMPARE(int(p.m->anzahl), 3);
        p.w.cmdSpeichern->click();
        QCOMPARE(boxes.seen.size(), 2);
        QVERIFY2(boxes.seen[1].text.startsWith(u"buchkart.dat ist seit dem Laden oder letzten Speichern von "
                                                "einem anderen Programm geändert oder ersetzt worden."_qs),
                 qPrintable(boxes.seen[1].text));
        QCOMPARE(readBytes(dataFileName), outside);
        QVERIFY(copyThere());
    }

    // While another running program holds the folder's lock, its copy is
    // neither offered nor written nor removed here.
    void otherProgramsCopyLeftAlone()
    {
        QLockFile other(QDir::current().absoluteFilePath(u"buchkart.dat.lock"_qs));
        QVERIFY(other.tryLock(0));
        writeBytes(copyName, "the other program's copy");
        BoxAnswerer boxes({QMessageBox::Ok});
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen[0].text.startsWith(u"Der Katalog ist schon in einem anderen Fenster geöffnet."_qs));
        typeInto(p.w.adrAutor, u"x"_qs);
        p.w.recovery->writeNow();
        p.w.cmdEnde->click();
        QCOMPARE(readBytes(copyName), QByteArray("the other program's copy"));
    }

    void unreadableCopyLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << u"cut"_qs << u"Der Inhalt ist keine vollständige Wiederherstellungskopie"_qs;
        QTest::newRow("a folder at its name") << u"folder"_qs << u"Ist ein Verzeichnis"_qs;
    }

    // A copy that cannot be read is reported and kept as it is, also when
    // the user works on; once the user has moved it away, copies are kept
    // again.
    void unreadableCopyLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Module1 m;
        fixtures::setRecords(m, threeBooks());
        const QByteArray cut = recoveryBytes(m, Row()).chopped(6);
        if (kind == u"cut"_qs)
            writeBytes(copyName, cut);
        else
            QVERIFY(QDir().mkdir(copyName));
        BoxAnswerer boxes;
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.seen[0].text,
                 u"Die Wiederherstellungskopie nicht gespeicherter Änderungen lässt sich nicht lesen. "
                 "Das Programm beginnt mit buchkart.dat; die Kopie bleibt unverändert liegen. Solange "
                 "sie dort liegt, legt das Programm keine neue Kopie an.\nDatei: %1\nGrund: %2"_qs
                     .arg(QDir::current().absoluteFilePath(copyName), reason));
        QCOMPARE(int(p.m->anzahl), 3);

        typeInto(p.w.adrAutor, u"x"_qs);
        p.w.recovery->writeNow();
        typeInto(p.w.adrAutor, u"y"_qs);
        p.w.close(); // would remove a copy of this run's own
        p.w.show();
        if (kind == u"cut"_qs) {
            QCOMPARE(readBytes(copyName), cut);
            QVERIFY(QFile::remove(copyName));
        } else {
            QVERIFY(QFileInfo(copyName).isDir());
            QVERIFY(QDir().rmdir(copyName));
        }
        typeInto(p.w.adrAutor, u"z"_qs);
        p.w.recovery->writeNow();
        QCOMPARE(copyState().fields[Autor], u"xyz"_qs);
    }

    // A copy that cannot be written is said once, not at every later try,
    // and the next write that works keeps the work again.
    void writeFailureSaidOnce()
    {
        const QString folder = m_folder->filePath(u"voll"_qs);
        QVERIFY(QDir().mkdir(folder));
        faults::WriteFault full(true, folder, "size=256k");
        if (!full.failure().isEmpty())
            QSKIP(qPrintable(full.failure()));
        QVERIFY(QDir::setCurrent(folder));
        writeBytes(dataFileName, fixtures::dataFileBytes(threeBooks()));
        BoxAnswerer boxes;
        Program p;
        QVERIFY(full.arm());
        typeInto(p.w.adrAutor, u"a"_qs);
        p.w.recovery->writeNow();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text,
                 u"Die Wiederherstellungskopie der nicht gespeicherten Änderungen konnte nicht "
                 "geschrieben werden.\nBei einem Absturz gingen sie verloren; „Datei speichern“ "
                 "sichert sie. Bis eine Kopie gelingt, erscheint diese Meldung nicht noch einmal.\n"
                 "Datei: %1/buchkart.dat.wiederherstellung\nGrund: Kein Speicherplatz auf dem Gerät"_qs
                     .arg(folder));
        typeInto(p.w.adrAutor, u"b"_qs);
        p.w.recovery->writeNow();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(!copyThere());
        QVERIFY(full.disarm());
        p.w.recovery->writeNow();
        QCOMPARE(copyState().fields[Autor], u"ab"_qs);
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(QDir::setCurrent(m_folder->path()));
    }
};

QTEST_MAIN(TestGuiRecovery)
#include "tst_gui_recovery.moc"
