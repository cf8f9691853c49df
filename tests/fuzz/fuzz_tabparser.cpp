// libFuzzer target: ".tab" scripts through the reader and the flattening of calls, then
// into project data and a robot file.
#include "TabConvertor.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path: one scratch file is rewritten for every input.
    static QTemporaryFile* script = [] {
        auto* file = new QTemporaryFile;
        file->open();
        file->close();
        return file;
    }();
    {
        QFile file(script->fileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    {
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        if (convertor.CreateAesData(script->fileName(), out, len))
            delete[] out;
    }
    {
        CTabConvertor convertor;
        char* out = nullptr;
        int len = 0;
        convertor.CreateHtsDataFromTab(script->fileName(), out, len);
        delete[] out;
    }
    return 0;
}
