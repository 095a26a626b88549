#pragma once
// The viewer window: draws the file that textDatei names onto its surface
// when "Text ansehen" is clicked. It has no scroll bar and no text control;
// what does not fit is simply not visible.

#include "catalogue/module1.h"
#include "viewer/viewertarget.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is shown again by "Zurück". The viewer is a window of its
    // own, placed by the window system, so it is created without a parent.
    explicit Form1(Module1 &state, QWidget *mainWindow);

    Module1 &m;
    QPushButton *Command1, *Command2;

    // What the surface shows: the pieces drawn since the last clear.
    const ViewerTarget &surface() const { return target; }

    // "Text ansehen": read the file textDatei names and draw it.
    void command1Click();
    // "Zurück": clear, hide, show the main window.
    void command2Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clearSurface();

    ViewerTarget target;
    QPointer<QWidget> mainWindow;
};
