#pragma once
// Draws the robot as an articulated front-view figure whose joints turn with the servo
// angles (90 degrees is the rest pose), with a labelled angle readout per servo. It reads
// the shared pose state at every paint, so it always shows the pose of the moment.
#include <QWidget>
#include <memory>

class CRobotPoseState;

class VEXRobot3DViewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VEXRobot3DViewWidget(std::shared_ptr<CRobotPoseState> state, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The part of the widget that shows the figure; the angle readout lies below it.
    QRectF figureArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFigure(QPainter& painter, const QRectF& area, const QVector<int>& angles);
    void paintReadout(QPainter& painter, const QRectF& area, const QVector<int>& angles);

    std::shared_ptr<CRobotPoseState> m_state;
};
