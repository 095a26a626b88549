#pragma once
// The start of the program once its options are read: the one path that
// main() takes and every window test with it.

#include "app/commandline.h"

#include <memory>

class QApplication;
namespace catalogue {
class Catalogue;
}
namespace mainwindow {
class FrmBiblio;
}

namespace app {

// The running program: the catalogue and the main window over it. The
// window is declared last, so that it goes first: it refers to the state.
struct StartedProgram {
    std::unique_ptr<catalogue::Catalogue> state;
    std::unique_ptr<mainwindow::FrmBiblio> window;

    StartedProgram();
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;
};

// Sets the application up (once for each application object), enters the
// librarian's own catalogue folder where the request asks for it, reads the
// working folder's catalogue on a thread of its own while the main window
// is built, and shows the window; the warnings of the start come once it is
// drawn. Null, after the box "Warnung", when the own folder cannot be made
// or entered.
std::unique_ptr<StartedProgram> startProgram(QApplication &app, const StartRequest &request = {});

// Runs the application's event loop until "Ende" ends it; its exit code.
int runProgram(StartedProgram &program);

} // namespace app
