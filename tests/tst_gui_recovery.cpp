// The recovery copy of unsaved work, as the window keeps it: written a
// moment after a change, gone once nothing is unsaved, offered at the next
// start, and left alone where it is not this window's to touch.

#include "catalogue/recovery.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/recovery.h"
#include "support/boxanswerer.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>

using fixtures::readBytes;
using fixtures::threeBooks;
using fixtures::writeBytes;
using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Catalogue;
using catalogue::RecoveryState;
using catalogue::Row;
using catalogue::dataFileName;
using catalogue::fieldCount;
using catalogue::parseRecovery;
using catalogue::recoveryBytes;
using mainwindow::RecoveryKeeper;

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
        typeInto(p.w.ui.adrJahr, u"½"_qs);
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

        QTest::keyClick(p.w.ui.adrJahr, Qt::Key_Backspace);
        QTRY_VERIFY_WITH_TIMEOUT(!copyThere(), copyWaitMs);
        QCOMPARE(p.w.isWindowModified(), false);
    }

    // The copy's sync does not hold the window: held as a slow disk holds
    // it, keys typed meanwhile land in their field at once and the window
    // keeps answering; once the disk is done, the next copy holds them.
    void typingWhileTheCopySyncs()
    {
        static QSemaphore reached, letGo;
        reached.acquire(reached.available());
        letGo.acquire(letGo.available());
        catalogue::testing::beforeRecoverySync = [] {
            reached.release();
            letGo.tryAcquire(1, 5000);
        };
        const auto unhook = qScopeGuard([] {
            letGo.release(10);
            catalogue::testing::beforeRecoverySync = nullptr;
        });
        Program p;
        p.goTo(2);
        typeInto(p.w.ui.adrJahr, u"1"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(reached.available() > 0, copyWaitMs);

        QElapsedTimer sincePing;
        qint64 longestGap = 0;
        int pings = 0;
        QTimer ping;
        ping.setInterval(20);
        connect(&ping, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sincePing.restart());
            ++pings;
        });
        sincePing.start();
        ping.start();
        typeInto(p.w.ui.adrJahr, u"23"_qs);
        QCOMPARE(p.w.ui.adrJahr->text(), u"1952123"_qs);
        // Pinged past the moment the next copy was due, the first one still held.
        QTRY_VERIFY_WITH_TIMEOUT(pings * 20 >= catalogue::RecoverySchedule::longestWaitMs + 500, copyWaitMs);
        ping.stop();
        QVERIFY2(longestGap < 1000, qPrintable(u"the window did not answer for %1 ms"_qs.arg(longestGap)));
        QCOMPARE(p.w.ui.adrJahr->text(), u"1952123"_qs);

        letGo.release(10);
        QTRY_COMPARE_WITH_TIMEOUT(copyState().fields[Jahr], u"1952123"_qs, copyWaitMs);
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
        p.w.ui.cmdNeu->click();
        typeInto(p.w.ui.adrAutor, u"Neu"_qs);
        if (how == u"logout"_qs) {
            // The session manager's request: written at once, no waiting.
            p.w.forTests().recovery->writeNow();
            QVERIFY(copyThere());
        }
        QTRY_VERIFY_WITH_TIMEOUT(copyThere(), copyWaitMs);
        const QByteArray copy = readBytes(copyName);
        QList<QStringList> saved = threeBooks();
        if (how == u"save"_qs) {
            p.w.ui.cmdSpeichern->click();
            saved << QStringList{u"Neu"_qs, QString(), QString(), QString(), QString()};
        } else if (how == u"ende"_qs) {
            p.w.ui.cmdEnde->click();
        } else if (how == u"close"_qs || how == u"logout"_qs) {
            p.w.close();
        } else if (how == u"refused"_qs) {
            writeBytes(dataFileName, fixtures::dataFileBytes(fixtures::twoBooks()));
            saved = fixtures::twoBooks();
            p.w.ui.cmdSpeichern->click();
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
        typeInto(p.w.ui.adrAutor, u"a"_qs);
        p.w.forTests().recovery->writeNow();
        QCOMPARE(copyState().fields[Autor], u"a"_qs);
        typeInto(p.w.ui.adrAutor, u"b"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(copyState().fields[Autor], u"ab"_qs, copyWaitMs);
        p.w.ui.cmdEnde->click();
        QVERIFY(!copyThere());
    }

    void offeredAtStart_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("Ja, the preselected answer") << QMessageBox::NoButton;
        QTest::newRow("Nein") << QMessageBox::No;
        QTest::newRow("Abbrechen") << QMessageBox::Cancel;
        QTest::newRow("Escape") << QMessageBox::Escape;
        QTest::newRow("the frame's close button") << QMessageBox::Close;
    }

    // A run that ended without saving left its copy; the next start asks,
    // saying how many books and when, and "Ja" brings back every detail.
    // "Abbrechen", Escape and the close button take nothing and delete
    // nothing: the copy stays as it is through the whole run, and the next
    // start asks again.
    void offeredAtStart()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        const QByteArray file = fixtures::dataFileBytes(threeBooks());
        {
            Program crashed;
            crashed.w.ui.cmdNeu->click();
            crashed.w.ui.adrTitel->setText(u"Übersee"_qs);
            crashed.w.ui.cmdzurueck->click(); // into the new record 4, then to record 3
            crashed.goTo(2);
            typeInto(crashed.w.ui.adrKz, u"ß"_qs);
            crashed.w.forTests().recovery->writeNow();
            QVERIFY(copyThere());
        } // gone without "Ende": as after a crash
        const QByteArray copy = readBytes(copyName);
        const QDateTime written = QFileInfo(copyName).lastModified();

        QStringList heard;
        mainwindow::testing::announcerShown = [&heard](QObject *announcer) {
            heard << QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
        };
        const auto unhook = qScopeGuard([] { mainwindow::testing::announcerShown = nullptr; });
        BoxAnswerer boxes({answer});
        std::optional<Program> run(std::in_place);
        Program &p = *run;
        QCOMPARE(boxes.seen.size(), 1);
        const SeenBox &box = boxes.seen[0];
        QCOMPARE(box.title, u"Warnung"_qs);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QStringList buttons = box.buttonTexts;
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"&Ja"_qs, u"&Nein"_qs, u"Abbrechen"_qs}));
        QVERIFY(box.parentOnScreen);
        QCOMPARE(box.text,
                 u"Das Programm wurde zuletzt beendet, ohne dass alle Änderungen gespeichert waren. "
                 "Eine Wiederherstellungskopie ist da: 4 Bücher, geschrieben am %1 um %2 Uhr.\n"
                 "Datei: %3\n"
                 "Soll die Kopie übernommen werden? buchkart.dat bleibt unverändert, bis „Datei "
                 "speichern“ gewählt wird. „Nein“ löscht die Kopie. „Abbrechen“ lässt sie liegen, und "
                 "beim nächsten Start wird wieder gefragt; bis dahin legt das Programm keine neue Kopie an."_qs
                     .arg(written.toString(u"dd.MM.yyyy"_qs), written.toString(u"HH:mm:ss"_qs),
                          QDir::current().absoluteFilePath(copyName)));
        QCOMPARE(readBytes(dataFileName), file);

        if (answer == QMessageBox::No) {
            QVERIFY(!copyThere());
            QCOMPARE(int(p.m->anzahl()), 3);
            QCOMPARE(p.shown(), QStringList(5, QString()));
            QCOMPARE(p.w.isWindowModified(), false);
            return;
        }
        if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape || answer == QMessageBox::Close) {
            QCOMPARE(int(p.m->anzahl()), 3);
            QCOMPARE(p.shown(), QStringList(5, QString()));
            QCOMPARE(p.w.isWindowModified(), false);
            p.goTo(1);
            typeInto(p.w.ui.adrAutor, u"x"_qs);
            p.w.forTests().recovery->writeNow();
            typeInto(p.w.ui.adrAutor, u"y"_qs);
            p.w.ui.cmdEnde->click();
            QCOMPARE(boxes.seen.size(), 1); // nothing more said: the question said it
            QCOMPARE(readBytes(copyName), copy);
            const QString asked = box.text;
            run.reset();
            Program next; // asked again, and let go with Escape
            QCOMPARE(boxes.seen.size(), 2);
            QCOMPARE(boxes.seen[1].text, asked);
            QCOMPARE(readBytes(copyName), copy);
            return;
        }
        QCOMPARE(int(p.m->anzahl()), 4);
        QCOMPARE(int(p.w.forTests().browsing.lfd), 2);
        // Said as after any step, and where the window stands.
        QCOMPARE(heard, QStringList{u"Eintrag 2 von 4: Weißgerber, Anton – Alte Märchen"_qs});
        QCOMPARE(QAccessible::queryAccessibleInterface(p.w.ui.lblAutor)->text(QAccessible::Name),
                 u"Autor: Eintrag 2 von 4"_qs);
        QCOMPARE(p.w.ui.adrLfd->text(), u"2"_qs);
        QCOMPARE(p.w.ui.mAnzahl->text(), u"4"_qs);
        QCOMPARE(p.w.ui.lblAnzahl->text(), u"4"_qs);
        QStringList second = threeBooks()[1];
        QCOMPARE(p.row(2), second);
        second[4] += u"ß"_qs;
        QCOMPARE(p.shown(), second);
        QCOMPARE(p.row(4), (QStringList{QString(), u"Übersee"_qs, QString(), QString(), QString()}));
        QCOMPARE(p.w.windowTitle().replace(u"[*]"_qs, u"*"_qs), marked);
        QVERIFY(p.w.isWindowModified());
        // The same state, so the same copy, until the next change.
        QCOMPARE(readBytes(copyName), copy);

        p.w.ui.cmdSpeichern->click();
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
            typeInto(crashed.w.ui.adrJahr, u"9"_qs);
            crashed.w.forTests().recovery->writeNow();
        }
        const QByteArray outside = fixtures::dataFileBytes(fixtures::twoBooks());
        writeBytes(dataFileName, outside);
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::No});
        Program p;
        QCOMPARE(int(p.m->anzahl()), 3);
        p.w.ui.cmdSpeichern->click();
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
        typeInto(p.w.ui.adrAutor, u"x"_qs);
        p.w.forTests().recovery->writeNow();
        p.w.ui.cmdEnde->click();
        QCOMPARE(readBytes(copyName), QByteArray("the other program's copy"));
    }

    void unreadableCopyLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << u"cut"_qs << u"Der Inhalt ist keine vollständige Wiederherstellungskopie"_qs;
    }

    // A copy that cannot be read is reported and kept as it is, also when
    // the user works on; once the user has moved it away, copies are kept
    // again.
    void unreadableCopyLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Catalogue m;
        fixtures::setRecords(m, threeBooks());
        const QByteArray cut = recoveryBytes(m, 0, Row()).chopped(6);
        writeBytes(copyName, cut);
        BoxAnswerer boxes;
        Program p;
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.seen[0].text,
                 u"Die Wiederherstellungskopie nicht gespeicherter Änderungen lässt sich nicht lesen. "
                 "Das Programm beginnt mit buchkart.dat; die Kopie bleibt unverändert liegen. Solange "
                 "sie dort liegt, legt das Programm keine neue Kopie an.\nDatei: %1\nGrund: %2"_qs
                     .arg(QDir::current().absoluteFilePath(copyName), reason));
        QCOMPARE(int(p.m->anzahl()), 3);

        typeInto(p.w.ui.adrAutor, u"x"_qs);
        p.w.forTests().recovery->writeNow();
        typeInto(p.w.ui.adrAutor, u"y"_qs);
        p.w.close(); // would remove a copy of this run's own
        p.w.show();
        QCOMPARE(readBytes(copyName), cut);
        QVERIFY(QFile::remove(copyName));
        typeInto(p.w.ui.adrAutor, u"z"_qs);
        p.w.forTests().recovery->writeNow();
        QCOMPARE(copyState().fields[Autor], u"xyz"_qs);
    }

    void strangerAtCopyName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("beforeStart");
        for (const QString &kind : {u"link"_qs, u"dangling link"_qs, u"folder"_qs, u"fifo"_qs}) {
            QTest::addRow("%s, there at start", qPrintable(kind)) << kind << true;
            QTest::addRow("%s, put there after the first copy", qPrintable(kind)) << kind << false;
        }
    }

    // A link at the copy's name (to nothing, too), a folder or a pipe is
    // never written through, replaced or removed, whatever becomes of the
    // file a link names; one box names it and says that the work has no
    // copy. Once it is gone, copies are kept again.
    void strangerAtCopyName()
    {
        QFETCH(QString, kind);
        QFETCH(bool, beforeStart);
        QTemporaryDir elsewhere;
        const QString letter = elsewhere.filePath(u"brief.txt"_qs);
        writeBytes(letter, "Lieber Max,\n");
        const QString target = kind == u"dangling link"_qs ? elsewhere.filePath(u"neu.txt"_qs) : letter;
        const QByteArray name = QFile::encodeName(copyName);
        const auto plant = [&] {
            if (kind.endsWith(u"link"_qs))
                return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
            if (kind == u"folder"_qs)
                return QDir().mkdir(copyName);
            return ::mkfifo(name.constData(), 0600) == 0;
        };
        const auto typeOf = [&name] {
            struct stat st;
            return ::lstat(name.constData(), &st) == 0 ? st.st_mode & S_IFMT : mode_t(0);
        };
        BoxAnswerer boxes;
        if (beforeStart)
            QVERIFY(plant());
        Program p;
        if (!beforeStart) {
            QVERIFY(boxes.seen.isEmpty());
            typeInto(p.w.ui.adrAutor, u"a"_qs);
            p.w.forTests().recovery->writeNow();
            QCOMPARE(typeOf(), mode_t(S_IFREG));
            QVERIFY(QFile::remove(copyName));
            QVERIFY(plant());
        }
        const mode_t planted = typeOf();
        // What the link names changes (or comes to be): the name counts.
        if (kind.endsWith(u"link"_qs))
            writeBytes(target, "Lieber Max, heute\n");
        typeInto(p.w.ui.adrAutor, u"x"_qs);
        p.w.forTests().recovery->writeNow();
        typeInto(p.w.ui.adrAutor, u"y"_qs);
        p.w.forTests().recovery->writeNow();
        typeInto(p.w.ui.adrAutor, u"z"_qs);
        const QString what = kind.endsWith(u"link"_qs) ? u"ein Verweis auf \u201e%1\u201c"_qs.arg(target)
            : kind == u"folder"_qs                   ? u"ein Ordner"_qs
                                                     : u"etwas, das keine gewöhnliche Datei ist (etwa eine benannte Pipe)"_qs;
        QCOMPARE(texts(boxes.seen),
                 QStringList{u"An der Stelle der Wiederherstellungskopie steht %1.\nDatei: %2\nDas Programm lässt "
                             "es unverändert und legt keine Wiederherstellungskopie an, solange es dort steht: "
                             "Nicht gespeicherte Änderungen haben so keine Kopie und gingen bei einem Absturz "
                             "verloren; „Datei speichern“ sichert sie."_qs
                                 .arg(what, QDir::current().absoluteFilePath(copyName))});
        QCOMPARE(boxes.seen[0].title, u"Warnung"_qs);
        p.w.close(); // would remove a copy of this run's own
        p.w.show();
        QCOMPARE(typeOf(), planted);
        if (kind.endsWith(u"link"_qs)) {
            QCOMPARE(QFile::symLinkTarget(copyName), target);
            QCOMPARE(readBytes(target), QByteArray("Lieber Max, heute\n"));
        }
        QCOMPARE(readBytes(letter), QByteArray(kind == u"link"_qs ? "Lieber Max, heute\n" : "Lieber Max,\n"));

        QVERIFY(kind == u"folder"_qs ? QDir().rmdir(copyName) : QFile::remove(copyName));
        typeInto(p.w.ui.adrAutor, u"!"_qs);
        p.w.forTests().recovery->writeNow();
        QCOMPARE(typeOf(), mode_t(S_IFREG));
        QCOMPARE(copyState().fields[Autor], beforeStart ? u"xyz!"_qs : u"axyz!"_qs);
        QCOMPARE(boxes.seen.size(), 1);
    }

    void copyAsPrivateAsCatalogue_data()
    {
        QTest::addColumn<int>("mode"); // of buchkart.dat; -1: there is none
        QTest::addColumn<int>("owner"); // given to buchkart.dat by root; -1: the user's own
        QTest::addColumn<int>("expected");
        QTest::newRow("0600") << 0600 << -1 << 0600;
        QTest::newRow("0640") << 0640 << -1 << 0640;
        QTest::newRow("0664") << 0664 << -1 << 0664;
        QTest::newRow("no catalogue: as a new one") << -1 << -1 << -1;
        QTest::newRow("another owner and group, 0640") << 0640 << 4711 << 0640;
    }

    // Nobody may read the copy who may not read the catalogue: it gets the
    // catalogue's mode, owner and group (where there is none, the mode a
    // new catalogue gets).
    void copyAsPrivateAsCatalogue()
    {
        QFETCH(int, mode);
        QFETCH(int, owner);
        QFETCH(int, expected);
        if (owner >= 0 && ::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        const QByteArray data = QFile::encodeName(dataFileName);
        if (mode < 0)
            QVERIFY(QFile::remove(dataFileName));
        else
            QVERIFY(::chmod(data.constData(), mode_t(mode)) == 0);
        if (owner >= 0)
            QVERIFY(::chown(data.constData(), uid_t(owner), gid_t(owner + 1)) == 0);
        if (expected < 0) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            expected = int(0666 & ~mask);
        }
        Program p;
        typeInto(p.w.ui.adrAutor, u"geheim"_qs);
        p.w.forTests().recovery->writeNow();
        struct stat st;
        QVERIFY(::lstat("buchkart.dat.wiederherstellung", &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), expected);
        QCOMPARE(st.st_uid, owner >= 0 ? uid_t(owner) : ::geteuid());
        QCOMPARE(st.st_gid, owner >= 0 ? gid_t(owner + 1) : ::getegid());
    }

    // With a folder at the lock's name no window can know that it is the
    // only one: none keeps a copy, none offers or removes one, and the
    // start says that the work has no protection against a crash.
    void folderAtLockNameKeepsNoCopy()
    {
        QVERIFY(QDir().mkdir(u"buchkart.dat.lock"_qs));
        Catalogue m;
        fixtures::setRecords(m, threeBooks());
        const QByteArray others = recoveryBytes(m, 0, rowOf({u"Fremd"_qs}));
        writeBytes(copyName, others);
        BoxAnswerer boxes;
        Program p;
        QCOMPARE(texts(boxes.seen),
                 QStringList{u"Die Sperrdatei des Katalogs lässt sich nicht anlegen: An ihrer Stelle steht ein "
                             "Ordner.\nOrdner: %1\nEin zweites Fenster auf diesem Katalog wird darum nicht gewarnt, "
                             "und dieses Fenster legt keine Wiederherstellungskopie an: Nicht gespeicherte "
                             "Änderungen sind nicht gegen einen Absturz geschützt. Der Ordner bleibt unverändert."_qs
                                 .arg(QDir::current().absoluteFilePath(u"buchkart.dat.lock"_qs))});
        typeInto(p.w.ui.adrAutor, u"x"_qs);
        p.w.forTests().recovery->writeNow();
        QCOMPARE(readBytes(copyName), others);
        p.w.ui.cmdEnde->click();
        QCOMPARE(readBytes(copyName), others);
        QVERIFY(QFile::remove(copyName));
        p.w.show();
        typeInto(p.w.ui.adrAutor, u"y"_qs);
        p.w.forTests().recovery->writeNow();
        QVERIFY(!copyThere());
    }

    // A second window keeps no copy while the first runs, and says so at
    // start; once the first has ended, the next change takes the lock over
    // and the copy is kept from then on, and removed by "Ende".
    void secondWindowTakesOver()
    {
        auto first = std::make_unique<QLockFile>(QDir::current().absoluteFilePath(u"buchkart.dat.lock"_qs));
        QVERIFY(first->tryLock(0));
        BoxAnswerer boxes;
        Program p;
        QCOMPARE(texts(boxes.seen),
                 QStringList{u"Der Katalog ist schon in einem anderen Fenster geöffnet.\nDatei: %1\nSpeichert das "
                             "andere Fenster, wird vor dem Überschreiben hier nachgefragt. Solange das andere "
                             "Fenster läuft, legt dieses keine Wiederherstellungskopie an: Nicht gespeicherte "
                             "Änderungen hier sind nicht gegen einen Absturz geschützt. Endet das andere Fenster, "
                             "übernimmt dieses bei der nächsten Änderung die Sperre und die Kopie."_qs
                                 .arg(QDir::current().absoluteFilePath(dataFileName))});
        typeInto(p.w.ui.adrAutor, u"x"_qs);
        p.w.forTests().recovery->writeNow();
        QVERIFY(!copyThere());
        first.reset(); // the first window ends
        QVERIFY(!QFileInfo::exists(u"buchkart.dat.lock"_qs));
        typeInto(p.w.ui.adrAutor, u"y"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(copyState().fields[Autor], u"xy"_qs, copyWaitMs);
        QVERIFY(p.w.forTests().dataFile.holdsLock());
        QVERIFY(readBytes(u"buchkart.dat.lock"_qs).startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
        QCOMPARE(boxes.seen.size(), 1);
        p.w.ui.cmdEnde->click();
        QVERIFY(!copyThere());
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
        typeInto(p.w.ui.adrAutor, u"a"_qs);
        p.w.forTests().recovery->writeNow();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text,
                 u"Die Wiederherstellungskopie der nicht gespeicherten Änderungen konnte nicht "
                 "geschrieben werden.\nBei einem Absturz gingen sie verloren; „Datei speichern“ "
                 "sichert sie. Bis eine Kopie gelingt, erscheint diese Meldung nicht noch einmal.\n"
                 "Datei: %1/buchkart.dat.wiederherstellung\nGrund: Kein Speicherplatz auf dem Gerät"_qs
                     .arg(folder));
        typeInto(p.w.ui.adrAutor, u"b"_qs);
        p.w.forTests().recovery->writeNow();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(!copyThere());
        QVERIFY(full.disarm());
        p.w.forTests().recovery->writeNow();
        QCOMPARE(copyState().fields[Autor], u"ab"_qs);
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(QDir::setCurrent(m_folder->path()));
    }
};

QTEST_MAIN(TestGuiRecovery)
#include "tst_gui_recovery.moc"
