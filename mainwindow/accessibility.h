#pragma once

class QAccessibleEvent;

namespace mainwindow {
// What a screen reader and the mouse pointer tell about the main window's
// controls: accessible names and descriptions, the labels that belong to
// the edit fields, and a tooltip on every button. Captions stay as they are.
// Both windows are frames to a screen reader, and it hears when the mark of
// unsaved changes in the title comes or goes.

struct Parts;

// The interfaces above for every window of the program, and the filter
// of heldBack(); installed once by the application's set-up, before the
// first window is made (an interface, once asked for, stays with its
// control).
void installAccessibility();

void describeControls(Parts &w);

// The labels of the five fields say, after their captions, where the
// window stands ("Autor: Eintrag 5 von 30", on row 0 "Autor: Kein Buch
// gewählt, 30 Einträge"): a screen reader reads a field's label when the
// focus comes into the field and when asked where the user is. Called
// whenever the record shown or the count changes.
void describePosition(Parts &w);

// What a line edit of the window tells a screen reader of itself, held back
// where something else says it: while a command gives the five fields a
// record's texts (their texts, carets and selections; the command's
// sentence names the record), and while the focus comes into a field (the
// selection and caret its text gets then; the field is read with its text
// as it takes the focus). True for such an event.
bool heldBack(const QAccessibleEvent &event);

} // namespace mainwindow
