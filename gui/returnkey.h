#pragma once
// Return on a button, the same in both windows.

class QWidget;

namespace gui {

// Return and Enter on any push button of `window` click it, as Space does.
// No button becomes a default button.
void clickOnReturn(QWidget *window);

} // namespace gui
