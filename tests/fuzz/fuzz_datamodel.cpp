// libFuzzer target: a layer payload of the project data through the frame and group data
// model. Whatever it accepts, it writes; what it writes it reads back and writes again
// unchanged (times held to their range included).
#include "ActionBlockDataManager.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

QByteArray written(const CActionBlockDataManager& model)
{
    char* bytes = nullptr;
    int length = 0;
    model.GetData(&bytes, length);
    QByteArray out(bytes, length);
    delete[] bytes;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int>::max()))
        return 0;
    std::unique_ptr<char[]> payload(new char[size ? size : 1]);
    if (size)
        std::memcpy(payload.get(), data, size);
    CActionBlockDataManager model;
    if (!model.SetData(size ? payload.get() : nullptr, int(size)))
        return 0;
    const QByteArray first = written(model);

    std::unique_ptr<char[]> exact(new char[first.size() ? size_t(first.size()) : 1]);
    std::memcpy(exact.get(), first.constData(), size_t(first.size()));
    CActionBlockDataManager again;
    if (!again.SetData(exact.get(), first.size()) || written(again) != first)
        std::abort();
    return 0;
}
