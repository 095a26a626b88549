#pragma once
// What a screen reader and the mouse pointer tell about the main window's
// controls: accessible names and descriptions, the labels that belong to
// the edit fields, and a tooltip on every button. Captions stay as they are.

class FrmBiblio;

void describeControls(FrmBiblio &w);
