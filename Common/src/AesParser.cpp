#include "AesParser.h"

#include "LittleEndian.h"
#include "Util.h"

#include <QFile>

#include <cmath>
#include <cstring>

using LittleEndian::readFloat;
using LittleEndian::readInt32;

namespace {

constexpr char kTag[] = "vex-nelvo";
constexpr int kTagSize = 9;
constexpr int kVersionOffset = 13;
constexpr int kHeaderSize = 21;     // total length, tag, version, block count
constexpr int kRecordHeadSize = 80; // group and frame records up to their entry lists
constexpr int kNameOffset = 16;
constexpr int kNameBytes = 60;

enum BlockType { BlockTime = 0, BlockMotion = 1 };

// True when [offset, offset + need) lies inside a record of len bytes; need may come
// from the data, so it is checked without overflow and negative values are refused.
bool fits(int offset, int need, int len)
{
    return need >= 0 && offset >= 0 && offset <= len && need <= len - offset;
}

float toMilliseconds(float units, int scale)
{
    return std::ceil(units * float(scale));
}

} // namespace

int CAesParser::GetAesFormat(const unsigned char* data, int len)
{
    if (!data || len < kVersionOffset + 4)
        return 0;
    return readInt32(data + kVersionOffset);
}

int CAesParser::GetAesFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Only the version field is needed: a project of any size costs a 17-byte read.
    const QByteArray head = file.read(kVersionOffset + 4);
    return GetAesFormat(reinterpret_cast<const unsigned char*>(head.constData()), head.size());
}

bool CAesParser::HasAesHeader(const unsigned char* data, int len)
{
    return data && len >= kHeaderSize && readInt32(data) == len && std::memcmp(data + 4, kTag, kTagSize) == 0;
}

bool CAesParser::UpgradeAesFormat(unsigned char* data, int len)
{
    if (!data)
        return false;
    _MYTABDATA scratch;
    return ParseHeader(data, len, &scratch);
}

bool CAesParser::ParseHeader(unsigned char* data, int len, _MYTABDATA* out)
{
    if (!out || !HasAesHeader(data, len))
        return false;

    if (readInt32(data + kVersionOffset) <= 1) {
        m_nUpgrade = 1;
        LittleEndian::writeInt32(data + kVersionOffset, 2);
    } else {
        m_nUpgrade = 0;
    }

    const int blockCount = readInt32(data + 17);
    int offset = kHeaderSize;
    for (int i = 0; i < blockCount; ++i) {
        if (!fits(offset, 8, len))
            return false;
        const int type = readInt32(data + offset);
        const int payload = readInt32(data + offset + 4);
        if (!fits(offset + 8, payload, len))
            return false;
        unsigned char* body = data + offset + 8;
        if (payload > 0) {
            if (type == BlockMotion) {
                if (!ParseLayer(body, payload, out))
                    return false;
            } else if (type == BlockTime) {
                // Legacy 4-byte blocks carry no usable scale: the old default applies.
                if (payload == 4)
                    m_nTimeScale = 10;
                else if (payload > 4)
                    m_nTimeScale = readInt32(body);
                else
                    return false;
            }
        }
        offset += 8 + payload;
    }
    return true;
}

bool CAesParser::ParseLayer(unsigned char* p, int len, _MYTABDATA* out)
{
    if (!p || !out || len < 8 || readInt32(p) != len)
        return false;
    const int groupCount = readInt32(p + 4);
    // Every entry needs at least its 4-byte length, which bounds a forged count.
    if (groupCount < 0 || groupCount > (len - 8) / 4)
        return false;

    int offset = 8;
    for (int i = 0; i < groupCount; ++i) {
        if (!fits(offset, 4, len))
            return false;
        const int groupLen = readInt32(p + offset);
        if (!fits(offset + 4, groupLen, len))
            return false;
        auto* group = new _MYGROUPDATA(QString());
        out->m_grouplist.push_back(group);
        if (groupLen != 0 && !ParseGroup(p + offset + 4, groupLen, group))
            return false;
        offset += groupLen + 4;
    }
    return true;
}

bool CAesParser::ParseGroup(unsigned char* p, int len, _MYGROUPDATA* group)
{
    if (!p || !group || len < kRecordHeadSize || readInt32(p) != len)
        return false;

    // Copied out first: the field lies at any byte offset, unfit for a ushort pointer.
    ushort units[kNameBytes / 2];
    std::memcpy(units, p + kNameOffset, kNameBytes);
    group->m_strName = CUtil::GetQString(units, kNameBytes);

    const int frameCount = readInt32(p + 76);
    if (frameCount < 0 || frameCount > (len - kRecordHeadSize) / 4)
        return false;

    int offset = kRecordHeadSize;
    for (int i = 0; i < frameCount; ++i) {
        if (!fits(offset, 4, len))
            return false;
        const int frameLen = readInt32(p + offset);
        if (!fits(offset + 4, frameLen, len))
            return false;
        auto* frame = new _MYACTIONDATA;
        group->m_actionlist.push_back(frame);
        if (frameLen != 0 && !ParseAction(p + offset + 4, frameLen, frame))
            return false;
        offset += frameLen + 4;
    }
    return true;
}

bool CAesParser::ParseAction(unsigned char* p, int len, _MYACTIONDATA* frame)
{
    if (!p || !frame || len < kRecordHeadSize || readInt32(p) != len)
        return false;

    const float storedRun = readFloat(p + 8);
    const float storedAll = readFloat(p + 12);
    frame->m_fRunTime = toMilliseconds(storedRun, m_nTimeScale);
    frame->m_fAllTime = toMilliseconds(storedAll, m_nTimeScale);
    if (m_nUpgrade) {
        // Old projects kept the run time meaningless; the hold is folded into the move.
        LittleEndian::writeFloat(p + 8, storedAll);
        frame->m_fRunTime = toMilliseconds(storedAll, m_nTimeScale);
    }

    const int poseLen = readInt32(p + 76);
    if (poseLen <= 0)
        return true;
    // The pose buffer must lie inside the frame and be able to hold its own length.
    if (poseLen < 4 || !fits(kRecordHeadSize, poseLen, len))
        return false;
    if (readInt32(p + kRecordHeadSize) != poseLen)
        return false;
    return ParseExtend(p + kRecordHeadSize, poseLen, frame);
}

bool CAesParser::ParseExtend(unsigned char* p, int len, _MYACTIONDATA* frame)
{
    if (!p || len < 4 || readInt32(p) != len)
        return false;
    if (!frame || len < 8)
        return true;
    const int pairs = (len - 4) / 8;
    frame->m_motorlist.reserve(frame->m_motorlist.size() + size_t(pairs));
    for (int k = 0; k < pairs; ++k) {
        auto* motor = new __stMotorInfo;
        motor->nID = readInt32(p + 4 + 8 * k);
        motor->nAngle = readInt32(p + 8 + 8 * k);
        frame->m_motorlist.push_back(motor);
    }
    return true;
}
