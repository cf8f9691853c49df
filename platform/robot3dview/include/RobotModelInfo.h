#pragma once
// The servos the view shows: their ids and initial angles, in model order.
#include <QString>
#include <QVector>

struct CRobotModelInfo
{
    QVector<int> motorIds;
    QVector<int> initAngles; // clamped to 0..180, one per motor id

    // Reads a robot model description; a missing, unreadable or motor-less file gives the
    // default humanoid, so the view always has servos to show.
    static CRobotModelInfo load(const QString& path);
    // 16 servos with ids 1..16 at 90 degrees.
    static CRobotModelInfo defaultHumanoid();
};
