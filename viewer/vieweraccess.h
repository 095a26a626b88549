#pragma once
// The viewer for the keyboard and a screen reader: Return on its buttons,
// Escape as "Zurück", tooltips, and the drawn text offered as the window's
// accessible description and text, always as the window shows it.

class Form1;
class QString;

void wireViewer(Form1 &f);

// The drawn text as lines, top to bottom; a line that received nothing is
// empty.
QString drawnText(const Form1 &f);
