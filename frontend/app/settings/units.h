#pragma once

#include <QRect>

// Window geometry is given in twips (see quillmark/richtext/twips.h), and the
// window program lays itself out in whole logical pixels.
namespace quillmark::frontend {

// richtext::twipsToExactPixels() to the nearest whole pixel, halves away from zero;
// kept within the coordinate range a window can have, so absurd values from a
// settings file stay defined.
int twipsToPixels(double twips);

double pixelsToTwips(int pixels);

// A rectangle given in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfToEven(double value);

} // namespace quillmark::frontend
