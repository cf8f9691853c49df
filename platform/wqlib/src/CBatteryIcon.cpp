/*
 * Draws a battery gauge on a flat, unfocusable tool button: an outlined body with a tip on its
 * right, a fill whose width follows the level and turns red at 20 percent or less, and a white
 * lightning stroke while charging. setBattery stores the state, updates the tooltip and schedules
 * the repaint.
 */
#include "CBatteryIcon.h"

#include <QPainter>

CBatteryIcon::CBatteryIcon(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

CBatteryIcon::~CBatteryIcon() = default;

void CBatteryIcon::setBattery(int level, int charging)
{
    // Clamped so the fill never leaves the body: 150 is kept as 100 and -5 as 0.
    m_nLevel = qBound(0, level, 100);
    m_bCharging = charging != 0;
    setToolTip(tr("Battery %1%").arg(m_nLevel));
    update();
}

void CBatteryIcon::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // For a 30x16 button the body spans x 1.5..25.5 and y 2.5..13.5, which is 24 by 11; the right
    // inset leaves room for the tip.
    const QRectF area = QRectF(rect()).adjusted(1.5, 2.5, -4.5, -2.5);
    if (area.width() <= 2 || area.height() <= 2)
        return;
    const QColor outline(0xd3, 0xd3, 0xd3);
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area, 2, 2);
    const QRectF tip(area.right() + 0.5, area.center().y() - area.height() / 4, 2.5, area.height() / 2);
    painter.fillRect(tip, outline);
    // setBattery clamps the level to 0..100, so it never stores a value that takes this exit.
    if (m_nLevel < 0)
        return;
    const QColor fill = m_nLevel <= 20 ? QColor(0xe0, 0x40, 0x30) : QColor(0x3c, 0xc0, 0x5a);
    QRectF level = area.adjusted(1.5, 1.5, -1.5, -1.5);
    // The inner rect is 1.5 narrower on each side: in the 24-wide body it is 21 wide, so level 50
    // fills 10.5.
    level.setWidth(level.width() * m_nLevel / 100.0);
    painter.fillRect(level, fill);
    if (m_bCharging) {
        painter.setPen(QPen(Qt::white, 1.2));
        const QPointF c = area.center();
        const qreal h = area.height() / 2 - 1;
        painter.drawPolyline(QPolygonF({QPointF(c.x() + 1, c.y() - h), QPointF(c.x() - 2, c.y() + 0.5),
                                        QPointF(c.x() + 2, c.y() - 0.5), QPointF(c.x() - 1, c.y() + h)}));
    }
}
