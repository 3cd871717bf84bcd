#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

// Where top-level windows go on a desktop of one or more screens. Every
// rectangle is in logical pixels of the virtual desktop; `areas` are the
// screens' available areas, the primary screen first (Platform::screenAreas).
namespace quillmark::frontend {

// The height taken for a window's title bar while its frame is not known yet:
// at start-up the window system has not framed the window, and a frame placed
// at a position puts its title bar at the top of it.
inline constexpr int kAssumedTitleBarHeight = 24;

// The area of the screen that `frame` is on: the one that holds its centre,
// else the one it overlaps most, else the nearest one; the first of equals.
// An invalid rectangle when there is no area.
QRect areaOf(const QList<QRect>& areas, const QRect& frame);

// Whether some part of `titleBar` lies on one of `areas`, so that the window
// can still be taken by it and moved.
bool isReachable(const QList<QRect>& areas, const QRect& titleBar);

// Where a window goes whose frame is `frame`, its title bar the top
// `titleBarHeight` pixels of it: where it is while it is reachable; otherwise
// on the area nearest to its title bar, moved no further than needed to bring
// the whole frame onto it (its top-left corner onto it, where the frame is
// larger than the area). Where it is, when there is no area.
QPoint reachablePosition(const QList<QRect>& areas, const QRect& frame, int titleBarHeight);

// Where a window whose frame is `frame` goes to be wholly on `area`: moved no
// further than that needs, to the area's top-left corner on an axis where the
// frame is larger than the area.
QPoint positionWithin(const QRect& area, const QRect& frame);

// The frame of top-level `window` at its position: its size grown by the
// frame the window system has put around it, once it has.
QRect frameOf(const QWidget& window);

// Which way half a pixel goes where the area and the frame differ by an odd
// number of pixels. The main window takes the further pixel, the about box the
// nearer one, as each always has.
enum class HalfPixel {
    AwayFromZero, // 533 pixels to share: 267 before the frame; -81: -41
    TowardZero, // 533: 266; -81: -40
};

// The top-left corner that centres a frame of `frameSize` on `area`: per axis,
// from the area's origin, half of what the area has more than the frame (less,
// where the frame is larger), half a pixel rounded as `half` says.
QPoint centredPosition(const QRect& area, QSize frameSize, HalfPixel half);

// The window's position as the settings file gives it, in twips: an edge is
// nothing where its text is no number, and `leftWritten`, `topWritten` tell
// whether the file had any text for it.
struct SavedEdges {
    std::optional<double> left;
    std::optional<double> top;
    bool leftWritten = false;
    bool topWritten = false;
};

// Where the window goes at start-up, and whether that depends on the frame
// the window system has yet to add.
struct StartPosition {
    QPoint position;
    bool dependsOnFrame = false;
};

// Where the main window goes at start-up, from the edges `saved` gives, the
// screens' `areas` and `frame`, its frame at the default position (centred on
// the primary screen) before anything is read:
//  - an edge with a number goes there; an edge without text is centred on the
//    area of the screen the frame is then on (on the primary screen when
//    neither edge has text); an edge whose text is no number stays where it is;
//  - a frame whose title bar cannot be reached is brought back
//    (reachablePosition, the title bar kAssumedTitleBarHeight high).
// Given `framed`, the frame where it is once the window system has framed the
// window, the position then: every edge without a number centred with that
// frame on the area of its screen, and a window brought back brought wholly
// onto that area (positionWithin); a window that depends on no frame stays.
StartPosition startPosition(
    const SavedEdges& saved, const QList<QRect>& areas, const QRect& frame, std::optional<QRect> framed = {});

// Runs `action` once, at the first exposure of `window`, whether it is shown
// already or is yet to be; before the exposure is handled, so before the
// window's first paint.
void whenExposed(QWidget& window, std::function<void()> action);

// Runs `action` once, at the first exposure of `window` after it is shown, if
// the window system has put a frame around it by then. A window system that
// frames windows has done so before it first exposes one; with none, the
// action never runs.
void whenFramed(QWidget& window, std::function<void()> action);

} // namespace quillmark::frontend
