#pragma once
// Return on a button, the same in both windows.

#include <QList>

class QPushButton;
class QWidget;

namespace gui {

// Return and Enter on each of the push buttons of `window` click it, as
// Space does. No button becomes a default button.
void clickOnReturn(QWidget *window, const QList<QPushButton *> &buttons);

} // namespace gui
