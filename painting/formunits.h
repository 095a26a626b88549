#pragma once
// The windows' unit and face. Both windows are laid out in twips, as they
// were drawn: 15 twips are one pixel at 96 dots per inch, and Qt's high-dpi
// scaling does the rest. Their controls are set in "MS Sans Serif", which
// the program maps onto a face the machine has (appsetup.cpp) and asks for
// by that face's own name.

#include <QFont>
#include <QRect>

namespace painting {

constexpr int twipsPerPixel = 15;

// A distance in twips as pixels, cut to whole pixels.
constexpr int pixels(int twips) { return twips / twipsPerPixel; }
// The same without cutting, for positions of drawn text.
constexpr double exactPixels(int twips) { return double(twips) / twipsPerPixel; }

QRect twips(int left, int top, int width, int height);

// The face that stands in for "MS Sans Serif" on this machine.
QString faceFamily();

// The controls' face at `points` (9.75 is the window's own size).
QFont font(double points = 9.75, bool bold = false);

// The viewer's face for the text it shows: "Lucida Console" 10 points, or
// the face that stands in for it.
QFont textFont();

} // namespace painting
