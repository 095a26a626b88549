#pragma once
// Alt and a button's letter, the same in every window and box.

class QAbstractButton;
class QCoreApplication;

namespace gui {

// Alt and the underlined letter of a button run its command at once. Qt
// itself shows such a button pressed for a tenth of a second before it
// clicks it, which a librarian stepping through the books with Alt+V would
// feel at every step.
void clickAltKeysAtOnce(QCoreApplication &app);
// What Alt and the letter do to one button: an option button takes the
// focus, as with Qt's own press, and the button is clicked at once.
void pressForAltKey(QAbstractButton *button);

} // namespace gui
