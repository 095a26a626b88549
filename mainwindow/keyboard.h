#pragma once

namespace mainwindow {
// The keyboard beside Tab and Space: Return on a button, Return in the two
// search boxes, and the window's shortcuts, the Alt keys of the two boxes
// among them (the buttons and labels carry theirs in their captions).
// Every key clicks the real button, so a command runs the same whether
// clicked or typed.

class FrmBiblio;

void wireKeys(FrmBiblio &w);

} // namespace mainwindow
