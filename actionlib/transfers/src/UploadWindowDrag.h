#pragma once
// Moving the two frameless upload dialogs with the left button held anywhere on them. The
// dialog keeps the offset: the pointer's global position minus its frame's top-left at the
// press, (-1, -1) while no drag is under way.
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace UploadWindowDrag {

inline void press(QWidget& window, QPoint& offset, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    offset = event->globalPos() - window.frameGeometry().topLeft();
    event->accept();
}

inline void move(QWidget& window, const QPoint& offset, QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (offset != QPoint(-1, -1))
        window.move(event->globalPos() - offset);
    event->accept();
}

inline void release(QPoint& offset, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    offset = QPoint(-1, -1);
    event->accept();
}

} // namespace UploadWindowDrag
