#pragma once
// A robot model of servos 1..n, all at 90 degrees, written where the program reads its model
// (the data folder of whatever HOME the benchmark has set).
#include "CConfigs.h"

#include <QByteArray>
#include <QFile>

inline void writeRobotModel(int servos)
{
    QByteArray xml = "<Robot>";
    for (int i = 1; i <= servos; ++i)
        xml += "<Motor><ID>" + QByteArray::number(i) + "</ID><InitAngle>90</InitAngle></Motor>";
    xml += "</Robot>";
    QFile file(CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml")));
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
}
