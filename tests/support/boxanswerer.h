#pragma once
// Answers the program's modal message boxes in GUI tests: while armed, a
// timer looks for the active modal box, notes what it showed and clicks the
// next answer.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList buttonTexts;
    // Who owns the box, whether that window was on screen (shown and drawn)
    // when the box appeared, and how far the box's centre was from its.
    QWidget *parent = nullptr;
    bool parentOnScreen = false;
    QPoint offCentre;
};

class BoxAnswerer : public QObject {
    Q_OBJECT
public:
    // Each box that appears gets the next answer: a button of the box (Yes
    // "Ja", Cancel "Abbrechen" and so on), NoButton for "the default
    // button", Escape for the Escape key, Close for the close button of the
    // box's frame; boxes beyond the list are closed with Escape. An answer
    // the box does not offer (a button it lacks, a default it has not)
    // fails the running test, and the box is closed with Escape.
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers = {});
    ~BoxAnswerer() override;

    QList<SeenBox> seen;

private:
    void poll();
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};
