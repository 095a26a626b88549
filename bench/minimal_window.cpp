// The yardstick for the program's start-up: a Qt Widgets program that shows
// one empty window of the main window's size and does nothing else.
//   minimal_window          the empty window
//   minimal_window --text   the same window with one line of text, which
//                           makes Qt load the system's fonts before showing it
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.setFixedSize(785, 381);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto *label = new QLabel(QStringLiteral("Vereins-Bibliothek"), &window);
        label->setGeometry(10, 10, 300, 30);
        label->sizeHint(); // lay the text out now, as a window full of controls does
    }
    window.show();
    return QApplication::exec();
}
