#pragma once

// Lengths in twips, as RTF documents and the window's own geometry give them: 1440 to
// the inch, 20 to the point. Both are shown at 96 logical pixels to the inch, so that
// 15 twips make a pixel.
namespace quillmark::richtext {

inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kTwipsPerPixel = 1440 / 96;

/// `twips` in points.
constexpr double twipsToPoints(double twips)
{
    return twips / kTwipsPerPoint;
}

/// `twips` in logical pixels, not rounded.
constexpr double twipsToExactPixels(double twips)
{
    return twips / kTwipsPerPixel;
}

/// `pixels` in twips.
constexpr double pixelsToTwips(double pixels)
{
    return pixels * kTwipsPerPixel;
}

/// `points` in logical pixels, not rounded.
constexpr double pointsToPixels(double points)
{
    return twipsToExactPixels(points * kTwipsPerPoint);
}

} // namespace quillmark::richtext
