/*
 * Lays out a label, slider and spin box for each servo in model order in a scrolling grid, with
 * the link label and the reset button below. A change to any slider or spin box goes to the shared
 * state as a hand edit. syncFromState then writes the state's rounded angles back into both
 * controls with their signals blocked. The link label shows only what the power-off and port slots
 * report.
 */
#include "VEXRobot3DControlWidget.h"

#include "NelvotronLog.h"
#include "RobotPoseState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

VEXRobot3DControlWidget::VEXRobot3DControlWidget(std::shared_ptr<CRobotPoseState> state, QWidget* parent)
    : QWidget(parent), m_state(std::move(state))
{
    setObjectName(QStringLiteral("robotServoControls"));

    auto* servoPanel = new QWidget;
    auto* grid = new QGridLayout(servoPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    const QVector<int>& ids = m_state->motorIds();
    // i is the position in model order, which setAngleByHand takes; the label shows the motor id
    // instead.
    for (int i = 0; i < ids.size(); ++i) {
        auto* label = new QLabel(tr("Servo %1").arg(ids[i]));
        auto* slider = new QSlider(Qt::Horizontal);
        // Both controls use 0..180, the range the state clamps to, so an accepted edit reads back
        // unchanged.
        slider->setRange(0, 180);
        slider->setObjectName(QStringLiteral("sliderServo%1").arg(i));
        auto* spin = new QSpinBox;
        spin->setRange(0, 180);
        spin->setSuffix(QStringLiteral("°"));
        spin->setObjectName(QStringLiteral("spinServo%1").arg(i));
        grid->addWidget(label, i, 0);
        grid->addWidget(slider, i, 1);
        grid->addWidget(spin, i, 2);
        // Slider and spin box of a servo both lead to onServoEdited, and the sync that follows
        // copies the value into the other control.
        connect(slider, &QSlider::valueChanged, this, [this, i](int value) { onServoEdited(i, value); });
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, i](int value) { onServoEdited(i, value); });
        m_sliders.append(slider);
        m_spinBoxes.append(spin);
    }
    grid->setColumnStretch(1, 1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(servoPanel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    m_resetButton = new QPushButton(tr("Reset"));
    m_resetButton->setObjectName(QStringLiteral("pbResetPose"));
    connect(m_resetButton, &QPushButton::clicked, this, &VEXRobot3DControlWidget::onResetGesture);
    m_linkLabel = new QLabel(tr("No robot connected"));
    m_linkLabel->setObjectName(QStringLiteral("labelRobotLink"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_linkLabel, 1);
    bottom->addWidget(m_resetButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);

    syncFromState();
}

QSlider* VEXRobot3DControlWidget::servoSlider(int index) const
{
    return index >= 0 && index < m_sliders.size() ? m_sliders[index] : nullptr;
}

QSpinBox* VEXRobot3DControlWidget::servoSpinBox(int index) const
{
    return index >= 0 && index < m_spinBoxes.size() ? m_spinBoxes[index] : nullptr;
}

void VEXRobot3DControlWidget::onServoEdited(int index, int angle)
{
    // The state has the last word: an edit that races with the start of a playback is
    // refused there, and the controls snap back to the shown pose.
    if (m_state->setAngleByHand(index, angle))
        emit poseEditedByHand();
    syncFromState();
}

void VEXRobot3DControlWidget::onResetGesture()
{
    // A reset is refused like a servo edit while interaction is disabled; syncFromState also
    // disables the button then.
    if (m_state->resetByHand())
        emit poseEditedByHand();
    syncFromState();
}

void VEXRobot3DControlWidget::slotOnRobotPowerOff(bool bUpdateUI)
{
    NelvotronLog::getInstance()->printInfo(QStringLiteral("robot view: robot powered off"));
    // The log line is written whether or not the label changes.
    if (bUpdateUI)
        m_linkLabel->setText(tr("Robot powered off"));
}

void VEXRobot3DControlWidget::OnPortOpenChanged(int bOpen)
{
    m_linkLabel->setText(bOpen ? tr("Robot connected") : tr("No robot connected"));
}

void VEXRobot3DControlWidget::syncFromState()
{
    const QVector<int> angles = m_state->currentAngles();
    const bool editable = m_state->interactionEnabled();
    // The loop stops at the shorter of the control list and the angle list.
    for (int i = 0; i < m_sliders.size() && i < angles.size(); ++i) {
        // Without blocking, setValue would re-enter onServoEdited and turn every sync into a hand
        // edit that settles any running move.
        const QSignalBlocker blockSlider(m_sliders[i]);
        const QSignalBlocker blockSpin(m_spinBoxes[i]);
        m_sliders[i]->setValue(angles[i]);
        m_spinBoxes[i]->setValue(angles[i]);
        // Disabled controls still track the pose, so a playback stays visible in them.
        m_sliders[i]->setEnabled(editable);
        m_spinBoxes[i]->setEnabled(editable);
    }
    m_resetButton->setEnabled(editable);
}
