#pragma once
// Tells a screen reader what a command did, in one sentence, without a
// control on screen and without moving the focus. The sentence is the name
// of an object of the notification role that belongs to the window and is
// reported as shown again each time: Orca speaks a notification once when
// it is shown. (Qt sends name and description changes without the new
// text, so Orca cannot speak those.)

#include <QString>

class QWidget;

void announce(QWidget *window, const QString &sentence);
