// libFuzzer target: ".hts" robot files through the total-time reader and the reader of the
// second layout, and both writers fed with values taken from the bytes (what the second
// writer accepts must read back).
#include "HtsParser.h"
#include "TabConvertor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    if (size)
        std::memcpy(buffer.get(), data, size);
    int seconds = 0;
    CHtsParser::getActTotalTime(buffer.get(), (long long)size, seconds);
    {
        CTabConvertor reader;
        HTSFILEHEAD_NEWVERSION head;
        QString name;
        _MYTABDATA read;
        reader.ReadHtsDataNewVersion(buffer.get(), int(size), head, name, read);
    }

    // Every 8 bytes make a frame: run and all time in ms, then angles.
    _MYTABDATA tab;
    auto* group = new _MYGROUPDATA;
    tab.m_grouplist.push_back(group);
    for (size_t at = 0; at + 8 <= size; at += 8) {
        auto* frame = new _MYACTIONDATA;
        int32_t run, all;
        std::memcpy(&run, data + at, 4);
        std::memcpy(&all, data + at + 4, 4);
        frame->m_fRunTime = float(run);
        frame->m_fAllTime = float(all);
        for (int k = 0; k < int(data[at]) % 24; ++k) {
            auto* motor = new __stMotorInfo;
            motor->nID = k + 1;
            motor->nAngle = int(data[(at + size_t(k)) % size]) * 3 - 200;
            frame->m_motorlist.push_back(motor);
        }
        group->m_actionlist.push_back(frame);
    }
    CTabConvertor convertor;
    char* out = nullptr;
    int len = 0;
    if (convertor.CreateHtsData(&tab, out, len) && len >= 33)
        CHtsParser::getActTotalTime(out, len, seconds);
    delete[] out;

    out = nullptr;
    if (convertor.CreateHtsDataNewVersion(&tab, int(size), -1, QStringLiteral("fuzz"), out, len)) {
        std::unique_ptr<char[]> file(new char[size_t(len)]);
        std::memcpy(file.get(), out, size_t(len));
        std::free(out);
        HTSFILEHEAD_NEWVERSION head;
        QString name;
        _MYTABDATA read;
        if (!convertor.ReadHtsDataNewVersion(file.get(), len, head, name, read))
            std::abort();
    }
    return 0;
}
