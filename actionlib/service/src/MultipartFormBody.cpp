/*
 * Builds a multipart/form-data body from a map of field names to byte values without joining them
 * into one array. MultipartBodyDevice records the body as a list of segments, each a slice of an
 * implicitly shared QByteArray placed at a running start offset. readData copies out of whichever
 * segments cover the read position. The "file" field's value is a record holding a name and data,
 * each behind a length; the part then carries that filename and only the data slice. build reads a
 * whole device into one array.
 */
#include "MultipartFormBody.h"

#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace MultipartFormBody {

const char* const FILE_FIELD = "file";

namespace {

qint32 readInt32(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

} // namespace

QByteArray newBoundary()
{
    // The boundary is 27 dashes followed by the UUID's text form, so each call gives a fresh
    // boundary.
    return QByteArray(27, '-') + QUuid::createUuid().toString().toLatin1();
}

QByteArray contentType(const QByteArray& boundary)
{
    return QByteArrayLiteral("multipart/form-data;boundary=") + boundary;
}

// The record layout is an int32 little-endian name length n at 0, the UTF-8 name at 4, an int32
// data length at 4+n and the data at 8+n. For example, a 3-byte name with 5 data bytes needs at
// least 16 bytes and gives dataOffset 11 and dataLength 5. Bytes past the data are allowed.
bool readFileRecord(const QByteArray& record, QString& fileName, int& dataOffset, int& dataLength)
{
    // Lengths are checked in 64 bits, so that no sum of two int32 values can wrap.
    const qint64 size = record.size();
    // Fewer than 8 bytes cannot hold both length fields, even with an empty name.
    if (size < 8)
        return false;
    const qint64 nameLength = readInt32(record, 0);
    // Requiring 8+n ≤ size ensures the second length field at 4+n fits wholly inside the record.
    if (nameLength < 0 || 8 + nameLength > size)
        return false;
    const qint64 length = readInt32(record, 4 + nameLength);
    if (length < 0 || 8 + nameLength + length > size)
        return false;
    fileName = QString::fromUtf8(record.constData() + 4, int(nameLength));
    // Both casts fit in an int, since each value is at most the record's size.
    dataOffset = int(8 + nameLength);
    dataLength = int(length);
    return true;
}

QByteArray build(const MapStringDataType& fields, const QByteArray& boundary, QStringList* leftOut)
{
    MultipartBodyDevice device(fields, boundary);
    if (leftOut)
        *leftOut += device.leftOut();
    // A byte array holds a little under 2 GiB.
    if (device.size() > std::numeric_limits<int>::max() - 64)
        return QByteArray();
    return device.readAll();
}

} // namespace MultipartFormBody

MultipartBodyDevice::MultipartBodyDevice(const MapStringDataType& fields, const QByteArray& boundary,
                                         QObject* parent)
    : QIODevice(parent)
{
    const QByteArray crlf = QByteArrayLiteral("\r\n");
    const QByteArray delimiter = "--" + boundary;
    const QByteArray middle = crlf + delimiter + crlf;
    const QByteArray partHeadEnd = QByteArrayLiteral("\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n");

    // The boundary texts and part headers gather in pending so that each run between two values
    // becomes one segment. The first part is preceded by "--boundary" CRLF only, and each later
    // part by CRLF "--boundary" CRLF.
    QByteArray pending = delimiter + crlf; // texts of the body's own, joined until a value follows
    bool first = true;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QByteArray& value = it.value();
        qint64 offset = 0;
        qint64 length = value.size();
        QByteArray head = "Content-Disposition:form-data;name=\"" + it.key().toLatin1();
        if (it.key() == QLatin1String(MultipartFormBody::FILE_FIELD)) {
            QString fileName;
            int dataOffset = 0;
            int dataLength = 0;
            // A file field whose record fails to read is skipped and named in leftOut. `first` is
            // left unchanged, so the separators stay correct.
            if (!MultipartFormBody::readFileRecord(value, fileName, dataOffset, dataLength)) {
                m_leftOut << it.key();
                continue;
            }
            // toLatin1 turns characters outside Latin-1 in the name into '?'.
            head += "\";filename=\"" + fileName.toLatin1();
            offset = dataOffset;
            length = dataLength;
        }
        if (!first)
            pending += middle;
        first = false;
        pending += head + partHeadEnd;
        append(pending, 0, pending.size());
        pending.clear();
        append(value, offset, length);
    }
    pending += crlf + delimiter + "--" + crlf;
    append(pending, 0, pending.size());
    // Unbuffered: QIODevice would otherwise copy every piece once more.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void MultipartBodyDevice::append(const QByteArray& bytes, qint64 offset, qint64 length)
{
    // Empty pieces add no segment, so every segment's start is strictly above the previous one's,
    // which the binary search in readData relies on.
    if (length <= 0)
        return;
    Segment segment;
    segment.bytes = bytes;
    segment.offset = offset;
    segment.length = length;
    segment.start = m_size;
    m_segments.push_back(segment);
    m_size += length;
}

qint64 MultipartBodyDevice::readData(char* data, qint64 maxSize)
{
    qint64 at = pos();
    if (at >= m_size)
        return 0;
    // The last segment that begins at or before the position.
    auto segment = std::upper_bound(m_segments.begin(), m_segments.end(), at,
                                    [](qint64 value, const Segment& s) { return value < s.start; });
    --segment;
    qint64 copied = 0;
    while (copied < maxSize && segment != m_segments.end()) {
        const qint64 inSegment = at - segment->start;
        // Only the first segment is read mid-way; each later one is entered at its start, where
        // inSegment is 0.
        const qint64 n = std::min(maxSize - copied, segment->length - inSegment);
        std::memcpy(data + copied, segment->bytes.constData() + segment->offset + inSegment, size_t(n));
        copied += n;
        at += n;
        ++segment;
    }
    return copied;
}
