// Every question the program asks, answered with Escape and with the close
// button of the box's frame: the answer that loses nothing. The file on disk,
// the catalogue in memory and the text in the fields stay as they were, and
// the unsaved work stays marked "*".

#include "catalogue/datafile.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"

#include <QTest>

#include <memory>

using catalogue::dataFileName;
using catalogue::fieldCount;
using fixtures::readBytes;
using fixtures::writeBytes;

namespace {

const QList<QStringList> threeBooks = fixtures::threeBooks();
const QStringList typed{u"Jünger, Käthe"_qs, u"Grüße aus Übersee"_qs, u"A-009"_qs, u"1978"_qs, u"G"_qs};

void type(Program &p, const QStringList &fields)
{
    for (int f = 1; f <= fieldCount; ++f)
        p.w.ui.edit(f)->setText(fields[f - 1]);
}

QList<QStringList> records(const Program &p)
{
    QList<QStringList> out;
    for (int r = 1; r <= p.m->anzahl(); ++r)
        out << p.row(r);
    return out;
}

} // namespace

class TestGuiQuestions : public GuiTest {
    Q_OBJECT
private slots:
    void escapeLosesNothing_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("asks");
        const QList<QPair<QString, QString>> questions{
            {u"delete"_qs, u"Achtung - Eintrag wird gelöscht!!!"_qs},
            {u"row zero"_qs, u"In den Feldern steht Text, der zu keinem Eintrag gehört."_qs},
            {u"changed elsewhere"_qs, u"buchkart.dat ist seit dem Laden oder letzten Speichern"_qs},
            {u"left by the start"_qs, u"keine ganzen Einträge zu je 5 Zeilen; die Einträge können verschoben sein."_qs},
        };
        for (const auto &[question, asks] : questions) {
            QTest::addRow("%s, Escape", qPrintable(question)) << question << QMessageBox::Escape << asks;
            QTest::addRow("%s, close button", qPrintable(question)) << question << QMessageBox::Close << asks;
        }
    }
    void escapeLosesNothing()
    {
        QFETCH(QString, question);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, asks);

        QByteArray file = fixtures::dataFileBytes(threeBooks);
        if (question == u"left by the start"_qs)
            file += "ein Autor ohne Titel\r\n";
        writeBytes(dataFileName, file);
        std::unique_ptr<BoxAnswerer> start = std::make_unique<BoxAnswerer>(
            QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        Program p;
        start.reset();
        QCOMPARE(p.m->anzahl(), qint16(question == u"left by the start"_qs ? 4 : 3));
        if (question == u"changed elsewhere"_qs) {
            file = fixtures::dataFileBytes(threeBooks.mid(0, 2));
            writeBytes(dataFileName, file);
        }
        if (question != u"row zero"_qs)
            p.goTo(2);
        type(p, typed);
        const QList<QStringList> before = records(p);
        const QString lfd = p.w.ui.adrLfd->text();

        BoxAnswerer boxes({answer});
        (question == u"delete"_qs ? p.w.ui.cndLoesch : p.w.ui.cmdSpeichern)->click();

        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
        QVERIFY2(boxes.seen[0].text.contains(asks), qPrintable(boxes.seen[0].text));
        QCOMPARE(readBytes(dataFileName), file);
        QCOMPARE(p.shown(), typed);
        QCOMPARE(p.w.ui.adrLfd->text(), lfd);
        QVERIFY(p.w.isWindowModified());
        // "Eintrag löschen" writes nothing back; a save writes the fields into
        // the record shown before it asks, and that is kept in memory too.
        QList<QStringList> expected = before;
        if (question != u"delete"_qs && question != u"row zero"_qs)
            expected[1] = typed;
        QCOMPARE(records(p), expected);
    }
};

QTEST_MAIN(TestGuiQuestions)
#include "tst_gui_questions.moc"
