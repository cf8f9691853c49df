/*
 * A frameless-window base class together with static helpers. The helpers load a style-sheet file
 * into a widget, make a widget a frameless translucent window or dialog, show a widget
 * application-modal, and paint a style-sheet background. An instance can be dragged by its title
 * band. A left press inside the band records the cursor's offset from the window's frame corner.
 * Each move then places the window at the cursor minus that offset, and a left release ends the
 * drag.
 */
#include "VEXWidget.h"

#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

VEXWidget::VEXWidget(QWidget* parent)
    : QWidget(parent)
{
}

VEXWidget::~VEXWidget() = default;

void VEXWidget::setEnableMove(bool enable)
{
    m_bEnableMove = enable;
    if (!enable)
        m_bDragging = false;
}

void VEXWidget::setTitleBarHeight(int height)
{
    m_nTitleBarHeight = height;
}

void VEXWidget::setDefaultStyle(QWidget* widget, const QString& styleSheetPath)
{
    if (!widget)
        return;
    QFile file(styleSheetPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // Only the bytes before the first NUL become the style sheet.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    widget->setStyleSheet(QString::fromUtf8(bytes));
}

void VEXWidget::applyVEXWinFlags(QWidget* widget)
{
    if (!widget)
        return;
    const Qt::WindowFlags type = qobject_cast<QDialog*>(widget) ? Qt::Dialog : Qt::Window;
    // The window-type bits are replaced and all other flags are kept, e.g. stay-on-top stays set.
    widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | type
                           | Qt::FramelessWindowHint);
    widget->setAttribute(Qt::WA_TranslucentBackground, true);
}

void VEXWidget::execByAppModal(QWidget* widget)
{
    if (!widget)
        return;
    // Modality applies to windows only; a child widget is shown as a window of its own.
    if (!widget->isWindow())
        widget->setWindowFlags(widget->windowFlags() | Qt::Window);
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void VEXWidget::paintEvent(QWidget* widget)
{
    if (!widget)
        return;
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void VEXWidget::paintEvent(QPaintEvent* event)
{
    paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}

bool VEXWidget::inDragBand(const QPoint& pos) const
{
    // A height of 0 or less makes the whole widget the drag band. With 30, rows 0 to 29 start a
    // drag.
    return m_nTitleBarHeight <= 0 || (pos.y() >= 0 && pos.y() < m_nTitleBarHeight);
}

void VEXWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_bEnableMove && event->button() == Qt::LeftButton
        && inDragBand(mapFromGlobal(event->globalPos()))) {
        m_bDragging = true;
        // The offset is measured from the frame corner because move() on a window positions its
        // frame, so the window does not jump when the drag starts.
        m_dragOffset = event->globalPos() - window()->frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void VEXWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bEnableMove && m_bDragging && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void VEXWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}
