#pragma once
// What the program sets up once before its first window: the fonts its
// windows ask for, and German texts on Qt's own buttons.

class QApplication;

void setupApplication(QApplication &app);
