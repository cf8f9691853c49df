// libFuzzer target: the multipart body of an upload whose "file" value is arbitrary bytes.
// The first byte picks how many text fields go with it; a record the reader accepts must
// lie inside the value and reach the body whole, and any other value must be left out.
#include "MultipartFormBody.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int textFields = data[0] % 4;
    const QByteArray record(reinterpret_cast<const char*>(data + 1), int(size - 1));

    QString fileName;
    int offset = -1;
    int length = -1;
    const bool wellFormed = MultipartFormBody::readFileRecord(record, fileName, offset, length);
    if (wellFormed && (offset < 8 || length < 0 || qint64(offset) + length > record.size()))
        std::abort();

    MapStringDataType fields{{QStringLiteral("file"), record}};
    for (int i = 0; i < textFields; ++i)
        fields.insert(QStringLiteral("field%1").arg(i), record.left(i * 3));
    const QByteArray boundary = MultipartFormBody::newBoundary();
    QStringList leftOut;
    const QByteArray body = MultipartFormBody::build(fields, boundary, &leftOut);

    const QByteArray start = "--" + boundary + "\r\n";
    const QByteArray end = "\r\n--" + boundary + "--\r\n";
    if (!body.startsWith(start) || !body.endsWith(end))
        std::abort();
    if (wellFormed == leftOut.contains(QStringLiteral("file")))
        std::abort();
    if (wellFormed && !body.contains(record.mid(offset, length)))
        std::abort();
    return 0;
}
