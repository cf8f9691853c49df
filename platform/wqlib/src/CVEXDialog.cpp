/*
 * A QDialog that paints its own background and moves when dragged with the left button on the
 * dialog itself.
 */
#include "CVEXDialog.h"

#include "VEXWidget.h"

#include <QMouseEvent>
#include <QPainter>

CVEXDialog::CVEXDialog(QWidget* parent)
    : QDialog(parent)
{
}

CVEXDialog::~CVEXDialog() = default;

void CVEXDialog::paintEvent(QPaintEvent* event)
{
    // With no style sheet and a translucent background a dark rounded panel is drawn; the
    // half-pixel inset puts the 1 px antialiased border on pixel centres.
    if (styleSheet().isEmpty() && testAttribute(Qt::WA_TranslucentBackground)) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(96, 96, 96), 1.0));
        painter.setBrush(QColor(0x2b, 0x2b, 0x2b));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    } else {
        VEXWidget::paintEvent(static_cast<QWidget*>(this));
    }
    QDialog::paintEvent(event);
}

void CVEXDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // Press at (500,300) with the frame at (400,250) keeps offset (100,50); the cursor at
        // (600,320) then moves the frame to (500,270), so the grabbed point stays under the
        // cursor.
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CVEXDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Moves only while the left button is still held.
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CVEXDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    QDialog::mouseReleaseEvent(event);
}
