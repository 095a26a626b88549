#pragma once
// The program as a GUI test drives it: the shared state and the main window
// after its start on whatever files the working folder holds. A BoxAnswerer
// made before it answers the boxes of the start, which the window shows
// once it is on screen.

#include "catalogue/module1.h"
#include "gui/boxes.h"
#include "gui/startupwarnings.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <memory>

struct Program {
private:
    struct DataFileWritten {};
    static DataFileWritten writeDataFile(const QList<QStringList> &records)
    {
        fixtures::writeBytes(QStringLiteral("buchkart.dat"), fixtures::dataFileBytes(records));
        return {};
    }
    explicit Program(DataFileWritten) : Program() {}

public:
    std::unique_ptr<Module1> m = std::make_unique<Module1>();
    FrmBiblio w{*m};

    // The warnings of the start come once the window is on screen; the
    // program is ready when they have been answered.
    Program()
    {
        formLoad(w);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!startupWarningsPending(&w), 10000);
    }

    // Started on a data file that holds these records.
    explicit Program(const QList<QStringList> &records) : Program(writeDataFile(records)) {}

    // The five edit fields, and the five fields of a row of the table.
    QStringList shown() const
    {
        QStringList out;
        for (int f = 1; f <= fieldCount; ++f)
            out << w.edit(f)->text();
        return out;
    }
    QStringList row(int r) const { return QStringList(m->bestand[r].begin() + 1, m->bestand[r].end()); }

    // Typed key by key, as the running number changes with every key.
    void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, c, Qt::NoModifier);
    }
    // "Lfd Nr suchen" with the row's number.
    void goTo(int r)
    {
        type(w.txtNrsuch, QString::number(r));
        w.cmdNrSuch->click();
    }
};

// A caption as the window shows it: the "&" before the letter of its Alt
// key is not drawn, and "&&" shows as one "&".
inline QString shownCaption(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// The top-level windows still there once what was posted is handled, each
// by its object name; a GUI test's cleanup() expects none: a window that
// outlives its test would be memory no leak check can see.
inline QStringList windowsLeft()
{
    if (QTest::qWaitFor([] { return QApplication::topLevelWidgets().isEmpty(); }, 5000))
        return {};
    QStringList out;
    for (const QWidget *w : QApplication::topLevelWidgets())
        out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return out;
}
