/*
 * Converts between pose buffers and (id, angle) pairs. parse checks the length field against the
 * byte count it was given before reading any pair, and build writes the same layout, so a built
 * buffer parses back to its pairs.
 */
#include "RobotPoseBuffer.h"

#include <QtEndian>
#include <cstring>

namespace {
const int kHeadSize = 4;
const int kPairSize = 8;

qint32 readInt32(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}

void writeInt32(char* p, qint32 value)
{
    qToLittleEndian<qint32>(value, p);
}
} // namespace

bool CRobotPoseBuffer::parse(const char* data, int len, RobotPosePairs* pairs)
{
    if (pairs)
        pairs->clear();
    if (!data || len < kHeadSize)
        return false;
    // The length field decides how much is read, but it may never reach past the bytes
    // actually given.
    const qint32 total = readInt32(data);
    if (total < kHeadSize || total > len)
        return false;
    // A null pairs only validates the header.
    if (!pairs)
        return true;
    // E.g. a length field of 23 gives (23 - 4) / 8 = 2 pairs and skips 3 bytes; a field of 4 gives
    // zero pairs and still returns true.
    const int count = (total - kHeadSize) / kPairSize;
    pairs->reserve(count);
    for (int k = 0; k < count; ++k) {
        const char* p = data + kHeadSize + kPairSize * k;
        pairs->append(qMakePair(int(readInt32(p)), int(readInt32(p + 4))));
    }
    return true;
}

char* CRobotPoseBuffer::build(const QVector<int>& ids, const QVector<int>& angles, int* len)
{
    // Unequal lists are cut to the shorter: 3 ids with 2 angles give 2 pairs and a total of 20.
    const int count = qMin(ids.size(), angles.size());
    const int total = kHeadSize + kPairSize * count;
    char* data = new char[size_t(total)];
    writeInt32(data, total);
    for (int k = 0; k < count; ++k) {
        char* p = data + kHeadSize + kPairSize * k;
        writeInt32(p, ids[k]);
        writeInt32(p + 4, angles[k]);
    }
    if (len)
        *len = total;
    return data;
}
