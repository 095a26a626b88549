#pragma once
// The viewer window: shows the file it is given when "Text ansehen" is
// clicked, in a read-only text area that scrolls where the text
// is taller or wider than the window, above the window's two buttons.

#include <QTextEdit>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QWidget>

namespace viewer {

class TextViewer : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is shown again by "Zurück". The viewer is a window of its
    // own, placed by the window system, so it is created without a parent.
    explicit TextViewer(QWidget *mainWindow);

    // The file "Text ansehen" reads next.
    void setFile(const QString &name) { m_file = name; }
    const QString &file() const { return m_file; }

    // The text shown: each line of the file one line here, read only.
    QTextEdit *txtAnzeige;
    QPushButton *cmdAnsehen, *cmdZurueck;

    // "Text ansehen": read the file given and show it.
    void cmdAnsehenClick();
    // "Zurück": clear, hide, show the main window.
    void cmdZurueckClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // No larger than the screen's free area, frame included, and on it.
    void fitIntoScreen();

    QPointer<QWidget> mainWindow;
    QString m_file;
    // Puts the focus into the text a moment after "Text ansehen".
    QTimer *focusIntoText;
};

} // namespace viewer
