#pragma once
// The geometry of the frameless main window's own frame: which edge of the 2-pixel band
// along the window's sides a point is on (with its resize cursor), and the rectangle that
// dragging that edge to a point gives. Plain functions, so that the tables can be checked
// without a window.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace MainWindowFrame {

// The resize edges, as the window keeps them in m_nResizeEdge.
enum Edge {
    NoEdge = -1,
    Left = 0,
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Right = 4,
    BottomRight = 5,
    Bottom = 6,
    BottomLeft = 7,
};

struct EdgeHit
{
    int edge = NoEdge;
    Qt::CursorShape shape = Qt::ArrowCursor;
};

// The edge under p (window coordinates) of a window of the given size. NoEdge when p lies
// outside the window or 2 pixels or more inside every side: the cursor then stays as it is.
EdgeHit edgeAt(const QPoint& p, const QSize& size);

// The window's new rectangle when edge is dragged to g. frame is the window's rectangle in
// global coordinates (right and bottom inclusive). False when the window keeps its
// geometry: a left or top drag that would leave the window no wider or taller than its
// minimum, or any drag that would leave it within its minimum both ways.
bool resizedRect(int edge, const QRect& frame, const QPoint& g, const QSize& minimum, QRect& result);

// The window's rectangle moved (and, where it is larger, shrunk) into area, the available
// area of its screen: as close to where it was as the area lets it be.
QRect insideArea(const QRect& window, const QRect& area);

} // namespace MainWindowFrame
