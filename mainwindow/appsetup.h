#pragma once
// What the program sets up once before its first window: the fonts its
// windows ask for, German texts on Qt's own buttons and the window icon.

class QApplication;

void setupApplication(QApplication &app);
