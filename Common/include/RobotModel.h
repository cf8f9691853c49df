#pragma once
// The robot model description "Nelvix.xml": the robot's servos as Motor elements, each
// with an ID and an InitAngle. The editor takes the number of servos from it.

#include <QString>
#include <vector>

class QDomElement;

// One servo. Records are created with new and owned by the vector that receives them.
struct __stMotorInfo
{
    int nID = 0;    // motor id
    int nAngle = 0; // initial angle in degrees
};

// Appends one record per Motor element of the file at path; nothing for a file that does
// not open or does not parse.
void ReadModelXml(const QString& path, std::vector<__stMotorInfo*>& motors);
// Appends one record per Motor element below element (element itself is not counted),
// in document order.
void ReadModelXml(const QDomElement& element, std::vector<__stMotorInfo*>& motors);

// Number of servos in the local robot folder's "Nelvix.xml", read anew at every call;
// 0 when the file is missing or unreadable.
int getMotorCount();
