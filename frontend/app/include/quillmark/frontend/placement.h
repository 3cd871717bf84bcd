#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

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

// The top-left corner that centres a frame of `frameSize` on `area`: per axis,
// from the area's origin, half the area less half the frame, each half taken
// in twips and the difference rounded to the nearest pixel.
QPoint centredPosition(const QRect& area, QSize frameSize);

// Runs `action` once, at the first exposure of `window` after it is shown, if
// the window system has put a frame around it by then. A window system that
// frames windows has done so before it first exposes one; with none, the
// action never runs.
void whenFramed(QWidget& window, std::function<void()> action);

} // namespace quillmark::frontend
