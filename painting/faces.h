#pragma once
// The windows' unit and the program's faces. Both windows are laid out in
// twips, as they were drawn: 15 twips are one pixel at 96 dots per inch, and
// Qt's high-dpi scaling does the rest. Their controls are set in "MS Sans
// Serif", which the program maps onto a face the machine has and asks for
// by that face's own name; the viewer's text and the printed lines are set
// in a face whose characters are all equally wide.

#include <QColor>
#include <QFont>
#include <QRect>

namespace painting {

constexpr int twipsPerPixel = 15;

// A distance in twips as pixels, cut to whole pixels.
constexpr int pixels(int twips) { return twips / twipsPerPixel; }
// The same without cutting, for positions of drawn text.
constexpr double exactPixels(int twips) { return double(twips) / twipsPerPixel; }

QRect twips(int left, int top, int width, int height);

// Tells Qt the free faces with the same metrics that stand in for "MS Sans
// Serif" and "Lucida Console", so that a font asked for by either name gets
// one of them. Done once; every face below does it first itself, so they do
// not depend on being asked for after the application's set-up.
void installFaceSubstitutes();

// The face that stands in for "MS Sans Serif" on this machine.
QString faceFamily();

// The controls' face at `points` (9.75 is the window's own size).
QFont font(double points = 9.75, bool bold = false);

// The viewer's face for the text it shows: "Lucida Console" 10 points, or
// the face that stands in for it.
QFont textFont();

// The face every printed line is set in, 10 points. Columns are counted in
// average character widths; in a face whose characters are all as wide as
// that average, the columns of a list line stand under each other on the
// paper.
QFont printFace();

// How far two colours stand apart, as the web's accessibility guidelines
// measure it: from 1 (the same) to 21 (black on white). Text wants 4.5, the
// outline of a control 3.
double contrastRatio(const QColor &a, const QColor &b);

// `colour` taken part of the way towards `background`, for what is to look
// fainter than the text (a field's hint, the ring of an option button) but
// still stand out from the background by `atLeast`; `colour` itself where
// no fainter shade does. Works the same for light text on dark and dark on
// light, so it follows whatever palette the desktop sets.
QColor fainter(const QColor &colour, const QColor &background, double atLeast);

} // namespace painting
