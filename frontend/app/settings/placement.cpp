#include "settings/placement.h"

#include "settings/units.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <utility>

namespace quillmark::frontend {

namespace {

// The gap between two rectangles along one axis, 0 where they overlap; in
// 64 bits, as positions from a damaged settings file reach the far end of the
// coordinate range.
long long gap(long long start1, long long length1, long long start2, long long length2)
{
    return std::max({0LL, start2 - (start1 + length1), start1 - (start2 + length2)});
}

long long squaredDistance(const QRect& a, const QRect& b)
{
    const long long dx = gap(a.x(), a.width(), b.x(), b.width());
    const long long dy = gap(a.y(), a.height(), b.y(), b.height());
    return dx * dx + dy * dy;
}

long long overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

// The index of the area nearest to `rect`, the first of equals.
qsizetype nearest(const QList<QRect>& areas, const QRect& rect)
{
    qsizetype best = 0;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const long long distance = squaredDistance(areas[i], rect);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The start of a span of `length` moved as little as puts it within the span
// of `areaLength` from `areaStart`; the area's start where it does not fit.
int clampedStart(int start, int length, int areaStart, int areaLength)
{
    const int last = areaStart + areaLength - length;
    if (last < areaStart)
        return areaStart;
    return std::clamp(start, areaStart, last);
}

int centredEdge(int areaStart, int areaLength, int frameLength, HalfPixel half)
{
    // In 64 bits: an area and a frame from a damaged settings file can be far apart.
    const long long difference = static_cast<long long>(areaLength) - frameLength;
    long long offset = difference / 2; // toward zero
    if (half == HalfPixel::AwayFromZero)
        offset += difference % 2; // the odd pixel, with the sign of the difference
    // The coordinate range a window can have, as twipsToPixels keeps to.
    return areaStart + static_cast<int>(std::clamp<long long>(offset, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// `frame` with the edges `horizontally` and `vertically` centred on the area
// of its screen; on the first area, the primary screen's, when both are.
QPoint centredOnItsScreen(const QList<QRect>& areas, const QRect& frame, bool horizontally, bool vertically)
{
    if (areas.isEmpty() || (!horizontally && !vertically))
        return frame.topLeft();
    const QRect area = horizontally && vertically ? areas.first() : areaOf(areas, frame);
    const QPoint centred = centredPosition(area, frame.size(), HalfPixel::AwayFromZero);
    return {horizontally ? centred.x() : frame.x(), vertically ? centred.y() : frame.y()};
}

// Waits for the first exposure of a window: its native window exists from the
// show on, and is exposed once the window system has mapped (and, where it
// frames windows, framed) it.
class ExposeWatch final : public QObject {
public:
    ExposeWatch(QWidget& window, std::function<void()> action)
        : QObject(&window), m_window(window), m_action(std::move(action))
    {
        if (m_window.isVisible() && m_window.windowHandle() != nullptr)
            m_window.windowHandle()->installEventFilter(this);
        else
            m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show && m_window.windowHandle() != nullptr) {
            m_window.removeEventFilter(this);
            m_window.windowHandle()->installEventFilter(this);
        } else if (watched == m_window.windowHandle() && event->type() == QEvent::Expose
            && m_window.windowHandle()->isExposed()) {
            m_window.windowHandle()->removeEventFilter(this);
            m_action();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    std::function<void()> m_action;
};

} // namespace

QRect areaOf(const QList<QRect>& areas, const QRect& frame)
{
    if (areas.isEmpty())
        return {};
    for (const QRect& area : areas) {
        if (area.contains(frame.center()))
            return area;
    }
    const auto most = std::max_element(areas.begin(), areas.end(),
        [&frame](const QRect& a, const QRect& b) { return overlap(a, frame) < overlap(b, frame); });
    if (overlap(*most, frame) > 0)
        return *most;
    return areas[nearest(areas, frame)];
}

bool isReachable(const QList<QRect>& areas, const QRect& titleBar)
{
    return std::any_of(
        areas.begin(), areas.end(), [&titleBar](const QRect& area) { return area.intersects(titleBar); });
}

QPoint reachablePosition(const QList<QRect>& areas, const QRect& frame, int titleBarHeight)
{
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), std::max(1, titleBarHeight)));
    if (areas.isEmpty() || isReachable(areas, titleBar))
        return frame.topLeft();
    return positionWithin(areas[nearest(areas, titleBar)], frame);
}

QPoint positionWithin(const QRect& area, const QRect& frame)
{
    return {clampedStart(frame.x(), frame.width(), area.x(), area.width()),
        clampedStart(frame.y(), frame.height(), area.y(), area.height())};
}

QRect frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return {window.pos(), window.size().grownBy(handle != nullptr ? handle->frameMargins() : QMargins())};
}

QPoint centredPosition(const QRect& area, QSize frameSize, HalfPixel half)
{
    return {centredEdge(area.x(), area.width(), frameSize.width(), half),
        centredEdge(area.y(), area.height(), frameSize.height(), half)};
}

StartPosition startPosition(
    const SavedEdges& saved, const QList<QRect>& areas, const QRect& frame, std::optional<QRect> framed)
{
    QRect placed = frame;
    if (saved.left)
        placed.moveLeft(twipsToPixels(*saved.left));
    if (saved.top)
        placed.moveTop(twipsToPixels(*saved.top));
    placed.moveTopLeft(centredOnItsScreen(areas, placed, !saved.leftWritten, !saved.topWritten));
    // A saved position from which the window could not be taken by its title
    // bar (a screen unplugged, a resolution lowered) would lose the window.
    const QPoint unchecked = placed.topLeft();
    placed.moveTopLeft(reachablePosition(areas, placed, kAssumedTitleBarHeight));
    const bool broughtBack = placed.topLeft() != unchecked;
    const bool dependsOnFrame = !saved.left || !saved.top || broughtBack;
    if (!framed)
        return {placed.topLeft(), dependsOnFrame};
    if (!dependsOnFrame)
        return {framed->topLeft(), false};

    // Once the frame is known: an edge that no number placed is centred on
    // it, and a window brought back is brought wholly onto its screen.
    placed = *framed;
    placed.moveTopLeft(centredOnItsScreen(areas, placed, !saved.left, !saved.top));
    if (broughtBack)
        placed.moveTopLeft(positionWithin(areaOf(areas, placed), placed));
    return {placed.topLeft(), dependsOnFrame};
}

void whenExposed(QWidget& window, std::function<void()> action)
{
    new ExposeWatch(window, std::move(action));
}

void whenFramed(QWidget& window, std::function<void()> action)
{
    whenExposed(window, [&window, action = std::move(action)] {
        if (!window.windowHandle()->frameMargins().isNull())
            action();
    });
}

} // namespace quillmark::frontend
