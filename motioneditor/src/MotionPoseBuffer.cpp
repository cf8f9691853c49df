/*
 * Views a caller's byte buffer in place as a 4-byte little-endian total length followed by 8-byte
 * pairs. The second int32 of each pair is read and written as an angle.
 */
#include "MotionPoseBuffer.h"

#include <QtEndian>

#include <algorithm>

namespace {
constexpr int HeadBytes = 4;
constexpr int PairBytes = 8;
} // namespace

CMotionPoseBuffer::CMotionPoseBuffer(char* data, int length) : m_data(data)
{
    if (!data || length < HeadBytes)
        return;
    const int announced = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(data));
    if (announced < HeadBytes)
        return;
    // The pair count must fit both the announced length and the real one. Example: announced 28
    // and length 100 give min(24, 96) / 8 = 3 pairs.
    m_pairs = std::min(announced - HeadBytes, length - HeadBytes) / PairBytes;
}

int CMotionPoseBuffer::angle(int index) const
{
    // An out-of-range index reads as 0, and setAngle returns false for it.
    if (index < 0 || index >= m_pairs)
        return 0;
    return qFromLittleEndian<qint32>(
        reinterpret_cast<const uchar*>(m_data) + HeadBytes + index * PairBytes + 4);
}

bool CMotionPoseBuffer::setAngle(int index, int angle)
{
    if (index < 0 || index >= m_pairs)
        return false;
    qToLittleEndian<qint32>(angle, reinterpret_cast<uchar*>(m_data) + HeadBytes + index * PairBytes + 4);
    return true;
}
