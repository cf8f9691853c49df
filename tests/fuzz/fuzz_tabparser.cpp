// libFuzzer target: ".tab" scripts through the reader and the flattening of calls, then
// into project data and robot files of both layouts, with a 16-servo robot model in place
// (the project writer sizes every frame by it).
#include "CConfigs.h"
#include "TabConvertor.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QByteArray xml = "<Robot>";
    for (int id = 1; id <= 16; ++id)
        xml += "<Motor><ID>" + QByteArray::number(id) + "</ID><InitAngle>90</InitAngle></Motor>";
    xml += "</Robot>";
    QFile model(CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml")));
    if (!model.open(QIODevice::WriteOnly | QIODevice::Truncate) || model.write(xml) != xml.size())
        std::abort(); // without the model the writer's pose code is not reached
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path: one scratch file is rewritten for every input, and removed
    // when the run ends.
    static QTemporaryFile script;
    if (script.fileName().isEmpty()) {
        script.open();
        script.close();
    }
    {
        QFile file(script.fileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    {
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        if (convertor.CreateAesData(script.fileName(), out, len))
            delete[] out;
    }
    {
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        convertor.CreateHtsDataFromTab(script.fileName(), out, len);
        delete[] out;
    }
    {
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        convertor.CreateHtsDataFromTab(script.fileName(), 1, 2, QStringLiteral("fuzz"), out, len);
        std::free(out);
    }
    return 0;
}
