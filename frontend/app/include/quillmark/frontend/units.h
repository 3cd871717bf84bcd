#pragma once

#include <QRect>

// Window geometry is given in twips, 1440 to the inch; the window program
// lays itself out at 15 twips to the logical pixel.
namespace quillmark::frontend {

inline constexpr int kTwipsPerPixel = 15;

// The nearest whole pixel, halves away from zero; kept within the coordinate
// range a window can have, so absurd values from a settings file stay defined.
int twipsToPixels(double twips);

double pixelsToTwips(int pixels);

// A rectangle given in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfToEven(double value);

} // namespace quillmark::frontend
