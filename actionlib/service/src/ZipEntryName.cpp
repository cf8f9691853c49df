#include "ZipEntryName.h"

namespace {

quint16 readLe16(const char* p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

} // namespace

bool findUnicodePathName(const QByteArray& extra, QByteArray& utf8Name)
{
    const int headerSize = 4;
    const int prefixSize = 5; // version byte + CRC-32 of the stored name
    int pos = 0;
    while (extra.size() - pos >= headerSize) {
        const quint16 id = readLe16(extra.constData() + pos);
        const int size = readLe16(extra.constData() + pos + 2);
        const int dataStart = pos + headerSize;
        if (size > extra.size() - dataStart)
            return false;
        if (id == ZIP_UNICODE_PATH_FIELD_ID) {
            // A record too short for its prefix names nothing usable: an empty name, which
            // the caller refuses rather than falling back to the legacy name.
            QByteArray name = size > prefixSize ? extra.mid(dataStart + prefixSize, size - prefixSize) : QByteArray();
            const int zero = name.indexOf('\0');
            if (zero >= 0)
                name.truncate(zero);
            utf8Name = name;
            return true;
        }
        pos = dataStart + size;
    }
    return false;
}

bool isSafeZipEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    // "C:name" is relative to a drive's current folder on Windows.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].unicode() < 0x80 && name[0].isLetter())
        return false;
    return true;
}
