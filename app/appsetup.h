#pragma once
// What the program sets up once before its first window: its name and
// version, the fonts its windows ask for, German texts on Qt's own buttons
// and the window icon.

class QApplication;

namespace app {

// Done once for each application object; a second call changes nothing.
void setupApplication(QApplication &app);

} // namespace app
