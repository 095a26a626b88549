#pragma once
// The main window's controls as the librarian sees them: each with its
// object name, caption, place and face, and nothing behind them. The window
// builds them and wires its commands to them; the start-up yardstick
// (bench/yardstick_window) builds them alone, to show what the window costs
// by itself.

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace mainwindow {

// A label that reports clicks, for the record count beside "von".
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A button whose caption wraps onto a second line when it is too wide, as
// the two-line buttons of the window need; text() stays the one caption,
// with its "&" before the letter of the Alt key.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
protected:
    void paintEvent(QPaintEvent *event) override;
};

// An option button whose circle stands out from the window in any palette:
// many styles draw it in shades of the window's own colour, next to
// invisible on a dark desktop. A ring in a fainter shade of the window's
// text goes round the style's circle, in the highlight colour while the
// button has the focus.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
protected:
    void paintEvent(QPaintEvent *event) override;
};

struct FormControls {
    QLabel *imgRegal, *lblCopy, *lblBiblio, *adrLfd, *lblVon, *mAnzahl, *lblEintrag,
        *xAnzahl, *lblDa, *yAnzahl, *lblFehlt, *sAnzahl, *lblStation, *gAnzahl, *lblGross,
        *lblAutor, *lblTitel, *lblNr, *lblJahr, *lblKz, *lblTextDatei;
    ClickLabel *lblAnzahl;
    QPushButton *cmdInfo, *cmdAkt, *cmdSortierNr, *cmdzurueck, *cmdVor, *cndLoesch,
        *cmddrucken, *cmdNeu, *cmdNr, *cmdImport, *cmdDrukAll, *cmdSpeichern, *cmdSuchen,
        *cmdNrfehl, *cmdExport, *cmdDrukFehl, *cmdEnde, *cmdNrSuch;
    QLineEdit *adrAutor, *adrTitel, *adrNr, *adrJahr, *adrKz, *txtSuchen, *txtNrsuch;
    QRadioButton *optAutor, *optTitel, *optNr, *optJahr, *optKz;

    // The five edit fields by field number (1 to 5).
    QLineEdit *edit(int feld) const;
    // The controls of a kind, for what is given to all of them alike.
    QList<QLabel *> labels() const;
    QList<QLineEdit *> lineEdits() const;
    QList<QPushButton *> pushButtons() const;
    QList<QAbstractButton *> buttons() const; // the push and the option buttons
    QList<QWidget *> all() const;
};

// Gives `window` the form's face and size and makes every control on it.
void buildFormControls(QWidget &window, FormControls &c);

// While no record is current, the empty fields say how a book is added:
// text typed there belongs to no record until "Neu-Eintrag" makes it one.
void showRowHint(FormControls &c, bool noRecord);

} // namespace mainwindow
