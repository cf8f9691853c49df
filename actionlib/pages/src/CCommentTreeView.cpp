/*
 * A tree view for comments that relays out its rows when its width changes and takes wheel
 * scrolling from the plain scroll area.
 */
#include "CCommentTreeView.h"

#include <QResizeEvent>

CCommentTreeView::CCommentTreeView(QWidget* parent)
    : QTreeView(parent)
{
}

void CCommentTreeView::wheelEvent(QWheelEvent* event)
{
    // Bypasses QTreeView's wheel handling and goes straight to the scroll area's.
    QAbstractScrollArea::wheelEvent(event);
}

void CCommentTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
}

void CCommentTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Only a width change relays out, since wrapped rows change height with width. Height-only
    // resizes cost nothing.
    if (event->oldSize().width() != event->size().width())
        scheduleDelayedItemsLayout();
}
