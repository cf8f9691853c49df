/*
 * Holds one action frame (an ID, run and total times, a fixed-size description and an extra pose
 * buffer) and converts it to and from a flat byte record. GetData writes a length slot, then the
 * fields, then the pose buffer with its own length, and patches the slot with the final size.
 * SetData reads the same layout, checks every length and rejects trailing bytes before it touches
 * any member. GetMotorAngle reads the pose buffer as a leading int32 length followed by int32
 * (motor id, angle) pairs.
 */
#include "ActionBlockData.h"

#include "ActionTimeLimits.h"
#include "ByteRecordReader.h"

#include <cstring>

using namespace ByteRecordWriter;

CActionBlockData::CActionBlockData()
{
}

CActionBlockData::~CActionBlockData() = default;

int CActionBlockData::GetMotorAngle(int motorId) const
{
    CByteRecordReader reader(m_ext.data(), int(m_ext.size()));
    int total = 0;
    if (!reader.readInt32(total))
        return 0;
    // The pose's own length may claim less than was stored; whole pairs only.
    const int pairs = (qMin(total, int(m_ext.size())) - 4) / 8;
    for (int i = 0; i < pairs; ++i) {
        int id = 0, angle = 0;
        if (!reader.readInt32(id) || !reader.readInt32(angle))
            break;
        if (id == motorId)
            return angle;
    }
    return 0;
}

bool CActionBlockData::GetData(char** data, int& length) const
{
    if (!data)
        return false;
    std::vector<char> out;
    out.reserve(RecordHeadBytes + m_ext.size());
    appendInt32(out, 0);
    appendInt32(out, m_nID);
    appendFloat(out, m_fRunTime);
    appendFloat(out, m_fAllTime);
    AddVectorData(&out, reinterpret_cast<const char*>(m_description), DescriptionBytes);
    appendInt32(out, int(m_ext.size()));
    AddVectorData(&out, m_ext.data(), int(m_ext.size()));
    patchInt32(out, 0, int(out.size()));
    length = int(out.size());
    *data = toNewBuffer(out);
    return true;
}

bool CActionBlockData::SetData(const char* data, int length)
{
    CByteRecordReader reader(data, length);
    int recordLength = 0, id = 0, extLength = 0;
    float runTime = 0, allTime = 0;
    const char* name = nullptr;
    const char* ext = nullptr;
    // The stored total must equal the given length exactly, and the record must end right after
    // the pose bytes.
    if (!reader.readInt32(recordLength) || recordLength != length || !reader.readInt32(id)
        || !reader.readFloat(runTime) || !reader.readFloat(allTime)
        || !reader.readBytes(DescriptionBytes, name) || !reader.readInt32(extLength)
        || !reader.readBytes(extLength, ext) || !reader.atEnd())
        return false;
    // A pose buffer starts with its own length, which must match the frame's.
    if (extLength > 0) {
        CByteRecordReader pose(ext, extLength);
        int poseLength = 0;
        if (!pose.readInt32(poseLength) || poseLength != extLength)
            return false;
    }
    // Members are written only here, once the whole record has been checked. Both times pass
    // through ActionTimeLimits::clampUnits.
    m_nID = id;
    m_fRunTime = ActionTimeLimits::clampUnits(runTime);
    m_fAllTime = ActionTimeLimits::clampUnits(allTime);
    std::memcpy(m_description, name, DescriptionBytes);
    SetExtBlockData(ext, extLength);
    return true;
}
