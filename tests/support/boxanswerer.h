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
    // Each box that appears gets the next answer; NoButton means "the
    // default button", Cancel means Escape, Close (on a box without such a
    // button) the frame's close button, and boxes beyond the list are
    // closed with Escape.
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers = {});
    ~BoxAnswerer() override;

    QList<SeenBox> seen;

private:
    void poll();
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};
