#pragma once
// One servo's angle change as the robot view reports it across threads. Registered once at
// start-up under the name "TypeAngleChanged", so that it can travel in queued signals.
#include <QMetaType>

struct TypeAngleChanged
{
    int nMotorID = 0; // servo id of the robot model
    int nAngle = 0;   // new angle in degrees
    int nTimeMs = 0;  // time of the move; 0 for at once
};

Q_DECLARE_METATYPE(TypeAngleChanged)
