/*
 * Turns the motor records read from a model description into parallel id and clamped-angle lists,
 * deleting each record once copied.
 */
#include "RobotModelInfo.h"

#include "RobotModel.h"

#include <QtGlobal>

CRobotModelInfo CRobotModelInfo::load(const QString& path)
{
    std::vector<__stMotorInfo*> motors;
    ReadModelXml(path, motors);
    CRobotModelInfo model;
    for (__stMotorInfo* motor : motors) {
        model.motorIds.append(motor->nID);
        model.initAngles.append(qBound(0, motor->nAngle, 180));
        delete motor;
    }
    return model;
}
