#include "RectSelectDrawer.h"

#include <QPainter>
#include <QPixmap>
#include <QRect>

CRectSelectDrawer::CRectSelectDrawer(QObject* parent) : QObject(parent) {}

bool CRectSelectDrawer::drawRect(const QRect& rect, QPixmap* target)
{
    if (!target || target->isNull())
        return false;
    QPainter painter(target);
    painter.setPen(QPen(QBrush(m_penColor), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // An outline only: what lies under the band stays visible.
    painter.drawRects(&rect, 1);
    return true;
}
