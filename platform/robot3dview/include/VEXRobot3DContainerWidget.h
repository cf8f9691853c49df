#pragma once
// The view's outer widget: the robot figure above the servo controls. While a move is on
// its way a timer repaints both, so the figure visibly follows the interpolated pose.
#include <QTimer>
#include <QWidget>
#include <memory>

class CRobotPoseState;
class VEXRobot3DControlWidget;
class VEXRobot3DViewWidget;

class VEXRobot3DContainerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VEXRobot3DContainerWidget(std::shared_ptr<CRobotPoseState> state, QWidget* parent = nullptr);

    VEXRobot3DControlWidget* GetCtrlWidget() const { return m_ctrl; }
    VEXRobot3DViewWidget* GetViewWidget() const { return m_view; }

public slots:
    // Repaints the figure, syncs the controls, and keeps ticking while a move runs.
    void refresh();

private:
    std::shared_ptr<CRobotPoseState> m_state;
    VEXRobot3DViewWidget* m_view = nullptr;
    VEXRobot3DControlWidget* m_ctrl = nullptr;
    QTimer m_animationTimer;
};
