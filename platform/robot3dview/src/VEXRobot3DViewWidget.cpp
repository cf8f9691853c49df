#include "VEXRobot3DViewWidget.h"

#include "RobotPoseState.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>

namespace {

// One rigid link of the figure, drawn along the +x axis of its own frame. A link hangs at
// an anchor point in its parent's frame (the pelvis frame for parent -1) and turns by
// (servo angle - its initial angle) degrees, mirrored on the left side so both sides move
// alike.
struct Bone
{
    int parent;
    QPointF anchor;
    double restDeg;
    double length;
    double width;
    int servo; // index of the servo in model order
    int sign;
};

enum BoneId {
    Torso, Head,
    RUpperArm, RForearm, RHand,
    LUpperArm, LForearm, LHand,
    RHip, RThigh, RShin, RFoot,
    LHip, LThigh, LShin, LFoot,
    BoneCount
};

// Servo order of the 16-servo humanoid: right arm 1-3 (shoulder, elbow, wrist), left arm
// 4-6, right leg 7-10 (hip, thigh, knee, ankle), left leg 11-14, waist 15, head 16.
// Units are figure units; y grows downwards; the pelvis is the origin.
const std::array<Bone, BoneCount> kBones = {{
    {-1, {0, -6}, -90, 72, 46, 14, 1},        // torso, turned by the waist
    {Torso, {76, 0}, 0, 8, 10, 15, 1},         // neck; the head is drawn at its end
    {Torso, {66, -29}, 190, 34, 12, 0, 1},     // right upper arm
    {RUpperArm, {34, 0}, 0, 30, 10, 1, 1},
    {RForearm, {30, 0}, 0, 10, 12, 2, 1},
    {Torso, {66, 29}, 170, 34, 12, 3, -1},     // left upper arm
    {LUpperArm, {34, 0}, 0, 30, 10, 4, -1},
    {LForearm, {30, 0}, 0, 10, 12, 5, -1},
    {-1, {-10, 9}, 135, 12, 16, 6, 1},         // right hip, slanting outwards
    {RHip, {12, 0}, -45, 38, 15, 7, 1},
    {RThigh, {38, 0}, 0, 36, 13, 8, 1},
    {RShin, {36, 0}, 90, 18, 8, 9, 1},         // right foot, pointing outwards
    {-1, {10, 9}, 45, 12, 16, 10, -1},         // left hip
    {LHip, {12, 0}, 45, 38, 15, 11, -1},
    {LThigh, {38, 0}, 0, 36, 13, 12, -1},
    {LShin, {36, 0}, -90, 18, 8, 13, -1},
}};

// Legs and pelvis behind the torso, arms and head in front of it.
const std::array<int, BoneCount> kDrawOrder = {
    RHip, RThigh, RShin, RFoot, LHip, LThigh, LShin, LFoot,
    Torso, Head, RUpperArm, RForearm, RHand, LUpperArm, LForearm, LHand,
};

const QRectF kFigureBounds(-115, -165, 230, 275);
const double kHeadRadius = 17;
const int kReadoutColumns = 4;

const QColor kBackground(38, 43, 51);
const QColor kBody(176, 190, 207);
const QColor kBodyOutline(92, 104, 120);
const QColor kJoint(242, 153, 48);
const QColor kText(225, 230, 236);
const QColor kPlaying(64, 170, 110);

// A servo at its initial angle (the robot's standing pose of its model description) holds
// its link at the rest direction; other angles turn it by the difference.
double boneTurn(const Bone& bone, const QVector<int>& angles, const QVector<int>& initial)
{
    const int neutral = bone.servo < initial.size() ? qBound(0, initial[bone.servo], 180) : 90;
    const int angle = bone.servo < angles.size() ? qBound(0, angles[bone.servo], 180) : neutral;
    return bone.restDeg + bone.sign * (angle - neutral);
}

} // namespace

VEXRobot3DViewWidget::VEXRobot3DViewWidget(std::shared_ptr<CRobotPoseState> state, QWidget* parent)
    : QWidget(parent), m_state(std::move(state))
{
    setObjectName(QStringLiteral("robotFigureView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize VEXRobot3DViewWidget::sizeHint() const
{
    return QSize(320, 460);
}

QSize VEXRobot3DViewWidget::minimumSizeHint() const
{
    return QSize(160, 240);
}

QRectF VEXRobot3DViewWidget::figureArea() const
{
    const int rows = (m_state->motorCount() + kReadoutColumns - 1) / kReadoutColumns;
    const double lineHeight = fontMetrics().height() + 2;
    const double readoutHeight = qMin(height() / 2.0, rows * lineHeight + 8);
    return QRectF(0, 0, width(), height() - readoutHeight);
}

void VEXRobot3DViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBackground);

    const QVector<int> angles = m_state->currentAngles();
    const double lineHeight = fontMetrics().height() + 2;
    const QRectF figure = figureArea();
    const QRectF readoutArea(0, figure.bottom(), width(), height() - figure.height());

    paintFigure(painter, figure.adjusted(6, 6, -6, -6), angles);
    paintReadout(painter, readoutArea.adjusted(6, 2, -6, -4), angles);

    if (m_state->isPlaying()) {
        const QString text = tr("Playing");
        const QRectF pill(8, 8, fontMetrics().horizontalAdvance(text) + 16, lineHeight + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPlaying);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, text);
    }
}

