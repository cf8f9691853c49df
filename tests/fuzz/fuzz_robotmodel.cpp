// libFuzzer target: the robot model description read from a file (any depth of nesting,
// any malformation), then counted as the editor counts it.
#include "RobotModel.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path: one scratch file is rewritten for every input, and removed
    // when the run ends.
    static QTemporaryFile model;
    if (model.fileName().isEmpty()) {
        model.open();
        model.close();
    }
    {
        QFile file(model.fileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    std::vector<__stMotorInfo*> motors;
    ReadModelXml(model.fileName(), motors);
    for (__stMotorInfo* motor : motors)
        delete motor;
    return 0;
}
