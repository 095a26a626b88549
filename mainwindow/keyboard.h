#pragma once

#include <QKeySequence>
#include <QList>

namespace mainwindow {
// The keyboard beside Tab and Space: Return on a button, Return in the two
// search boxes, the window's own keys and the Alt keys of the buttons and
// field labels (the letters stand in their captions; the two boxes below,
// which have no label, get theirs from the window). Every key clicks the
// real button, so a command runs the same whether clicked or typed.
//
// The keys are taken as key presses by the control that has the focus,
// never as shortcuts: a screen reader sees the press of every key, and
// stops what it is saying, only for a key press that reaches a control.

struct Parts;

void wireKeys(Parts &w);

// The keys the window takes itself, beside the Alt keys in the captions.
QList<QKeySequence> windowKeys();

} // namespace mainwindow
