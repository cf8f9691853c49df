// libFuzzer target: ".tpl" template files through the validator, and an accepted payload
// through the group reader that takes a dropped template. Whatever is accepted builds back
// into the same file.
#include "ActionBlockGroupManager.h"
#include "TemplateFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int>::max()))
        return 0;
    // An exact copy, so that a read past the file's bytes is seen.
    std::unique_ptr<char[]> file(new char[size ? size : 1]);
    if (size)
        std::memcpy(file.get(), data, size);
    QByteArray payload;
    if (CTemplateFile::parse(size ? file.get() : nullptr, int(size), payload) != CTemplateFile::Ok)
        return 0;

    CActionBlockGroupManager group;
    group.SetData(payload.constData(), payload.size());

    const QByteArray rebuilt = CTemplateFile::build(payload.constData(), payload.size());
    QByteArray again;
    if (CTemplateFile::parse(rebuilt.constData(), rebuilt.size(), again) != CTemplateFile::Ok || again != payload)
        std::abort();
    return 0;
}
