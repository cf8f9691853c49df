// The main window's own frame (it has no system frame): the rounded dark background and
// grey border, moving by the title bar, resizing by the 2-pixel band along its sides with
// the matching cursor, the window buttons of the title bar, its double click, tab
// switching and About.
#include "MainWindowWidget.h"

#include "CRobotControlWidget.h"
#include "DialogAbout.h"
#include "MainWindowFrame.h"
#include "TitleBar.h"
#include "ui_MainWindowWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleOption>

namespace {

const QColor kBackground(QStringLiteral("#0e0e0e"));
const QColor kBorder(182, 182, 182, 255);
const qreal kBorderWidth = 2.0;
const qreal kCornerRadius = 6;

} // namespace

// --- painting ------------------------------------------------------------------------------

void MainWindowWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The style sheet's background first: a plain QWidget does not draw it by itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    drawBackGround(painter);
    drawBorder(painter);
}

void MainWindowWidget::drawBackGround(QPainter& painter)
{
    painter.save();
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), kCornerRadius, kCornerRadius);
    painter.fillPath(path, QBrush(kBackground, Qt::SolidPattern));
    painter.restore();
}

void MainWindowWidget::drawBorder(QPainter& painter)
{
    painter.save();
    painter.setPen(QPen(QBrush(kBorder), kBorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), kCornerRadius, kCornerRadius);
    painter.restore();
}

// --- moving and resizing -------------------------------------------------------------------

void MainWindowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_ptLast = event->globalPos();
        m_bPressed = true;
    } else {
        m_bPressed = false;
    }
    QWidget::mousePressEvent(event);
}

void MainWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The cursor stays until the next move says where the pointer is.
    m_nResizeEdge = -1;
    m_bPressed = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Maximising by double click belongs to the title bar.
    QWidget::mouseDoubleClickEvent(event);
}

void MainWindowWidget::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void MainWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A maximised window neither moves nor resizes.
    if (windowState().testFlag(Qt::WindowMaximized)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    if (m_bPressed) {
        if (m_nResizeEdge != -1) {
            changeSize(global);
            event->accept();
            QWidget::mouseMoveEvent(event);
            return;
        }
        // The title bar where the layout put it (below the menu bar, inside the band).
        const QRect titleArea = m_pTitleBar ? m_pTitleBar->geometry() : QRect();
        if (titleArea.contains(mapFromGlobal(m_ptLast))) {
            move(pos() + (global - m_ptLast));
            m_ptLast = global;
            m_geometry = saveGeometry();
            QWidget::mouseMoveEvent(event);
            return;
        }
    }
    if (!event->buttons().testFlag(Qt::LeftButton))
        changeCursor(event->pos());
    QWidget::mouseMoveEvent(event);
}

void MainWindowWidget::changeCursor(const QPoint& pos)
{
    const MainWindowFrame::EdgeHit hit = MainWindowFrame::edgeAt(pos, size());
    if (hit.edge == MainWindowFrame::NoEdge)
        return;
    m_nResizeEdge = hit.edge;
    setFrameCursor(hit.shape);
}

void MainWindowWidget::changeSize(const QPoint& globalPos)
{
    const QRect frame(mapToGlobal(QPoint(0, 0)), mapToGlobal(QPoint(width() - 1, height() - 1)));
    QRect resized;
    if (!MainWindowFrame::resizedRect(m_nResizeEdge, frame, globalPos, minimumSize(), resized))
        return;
    setGeometry(resized);
    m_geometry = saveGeometry();
}

void MainWindowWidget::setFrameCursor(Qt::CursorShape shape)
{
    // One override of the window's own at most: a new shape replaces it, so that giving it
    // up once (UnsetCursor) leaves whatever was in force before.
    if (m_bFrameCursor) {
        QApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QApplication::setOverrideCursor(QCursor(shape));
        m_bFrameCursor = true;
    }
}

void MainWindowWidget::UnsetCursor()
{
    // A drag or resize in progress keeps its cursor.
    if (m_bPressed)
        return;
    m_nResizeEdge = -1;
    // Withdrawn rather than replaced by an arrow: an arrow override would hide every
    // widget's own cursor (the I-beam of a text field, the timeline's cursors).
    if (m_bFrameCursor) {
        m_bFrameCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

// --- showing --------------------------------------------------------------------------------

void MainWindowWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pRobotControlWidget && m_bRobotPanelShown)
        m_pRobotControlWidget->show();
}

void MainWindowWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void MainWindowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeRobotPanel();
}

void MainWindowWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_pRobotControlWidget || !m_bRobotPanelShown)
        return;
    // However the state changed (the title bar, the desktop), a minimised window takes its
    // panel out of sight and any other state brings it back in its place.
    if (windowState().testFlag(Qt::WindowMinimized)) {
        m_pRobotControlWidget->hide();
    } else if (isVisible()) {
        placeRobotPanel();
        m_pRobotControlWidget->show();
    }
}

bool MainWindowWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The tab area moves and resizes with the window's layout.
    if (ui && watched == ui->tabWidget && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeRobotPanel();
    return QWidget::eventFilter(watched, event);
}

// --- the title bar's buttons ----------------------------------------------------------------

void MainWindowWidget::onClickTab(int nID)
{
    ui->tabWidget->setCurrentIndex(nID);
}

void MainWindowWidget::onClose()
{
    // The panel goes with the window (closeEvent), not before the save prompt: a cancelled
    // close keeps both.
    close();
}

void MainWindowWidget::onMin()
{
    if (m_pRobotControlWidget)
        m_pRobotControlWidget->hide();
    showMinimized();
}

void MainWindowWidget::onMax()
{
    setWindowState(Qt::WindowMaximized);
}

void MainWindowWidget::onRestore()
{
    setWindowState(Qt::WindowNoState);
    restoreGeometry(m_geometry);
    // Qt puts a restored window a title bar's height below the top, which this window does
    // not have, and keeps a size the screen may no longer have (a smaller screen, a larger
    // panel): the window comes back inside the screen's available area.
    if (QScreen* shownOn = screen())
        setGeometry(MainWindowFrame::insideArea(geometry(), shownOn->availableGeometry()));
}

void MainWindowWidget::slotOnDoubleClicked()
{
    // The title bar toggles its maximise button and answers with its own SigRestore or
    // SigMax, which come back to onRestore or onMax.
    if (windowState().testFlag(Qt::WindowMaximized))
        emit SigRestore();
    else
        emit SigMax();
}

void MainWindowWidget::slotAbout()
{
    // A new one for each request; it stays a child of the window.
    auto* about = new DialogAbout(this);
    about->show();
}
