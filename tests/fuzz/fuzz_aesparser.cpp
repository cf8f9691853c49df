// libFuzzer target: project data through the reader, the upgrade and the robot-file export.
#include "AesParser.h"
#include "TabConvertor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int>::max()))
        return 0;
    const int len = int(size);
    // Each reader gets its own exact copy: parsing rewrites old data in place.
    auto copy = [&]() {
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[size ? size : 1]);
        if (size)
            std::memcpy(buffer.get(), data, size);
        return buffer;
    };

    {
        auto buffer = copy();
        CAesParser().GetAesFormat(buffer.get(), len);
        _MYTABDATA tab;
        CAesParser().ParseHeader(buffer.get(), len, &tab);
    }
    {
        auto buffer = copy();
        CAesParser().UpgradeAesFormat(buffer.get(), len);
    }
    {
        auto buffer = copy();
        CTabConvertor convertor;
        char* out = nullptr;
        int outLen = 0;
        convertor.CreateHtsDataFromAes(reinterpret_cast<char*>(buffer.get()), size, out, outLen);
        delete[] out;
    }
    return 0;
}
