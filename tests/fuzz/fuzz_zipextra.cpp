// libFuzzer target: the walker of a zip entry's extra data, which finds the Unicode Path
// name of an entry of a downloaded package, and the check of the name it finds.
#include "ZipEntryName.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray extra = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QByteArray name;
    if (findUnicodePathName(extra, name)) {
        // The name never reaches past the input nor holds a zero byte.
        if (name.size() > extra.size() || name.contains('\0'))
            __builtin_trap();
        const QString text = QString::fromUtf8(name);
        if (isSafeZipEntryName(text) && (text.contains(QLatin1Char('/')) || text == QLatin1String("..")))
            __builtin_trap();
    }
    return 0;
}
