#pragma once
// The keyboard beside Tab and Space: Return on a button, Return in the two
// search boxes, and the window's shortcuts, the Alt keys of the two boxes
// among them (the buttons and labels carry theirs in their captions).
// Every key clicks the real button, so a command runs the same whether
// clicked or typed.

class FrmBiblio;
class QWidget;

void wireKeys(FrmBiblio &w);

// Return and Enter on any push button of `window` click it, as Space does.
// No button becomes a default button.
void clickOnReturn(QWidget *window);
