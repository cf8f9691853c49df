#pragma once
// The servos the view shows: their ids and initial angles, in model order.
#include <QString>
#include <QVector>

struct CRobotModelInfo
{
    QVector<int> motorIds;
    QVector<int> initAngles; // clamped to 0..180, one per motor id

    // Reads a robot model description; a missing, unreadable or motor-less file gives no
    // servos, as it does for the editor's frame table (getMotorCount): the view and the
    // table always agree on the servos a pose holds.
    static CRobotModelInfo load(const QString& path);
};
