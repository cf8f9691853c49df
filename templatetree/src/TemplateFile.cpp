/*
 * Writes and reads the template file format: a little-endian int32 total length, an int32 tag
 * length, the tag bytes, an int32 payload length, then the payload. build lays this out around a
 * payload. checkHeader tests the fixed header against the real file size, so a caller can refuse a
 * file before reading all of it. parse runs the same check on a whole buffer and then copies the
 * payload out. describe turns each ParseResult into log text, and isValidName screens names before
 * they become file names.
 */
#include "TemplateFile.h"

#include "Util.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

void appendInt32(std::vector<char>& bytes, qint32 value)
{
    char le[4];
    qToLittleEndian<qint32>(value, le);
    AddVectorData(&bytes, le, 4);
}

qint32 int32At(const char* buffer, int offset)
{
    return qFromLittleEndian<qint32>(buffer + offset);
}

} // namespace

QByteArray CTemplateFile::build(const char* data, int len)
{
    if (!data || len < 0)
        len = 0;
    std::vector<char> bytes;
    bytes.reserve(size_t(HeaderBytes) + size_t(len));
    // The total is known only once the body is appended; with the 12-byte tag and a 5-byte payload
    // the file is 4+4+12+4+5 = 29 bytes, and offset 0 later gets 29.
    appendInt32(bytes, 0); // total length, patched once the body is complete
    appendInt32(bytes, TagBytes);
    AddVectorData(&bytes, tag(), TagBytes);
    appendInt32(bytes, len);
    if (len > 0)
        AddVectorData(&bytes, data, len);

    char total[4];
    qToLittleEndian<qint32>(qint32(bytes.size()), total);
    ModifyVertorData(bytes, 0, total, 4);

    QByteArray file(int(bytes.size()), Qt::Uninitialized);
    CopyVertorToPointer(bytes, file.data());
    return file;
}

CTemplateFile::ParseResult CTemplateFile::checkHeader(const char* header, qint64 size)
{
    if (!header || size < HeaderBytes)
        return TooShort;
    if (size > MaxFileBytes)
        return TooLarge;
    // The stored total must equal the byte count exactly, so a truncated read or any trailing
    // bytes are refused here.
    if (int32At(header, 0) != size)
        return LengthMismatch;
    if (int32At(header, 4) != TagBytes)
        return BadTagLength;
    if (std::memcmp(header + 8, tag(), TagBytes) != 0)
        return BadTag;
    const qint32 n = int32At(header, 20);
    // The payload may be shorter than what follows the header; parse copies only n bytes and
    // ignores the rest.
    if (n < 0 || n > size - HeaderBytes)
        return BadPayloadLength;
    return Ok;
}

CTemplateFile::ParseResult CTemplateFile::parse(const char* buffer, int size, QByteArray& payload)
{
    const ParseResult result = checkHeader(buffer, size);
    if (result != Ok)
        return result;
    const qint32 n = int32At(buffer, 20);
    payload = n > 0 ? QByteArray(buffer + HeaderBytes, n) : QByteArray();
    return Ok;
}

QString CTemplateFile::describe(ParseResult result)
{
    switch (result) {
    case Ok: return QStringLiteral("valid");
    case TooShort: return QStringLiteral("shorter than the template header");
    case LengthMismatch: return QStringLiteral("length field differs from the file size");
    case BadTagLength: return QStringLiteral("tag length field is not 12");
    case BadTag: return QStringLiteral("tag is not \"vex-template\"");
    case BadPayloadLength: return QStringLiteral("payload length is negative or past the end");
    case TooLarge: return QStringLiteral("larger than any template");
    }
    return QString();
}

bool CTemplateFile::isValidName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
