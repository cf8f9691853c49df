/*
 * Stateless geometry for resizing the frameless main window and keeping it on screen. edgeAt turns
 * a point in window coordinates into a resize edge and its cursor. resizedRect turns that edge, as
 * an int, together with the global mouse position into a new frame, or refuses it. insideArea
 * pulls a rectangle back inside an available area.
 */
#include "MainWindowFrame.h"

namespace MainWindowFrame {

namespace {
const int kBand = 2; // width of the resize band
}

EdgeHit edgeAt(const QPoint& p, const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    const QRect window(QPoint(0, 0), QPoint(w - 1, h - 1));
    const QRect inner(QPoint(kBand, kBand), QPoint(w - 1 - kBand, h - 1 - kBand));
    // Example for 800x600: the inner rectangle spans (2,2)-(797,597), so (1,300) lies in the band
    // and is a Left hit, while (400,300) gives an empty hit.
    if (!window.contains(p) || inner.contains(p))
        return {};

    // The rows up to y 2 count as the top and the columns up to x 2 as the left, so a corner
    // is 3 pixels deep on those sides.
    if (p.y() <= kBand) {
        if (p.x() <= kBand)
            return {TopLeft, Qt::SizeFDiagCursor};
        if (p.x() < w - kBand)
            return {Top, Qt::SizeVerCursor};
        return {TopRight, Qt::SizeBDiagCursor};
    }
    if (p.y() < h - kBand)
        return p.x() <= kBand ? EdgeHit{Left, Qt::SizeHorCursor} : EdgeHit{Right, Qt::SizeHorCursor};
    if (p.x() <= kBand)
        return {BottomLeft, Qt::SizeBDiagCursor};
    if (p.x() < w - kBand)
        return {Bottom, Qt::SizeVerCursor};
    return {BottomRight, Qt::SizeFDiagCursor};
}

bool resizedRect(int edge, const QRect& frame, const QPoint& g, const QSize& minimum, QRect& result)
{
    int left = frame.left();
    int top = frame.top();
    int right = frame.right();
    int bottom = frame.bottom();
    switch (edge) {
    case Left:
        left = g.x() - 1;
        if (minimum.width() >= right - left + 1)
            return false;
        break;
    case TopLeft:
        left = g.x() - 1;
        top = g.y() - 1;
        break;
    case Top:
        top = g.y() - 1;
        if (minimum.height() >= bottom - top + 1)
            return false;
        break;
    case TopRight:
        right = g.x();
        top = g.y() + 1;
        break;
    case Right:
        right = g.x();
        break;
    case BottomRight:
        right = g.x();
        bottom = g.y();
        break;
    case Bottom:
        bottom = g.y();
        break;
    case BottomLeft:
        left = g.x() - 1;
        bottom = g.y();
        break;
    default:
        return false;
    }
    // Refused only when both sides would be at or below the minimum; Left and Top have already
    // refused above on their own side alone.
    if (minimum.width() >= right - left + 1 && minimum.height() >= bottom - top + 1)
        return false;
    result = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

QRect insideArea(const QRect& window, const QRect& area)
{
    if (!area.isValid())
        return window;
    // Example: with an area 1920x1080 at the origin and a window 400x300 at x 1800, left is
    // bounded to 1920-400=1520 and the window moves back whole. A window larger than the area is
    // first shrunk to the area's size.
    const QSize size = window.size().boundedTo(area.size());
    const int left = qBound(area.left(), window.left(), area.right() + 1 - size.width());
    const int top = qBound(area.top(), window.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

} // namespace MainWindowFrame
