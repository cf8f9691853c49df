#pragma once
// Helpers of the action-file tests: the robot model in the private robot folder, buffers
// of exact size (so that AddressSanitizer sees any read past the data) and the records.
#include "ActionRecords.h"
#include "CConfigs.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace ActionTest {

inline QString robotModelPath()
{
    return CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml"));
}

// Writes a "Nelvix.xml" of motors servos (ids 1..motors); 0 removes the file.
inline bool setRobotModel(int motors)
{
    const QString path = robotModelPath();
    QFile::remove(path);
    if (motors <= 0)
        return !QFile::exists(path);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Robot>\n";
    for (int i = 1; i <= motors; ++i)
        xml += "  <Motor><ID>" + QByteArray::number(i) + "</ID><InitAngle>90</InitAngle></Motor>\n";
    xml += "</Robot>\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}

// A heap copy of exactly the bytes given.
struct ExactBuffer
{
    explicit ExactBuffer(const QByteArray& bytes)
        : size(bytes.size()), data(new unsigned char[size_t(bytes.size() > 0 ? bytes.size() : 1)])
    {
        if (size > 0)
            memcpy(data.get(), bytes.constData(), size_t(size));
    }
    unsigned char* get() { return data.get(); }
    char* chars() { return reinterpret_cast<char*>(data.get()); }
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(data.get()), size); }

    int size;
    std::unique_ptr<unsigned char[]> data;
};

inline _MYACTIONDATA* makeFrame(float runMs, float allMs, int motors, int angle = 90)
{
    auto* frame = new _MYACTIONDATA;
    frame->m_fRunTime = runMs;
    frame->m_fAllTime = allMs;
    for (int k = 0; k < motors; ++k) {
        auto* motor = new __stMotorInfo;
        motor->nID = k + 1;
        motor->nAngle = angle;
        frame->m_motorlist.push_back(motor);
    }
    return frame;
}

} // namespace ActionTest
