/*
 * Packs motion frame records into one byte blob and reads them back as CActionBlockData objects.
 * The layout is a little-endian int32 record count followed, for each record, by an int32 length
 * and that many bytes. Writer builds the blob one record at a time, and decode walks it in the
 * same order. Example: one 10-byte record gives 4 + 4 + 10 = 18 bytes with a count of 1.
 */
#include "MotionFrameClipboard.h"

#include "ActionBlockData.h"

#include <QtEndian>

namespace {

QByteArray int32Bytes(int value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

int readInt32(const QByteArray& data, int offset)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(data.constData()) + offset);
}

} // namespace

// The first four bytes are held for the record count, which only bytes() fills in.
CMotionFrameClipboard::Writer::Writer() : m_bytes(4, '\0')
{
}

void CMotionFrameClipboard::Writer::append(const char* record, int length)
{
    // Null or empty records are skipped and do not raise the count.
    if (!record || length <= 0)
        return;
    m_bytes += int32Bytes(length);
    m_bytes.append(record, length);
    ++m_count;
}

QByteArray CMotionFrameClipboard::Writer::bytes() const
{
    QByteArray out = m_bytes;
    // The count is patched into a copy, so more records can still be appended afterwards.
    qToLittleEndian<qint32>(m_count, reinterpret_cast<uchar*>(out.data()));
    return out;
}

bool CMotionFrameClipboard::decode(const QByteArray& data,
                                   std::vector<std::unique_ptr<CActionBlockData>>& frames)
{
    frames.clear();
    if (data.size() < 4)
        return false;
    const int announced = readInt32(data, 0);
    int offset = 4;
    // A cut-off tail or an impossible length stops the walk but keeps the frames read so far. Only
    // a record that SetData rejects fails the whole decode. A negative count reads nothing and
    // returns true.
    for (int i = 0; i < announced; ++i) {
        if (data.size() - offset < 4)
            break;
        const int length = readInt32(data, offset);
        if (length < 0 || length > data.size() - offset - 4)
            break;
        auto frame = std::make_unique<CActionBlockData>();
        if (!frame->SetData(data.constData() + offset + 4, length)) {
            frames.clear();
            return false;
        }
        frames.push_back(std::move(frame));
        offset += 4 + length;
    }
    return true;
}
