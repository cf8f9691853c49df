// The second robot-file layout: a 20-byte "HTS" head, the action name, the motor groups,
// then one package per frame that lists only the motors the frame uses (bit masks by
// groups of eight ids) and the frame's all time, guarded by a CRC-32.
#include "TabConvertor.h"

#include "Crc32.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using LittleEndian::truncToInt;

namespace {

constexpr int kHeadSize = 20;
constexpr uint8_t kVersion = 2;
constexpr int kMaxGroups = CTabConvertor::kMaxMotorId / 8; // M never exceeds this
constexpr int kPackageHead = 7;       // length, flags, frame number, all time
constexpr int kMaxPackage = 255;      // the package length is one byte
constexpr int kMaxNameBytes = 255;    // so is the name length
constexpr int kReservedBytes = 8;     // zero bytes between the motor groups and S
constexpr int kTrailerBytes = 32;
constexpr int kWideAngleAbove = 240;  // a larger angle makes the frame's angles 16-bit
constexpr int kMaxStoredValue = 0xFFFF;
constexpr uint16_t kFlagWide = 0x1;
constexpr uint16_t kFlagSigned = 0x2;
constexpr unsigned kCrcStart = 0xFFFFFFFFu;
const QString kReadGroupName = QStringLiteral("fromhts");

// Bytes of a package's group mask: one bit per group of eight ids, for m groups.
int groupMaskBytes(int m)
{
    return (m - 1) / 8 + 1;
}

// The name as stored: UTF-8, cut at a character boundary to fit its one-byte length;
// an empty name is stored as three zero bytes.
QByteArray storedName(const QString& name)
{
    QByteArray utf8 = name.toUtf8();
    if (utf8.isEmpty())
        return QByteArray(3, '\0');
    if (utf8.size() > kMaxNameBytes) {
        int n = kMaxNameBytes;
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80) // continuation byte
            --n;
        utf8.truncate(n);
    }
    return utf8;
}

void putInt16(std::vector<unsigned char>& bytes, size_t at, int value)
{
    bytes[at] = uchar(value);
    bytes[at + 1] = uchar(value >> 8);
}

void putInt32(std::vector<unsigned char>& bytes, size_t at, int32_t value)
{
    LittleEndian::writeInt32(bytes.data() + at, value);
}

int readUInt16(const unsigned char* p)
{
    return int(p[0]) | (int(p[1]) << 8);
}

// Ids the layout addresses. Other records are not motors of the robot: the project writer
// fills unused pose slots with id 0.
bool isMotorId(int id)
{
    return id >= 1 && id <= CTabConvertor::kMaxMotorId;
}

bool hasMotors(const _MYACTIONDATA* frame)
{
    return std::any_of(frame->m_motorlist.begin(), frame->m_motorlist.end(),
                       [](const __stMotorInfo* motor) { return motor && isMotorId(motor->nID); });
}

// malloc'ed copy, as every buffer of this layout is handed out.
char* mallocCopy(const unsigned char* bytes, size_t size)
{
    auto* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (copy && size)
        std::memcpy(copy, bytes, size);
    return copy;
}

bool fail(char*& out, int& len)
{
    out = nullptr;
    len = 0;
    return false;
}

} // namespace

bool CTabConvertor::CreateFramePkgData(int m, _MYACTIONDATA* frame, int number, char*& out,
                                       int& len)
{
    if (!frame || !hasMotors(frame) || m < 1 || m > kMaxGroups || number < 1
        || number > kMaxHtsFrames)
        return fail(out, len);

    // The package carries ids 1 to 64 x G only, one angle per id.
    const int g = groupMaskBytes(m);
    const int lastId = 64 * g;
    std::vector<std::pair<int, int>> motors; // id, angle
    motors.reserve(frame->m_motorlist.size());
    bool wide = false;
    for (const __stMotorInfo* motor : frame->m_motorlist) {
        if (!motor || !isMotorId(motor->nID))
            continue;
        if (motor->nID > lastId || motor->nAngle < 0 || motor->nAngle > kMaxStoredValue)
            return fail(out, len);
        wide = wide || motor->nAngle > kWideAngleAbove;
        motors.emplace_back(motor->nID, motor->nAngle);
    }
    std::sort(motors.begin(), motors.end());
    for (size_t k = 1; k < motors.size(); ++k) {
        if (motors[k].first == motors[k - 1].first)
            return fail(out, len);
    }
    const int allMs = truncToInt(frame->m_fAllTime);
    if (allMs < 0 || allMs > kMaxStoredValue)
        return fail(out, len);

    unsigned char groupMask[kMaxGroups / 8] = {};
    unsigned char motorMask[kMaxGroups] = {};
    for (const auto& motor : motors) {
        const int group = (motor.first - 1) / 8;
        groupMask[group / 8] = uchar(groupMask[group / 8] | (1u << (group % 8)));
        motorMask[group] = uchar(motorMask[group] | (1u << ((motor.first - 1) % 8)));
    }
    std::vector<unsigned char> motorMasks;
    for (int group = 0; group < 8 * g; ++group) {
        if (motorMask[group])
            motorMasks.push_back(motorMask[group]);
    }
    const int width = wide ? 2 : 1;
    const int size = kPackageHead + g + int(motorMasks.size()) + width * int(motors.size());
    if (size > kMaxPackage)
        return fail(out, len);

    std::vector<unsigned char> pkg(size_t(size), 0);
    pkg[0] = uchar(size);
    putInt16(pkg, 1, wide ? kFlagWide : 0);
    putInt16(pkg, 3, number);
    putInt16(pkg, 5, allMs);
    std::memcpy(pkg.data() + kPackageHead, groupMask, size_t(g));
    std::copy(motorMasks.begin(), motorMasks.end(), pkg.begin() + kPackageHead + g);
    size_t at = size_t(kPackageHead + g) + motorMasks.size();
    for (const auto& motor : motors) {
        pkg[at++] = uchar(motor.second);
        if (wide)
            pkg[at++] = uchar(motor.second >> 8);
    }

    out = mallocCopy(pkg.data(), pkg.size());
    if (!out)
        return fail(out, len);
    len = size;
    return true;
}

