#pragma once

namespace mainwindow {
// What a screen reader and the mouse pointer tell about the main window's
// controls: accessible names and descriptions, the labels that belong to
// the edit fields, and a tooltip on every button. Captions stay as they are.
// Both windows are frames to a screen reader, and it hears when the mark of
// unsaved changes in the title comes or goes.

class FrmBiblio;

void describeControls(FrmBiblio &w);

} // namespace mainwindow
