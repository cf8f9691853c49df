/*
 * Puts the figure and the servo controls on one shared pose state and keeps them in step with it.
 * refresh repaints the figure and resyncs the controls, and the 30 ms timer runs only while the
 * state reports a move, so an idle view does no periodic work.
 */
#include "VEXRobot3DContainerWidget.h"

#include "RobotPoseState.h"
#include "VEXRobot3DControlWidget.h"
#include "VEXRobot3DViewWidget.h"

#include <QVBoxLayout>

namespace {
const int kFrameIntervalMs = 30; // ~33 repaints a second while a move runs
}

VEXRobot3DContainerWidget::VEXRobot3DContainerWidget(std::shared_ptr<CRobotPoseState> state, QWidget* parent)
    : QWidget(parent), m_state(std::move(state))
{
    setObjectName(QStringLiteral("robot3DViewContainer"));
    m_view = new VEXRobot3DViewWidget(m_state, this);
    m_ctrl = new VEXRobot3DControlWidget(m_state, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_ctrl, 2);

    m_animationTimer.setInterval(kFrameIntervalMs);
    connect(&m_animationTimer, &QTimer::timeout, this, &VEXRobot3DContainerWidget::refresh);
    // A hand edit takes effect at once with no move, so this single refresh draws it and leaves
    // the timer stopped.
    connect(m_ctrl, &VEXRobot3DControlWidget::poseEditedByHand, this, &VEXRobot3DContainerWidget::refresh);
}

void VEXRobot3DContainerWidget::refresh()
{
    m_view->update();
    m_ctrl->syncFromState();
    // One more tick after the move ends draws its final pose.
    if (m_state->isMoving()) {
        if (!m_animationTimer.isActive())
            m_animationTimer.start();
    } else {
        m_animationTimer.stop();
    }
}