bool CTabConvertor::CreateHtsDataNewVersion(_MYTABDATA* data, int first, int second,
                                            const QString& name, char*& out, int& len)
{
    if (!data)
        return fail(out, len);
    long long frames = 0;
    for (const _MYGROUPDATA* group : data->m_grouplist)
        frames += (long long)group->m_actionlist.size();
    if (frames > kMaxHtsFrames)
        return fail(out, len);

    // Total time as the first layout keeps it, and the motors that occur anywhere.
    int totalMs = 0;
    std::vector<bool> used(size_t(kMaxMotorId) + 1, false);
    for (const _MYGROUPDATA* group : data->m_grouplist) {
        for (const _MYACTIONDATA* frame : group->m_actionlist) {
            totalMs = truncToInt(float(float(totalMs) + frame->m_fAllTime));
            for (const __stMotorInfo* motor : frame->m_motorlist) {
                if (motor && isMotorId(motor->nID))
                    used[size_t(motor->nID)] = true;
            }
        }
    }
    const int motorCount = int(std::count(used.begin(), used.end(), true));
    const int m = motorCount > 0 ? (motorCount - 1) / 8 + 1 : 1;
    const QByteArray nameBytes = storedName(name);

    std::vector<unsigned char> file(size_t(kHeadSize), 0);
    std::memcpy(file.data(), "HTS", 3);
    file[3] = kVersion;
    putInt32(file, 4, totalMs);
    putInt16(file, 8, int(frames));
    file[10] = uchar(motorCount);
    putInt32(file, 11, first);
    putInt32(file, 15, second);
    file[19] = uchar(nameBytes.size());
    file.insert(file.end(), nameBytes.begin(), nameBytes.end());
    file.push_back(uchar(m));
    file.insert(file.end(), size_t(m), 0xFF);
    const size_t p = file.size();
    file.resize(p + kReservedBytes + 8, 0); // reserved bytes, then S and the CRC

    const size_t packagesStart = file.size();
    int number = 0;
    for (const _MYGROUPDATA* group : data->m_grouplist) {
        for (_MYACTIONDATA* frame : group->m_actionlist) {
            ++number;
            if (!hasMotors(frame))
                continue;
            char* pkg = nullptr;
            int pkgLen = 0;
            if (!CreateFramePkgData(m, frame, number, pkg, pkgLen))
                return fail(out, len);
            file.insert(file.end(), pkg, pkg + pkgLen);
            std::free(pkg);
        }
    }
    while ((file.size() - packagesStart) % 4 != 0)
        file.push_back(0);
    const size_t packageBytes = file.size() - packagesStart;
    putInt32(file, p + kReservedBytes, int32_t(packageBytes));
    const unsigned crc = crc32_custom(kCrcStart, file.data() + packagesStart,
                                      unsigned(packageBytes));
    putInt32(file, p + kReservedBytes + 4, int32_t(crc));
    file.resize(file.size() + kTrailerBytes, 0);

    out = mallocCopy(file.data(), file.size());
    if (!out)
        return fail(out, len);
    len = int(file.size());
    return true;
}

bool CTabConvertor::checkHtsIsNewVersion(char* data)
{
    return data && std::memcmp(data, "HTS", 3) == 0;
}

bool CTabConvertor::checkHtsIsNewVersion(const char* data, long long len)
{
    return data && len >= 3 && std::memcmp(data, "HTS", 3) == 0;
}

