#include "settings/units.h"

#include "quillmark/richtext/twips.h"

#include <QWidget>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace quillmark::frontend {

int twipsToPixels(double twips)
{
    if (std::isnan(twips))
        return 0;
    constexpr double limit = QWIDGETSIZE_MAX;
    const double pixels = std::clamp(richtext::twipsToExactPixels(twips), -limit, limit);
    return static_cast<int>(std::round(pixels));
}

double pixelsToTwips(int pixels)
{
    return static_cast<double>(pixels) * richtext::kTwipsPerPixel;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

double roundHalfToEven(double value)
{
    // nearbyint() follows the rounding mode; ties-to-even is the default one,
    // set here explicitly so that no other setting of the process leaks in.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

} // namespace quillmark::frontend