void VEXRobot3DViewWidget::paintFigure(QPainter& painter, const QRectF& area, const QVector<int>& angles)
{
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const double scale = qMin(area.width() / kFigureBounds.width(), area.height() / kFigureBounds.height());
    QTransform root;
    root.translate(area.center().x(), area.center().y());
    root.scale(scale, scale);
    root.translate(-kFigureBounds.center().x(), -kFigureBounds.center().y());

    // Forward kinematics: parents come before their children in kBones.
    std::array<QTransform, BoneCount> frames;
    for (int i = 0; i < BoneCount; ++i) {
        const Bone& bone = kBones[size_t(i)];
        const QTransform& parentFrame = bone.parent < 0 ? root : frames[size_t(bone.parent)];
        QTransform local;
        local.translate(bone.anchor.x(), bone.anchor.y());
        local.rotate(boneTurn(bone, angles, m_state->initAngles()));
        frames[size_t(i)] = local * parentFrame;
    }

    painter.save();
    painter.setTransform(root);
    painter.setPen(QPen(kBodyOutline, 1.5));
    painter.setBrush(kBody);
    painter.drawRoundedRect(QRectF(-26, -10, 52, 20), 6, 6); // pelvis
    painter.restore();

    for (int i : kDrawOrder) {
        const Bone& bone = kBones[size_t(i)];
        painter.save();
        painter.setTransform(frames[size_t(i)]);
        painter.setPen(QPen(kBodyOutline, 1.5));
        painter.setBrush(kBody);
        const double radius = qMin(bone.width / 2, 8.0);
        painter.drawRoundedRect(QRectF(-2, -bone.width / 2, bone.length + 4, bone.width), radius, radius);
        if (i == Head) {
            const QPointF centre(bone.length + kHeadRadius - 2, 0);
            painter.drawEllipse(centre, kHeadRadius, kHeadRadius);
            // Eyes and mouth make the head's turn readable.
            painter.setBrush(kBackground);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(centre + QPointF(3, -6), 2.6, 2.6);
            painter.drawEllipse(centre + QPointF(3, 6), 2.6, 2.6);
            painter.drawRect(QRectF(centre.x() - 8, -4, 2.5, 8));
        }
        painter.restore();
    }

    // Joints with the id of the servo that turns them, upright whatever the pose.
    QFont labelFont = painter.font();
    labelFont.setPointSizeF(qMax(6.0, labelFont.pointSizeF() * 0.75));
    painter.setFont(labelFont);
    const double jointRadius = qMax(3.0, 5 * scale);
    for (int i = 0; i < BoneCount; ++i) {
        const Bone& bone = kBones[size_t(i)];
        const QPointF joint = frames[size_t(i)].map(QPointF(0, 0));
        painter.setPen(QPen(kBackground, 1));
        painter.setBrush(kJoint);
        painter.drawEllipse(joint, jointRadius, jointRadius);
        if (bone.servo < m_state->motorCount()) {
            painter.setPen(kText);
            const QString label = QString::number(m_state->motorIds()[bone.servo]);
            const double side = bone.sign > 0 ? -1 : 1;
            const QRectF box(joint.x() + (side > 0 ? jointRadius + 1 : -jointRadius - 25), joint.y() - 8, 24, 16);
            painter.drawText(box, (side > 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, label);
        }
    }
}

void VEXRobot3DViewWidget::paintReadout(QPainter& painter, const QRectF& area, const QVector<int>& angles)
{
    if (angles.isEmpty() || area.height() <= 0)
        return;
    const int rows = (angles.size() + kReadoutColumns - 1) / kReadoutColumns;
    const double cellWidth = area.width() / kReadoutColumns;
    const double cellHeight = area.height() / rows;
    const QVector<int>& ids = m_state->motorIds();
    painter.setPen(kText);
    painter.setFont(font());
    for (int i = 0; i < angles.size(); ++i) {
        const QRectF cell(area.left() + (i % kReadoutColumns) * cellWidth,
                          area.top() + (i / kReadoutColumns) * cellHeight, cellWidth, cellHeight);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                         tr("%1: %2°").arg(ids[i]).arg(angles[i]));
    }
}
