#pragma once
// The servo controls under the robot figure: one slider and spin box per servo to set up
// a pose by hand (only while interaction is enabled), a reset button, and the state of the
// robot link as the main window reports it.
#include <QVector>
#include <QWidget>
#include <memory>

class CRobotPoseState;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class VEXRobot3DControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VEXRobot3DControlWidget(std::shared_ptr<CRobotPoseState> state, QWidget* parent = nullptr);

    QSlider* servoSlider(int index) const;
    QSpinBox* servoSpinBox(int index) const;

public slots:
    // Back to the model's initial pose (refused while interaction is disabled).
    void onResetGesture();
    // The robot has been powered off; bUpdateUI asks for the link state to be shown.
    void slotOnRobotPowerOff(bool bUpdateUI);
    // The robot's port opened (non-zero) or closed.
    void OnPortOpenChanged(int bOpen);
    // Brings the controls in line with the shown pose and the interaction state.
    void syncFromState();

signals:
    // This stand-in has no robot link of its own, so it never reports a port change; the
    // signal exists for the main window's port-state relay.
    void PortOpenChanged(int bOpen);
    // A hand edit changed the shown pose.
    void poseEditedByHand();

private:
    void onServoEdited(int index, int angle);

    std::shared_ptr<CRobotPoseState> m_state;
    QVector<QSlider*> m_sliders;
    QVector<QSpinBox*> m_spinBoxes;
    QPushButton* m_resetButton = nullptr;
    QLabel* m_linkLabel = nullptr;
};
