// The yardstick for the program's start-up: a Qt Widgets program that shows
// one empty window of the main window's size and does nothing else.
//   minimal_window          the empty window
//   minimal_window --text   the same window with one line of text, which
//                           makes Qt load the system's fonts before showing it
// Built a second time as minimal_window_printing, linked to Qt's printing
// library and libcups as the program is: what the loader alone costs.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#ifdef WITH_PRINTING_LIBRARIES
#include <QPrinterInfo>
#include <cups/cups.h>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef WITH_PRINTING_LIBRARIES
    // Never true: the calls only make both libraries needed from the start,
    // as they are for the program.
    if (argc < 0)
        return int(cupsLastError()) + int(QPrinterInfo::defaultPrinterName().size());
#endif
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