bool CTabConvertor::ReadHtsDataNewVersion(char* data, int len, HTSFILEHEAD_NEWVERSION& head,
                                          QString& name, _MYTABDATA& out)
{
    if (len < kHeadSize || !checkHtsIsNewVersion(data, len))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    std::memcpy(head.szTag, b, 3);
    head.nVersion = b[3];
    head.nTotalTime = LittleEndian::readInt32(b + 4);
    head.nFrameCount = uint16_t(readUInt16(b + 8));
    head.nMotorCount = b[10];
    head.nFirst = LittleEndian::readInt32(b + 11);
    head.nSecond = LittleEndian::readInt32(b + 15);
    head.nNameLen = b[19];
    if (head.nVersion != kVersion)
        return false;

    // The fields after the head move with the name: M right after it, S and the CRC after
    // the motor groups and the 8 reserved bytes, exactly where the writer puts them. The
    // file must hold the whole layout, trailer included. Offsets are long long: every
    // length below comes from the file.
    const long long size = len;
    const long long nameLen = head.nNameLen;
    if (kHeadSize + nameLen + 1 > size)
        return false;
    const auto* nameStart = reinterpret_cast<const char*>(b + kHeadSize);
    name = QString::fromUtf8(nameStart, int(strnlen(nameStart, size_t(nameLen))));

    const int m = b[kHeadSize + nameLen];
    if (m < 1 || m > kMaxGroups)
        return false;
    const long long p = kHeadSize + nameLen + 1 + m;
    const long long packagesStart = p + kReservedBytes + 8;
    if (packagesStart > size)
        return false;
    const long long packageBytes = LittleEndian::readInt32(b + p + kReservedBytes);
    const unsigned crc = unsigned(LittleEndian::readInt32(b + p + kReservedBytes + 4));
    if (packageBytes < 0 || packageBytes % 4 != 0
        || packagesStart + packageBytes + kTrailerBytes > size)
        return false;
    unsigned char* packages = reinterpret_cast<unsigned char*>(data) + packagesStart;
    if (crc32_custom(kCrcStart, packages, unsigned(packageBytes)) != crc)
        return false;

    auto* group = new _MYGROUPDATA(kReadGroupName);
    out.m_grouplist.push_back(group);
    long long at = 0;
    // A package is never shorter than 10 bytes, so a zero length byte starts the padding.
    while (at < packageBytes && packages[at] != 0) {
        const int pkgLen = packages[at];
        if (pkgLen > packageBytes - at)
            return false;
        std::unique_ptr<_MYACTIONDATA> frame(new _MYACTIONDATA);
        if (!ReadFramePkgData(m, reinterpret_cast<const char*>(packages + at), pkgLen,
                              frame.get()))
            return false;
        group->m_actionlist.push_back(frame.release());
        at += pkgLen;
    }
    // What is left is the padding: fewer than 4 zero bytes.
    if (packageBytes - at >= 4)
        return false;
    for (; at < packageBytes; ++at) {
        if (packages[at] != 0)
            return false;
    }
    return true;
}

bool CTabConvertor::ReadFramePkgData(int m, const char* data, int len, _MYACTIONDATA* frame)
{
    if (!data || !frame || m < 1 || m > kMaxGroups)
        return false;
    const int g = groupMaskBytes(m);
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    if (len < kPackageHead + g || b[0] != len)
        return false;
    const int flags = readUInt16(b + 1);
    const int width = (flags & kFlagWide) ? 2 : 1;
    const bool isSigned = (flags & kFlagSigned) != 0;
    const int allMs = readUInt16(b + 5);

    // Group bits select the motor masks that follow, in group order; their bits the ids.
    std::vector<int> ids;
    int maskAt = kPackageHead + g;
    for (int group = 0; group < 8 * g; ++group) {
        if (!(b[kPackageHead + group / 8] & (1u << (group % 8))))
            continue;
        if (maskAt >= len)
            return false;
        const unsigned motorMask = b[maskAt++];
        if (motorMask == 0)
            return false;
        for (int bit = 0; bit < 8; ++bit) {
            if (motorMask & (1u << bit))
                ids.push_back(8 * group + bit + 1);
        }
    }
    if (ids.empty() || (long long)maskAt + (long long)ids.size() * width != len)
        return false;

    const unsigned char* angle = b + maskAt;
    for (int id : ids) {
        int value;
        if (width == 2) {
            const int raw = readUInt16(angle);
            value = isSigned ? int(int16_t(uint16_t(raw))) : raw;
        } else {
            value = isSigned ? int(int8_t(*angle)) : int(*angle);
        }
        angle += width;
        auto* motor = new __stMotorInfo;
        motor->nID = id;
        motor->nAngle = value;
        frame->m_motorlist.push_back(motor);
    }
    frame->m_fRunTime = float(allMs);
    frame->m_fAllTime = float(allMs);
    return true;
}
