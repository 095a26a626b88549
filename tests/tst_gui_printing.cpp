// The three print buttons when no printer can be used: the printing system
// is not there at all, so there is no default printer. Each click shows one
// "Warnung" box and changes nothing: not the table, not lfd, not the edit
// fields, not the data file.

#include "catalogue/datafile.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "support/boxanswerer.h"
#include "support/fixtures.h"
#include "support/guitest.h"
#include "support/printserver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using catalogue::Module1;
using catalogue::fieldCount;
using mainwindow::FrmBiblio;
using mainwindow::anzeigen;

namespace {

const QList<QStringList> sampleBooks = {
    {QStringLiteral("Goethe"), QStringLiteral("Faust"), QStringLiteral("A-001"), QStringLiteral("1808"), QStringLiteral("S")},
    {QStringLiteral("Fontane"), QStringLiteral("Effi Briest"), QStringLiteral("A-002"), QStringLiteral("1895"), QString()},
};

} // namespace

class TestGuiPrinting : public GuiTest {
    Q_OBJECT
private slots:
    void noPrinter_data();
    void noPrinter();

private:
};

void TestGuiPrinting::noPrinter_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Karte drucken") << QStringLiteral("cmddrucken");
    QTest::newRow("Liste drucken Alle") << QStringLiteral("cmdDrukAll");
    QTest::newRow("Liste drucken Fehlende") << QStringLiteral("cmdDrukFehl");
}

void TestGuiPrinting::noPrinter()
{
    QFETCH(QString, button);
    const QByteArray file = fixtures::dataFileBytes(sampleBooks);
    Program p(sampleBooks);
    Module1 *m = p.m;
    FrmBiblio &w = p.w;
    m->lfd = 2;
    anzeigen(w);
    w.adrAutor->setText(QStringLiteral("nicht zur\u00fcckgeschrieben"));

    BoxAnswerer answerer;
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);

    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Warnung"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(answerer.seen[0].text.startsWith(QStringLiteral("Es konnte kein Drucker benutzt werden.\n")),
             qPrintable(answerer.seen[0].text));

    QCOMPARE(m->lfd, qint16(2));
    QCOMPARE(m->anzahl, qint16(2));
    QCOMPARE(w.adrLfd->text(), QStringLiteral("2"));
    QCOMPARE(w.adrAutor->text(), QStringLiteral("nicht zur\u00fcckgeschrieben"));
    QCOMPARE(w.adrTitel->text(), QStringLiteral("Effi Briest"));
    for (int r = 1; r <= 2; ++r)
        for (int f = 1; f <= fieldCount; ++f)
            QCOMPARE(m->bestand[r][f], sampleBooks[r - 1][f - 1]);
    QCOMPARE(fixtures::readBytes(QStringLiteral("buchkart.dat")), file);
}

int main(int argc, char *argv[])
{
    // The printing system is asked through a socket that does not exist:
    // never a printer of this machine.
    QTemporaryDir home;
    fixtures::usePrintServer(home);
    QApplication app(argc, argv);
    TestGuiPrinting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_printing.moc"
