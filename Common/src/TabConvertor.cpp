/*
 * Turns a motion script into two outputs: project data made of length-prefixed layers, and a robot
 * file of fixed-size records, one per frame. GetTabData reads the script through m_parser and
 * copies each listed function into a group whose frames hold motor ids 1 to 20 with their angles,
 * run time and all time. CreateAesData writes that data once, leaving zero placeholders for the
 * length fields and patching them when each block is complete. CreateHtsData builds each frame's
 * record in the shared m_byte through GetHtsFrameData and copies it out before the next frame
 * overwrites it; the remaining entry points only chain file reading or parsing with these writers.
 */
#include "TabConvertor.h"

#include "AesParser.h"
#include "LittleEndian.h"
#include "RobotModel.h"
#include "Util.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using LittleEndian::truncToInt;

namespace {

constexpr int kNameUnits = 30;
constexpr int kTabMotors = 20;  // MOVE values 1 to 20 are motor angles
constexpr int kHtsAngles = 20;  // angle bytes per robot-file frame
constexpr int kHtsDefaultAngle = 90;
const QByteArray kGroupMarker = QByteArrayLiteral("motion");
const QString kFrameName = QStringLiteral("Action");

enum LayerType { LayerTime = 0, LayerMotion = 1, LayerMusic = 4 };

// The 60-byte name field: one UTF-8 byte per 16-bit unit. A longer name is cut at the
// last character boundary within 30 bytes; a name of exactly 30 bytes has no terminator.
QByteArray nameField(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    int n = std::min(int(utf8.size()), kNameUnits);
    if (n < utf8.size()) {
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80) // continuation byte
            --n;
    }
    // Zeroed first, so the units past the converted bytes stay zero in the field.
    ushort units[kNameUnits] = {};
    AnsiToWChar(utf8.constData(), n, units);
    QByteArray field(kNameUnits * 2, '\0');
    for (int i = 0; i < kNameUnits; ++i) {
        field[2 * i] = char(units[i] & 0xFF);
        field[2 * i + 1] = char(units[i] >> 8);
    }
    return field;
}

// Appends little-endian fields to the growing project data.
class AesWriter
{
public:
    std::vector<char> bytes;

    int size() const { return int(bytes.size()); }
    void int32(int32_t v)
    {
        unsigned char b[4];
        LittleEndian::writeInt32(b, v);
        AddVectorData(&bytes, reinterpret_cast<const char*>(b), 4);
    }
    void real(float v)
    {
        unsigned char b[4];
        LittleEndian::writeFloat(b, v);
        AddVectorData(&bytes, reinterpret_cast<const char*>(b), 4);
    }
    void raw(const char* data, int len) { AddVectorData(&bytes, data, len); }
    // The offset comes from size() taken before the placeholder was appended, so this overwrites
    // bytes already written rather than growing the buffer.
    void patchInt32(int offset, int32_t v)
    {
        unsigned char b[4];
        LittleEndian::writeInt32(b, v);
        ModifyVertorData(bytes, offset, reinterpret_cast<const char*>(b), 4);
    }
    void patchFloat(int offset, float v)
    {
        unsigned char b[4];
        LittleEndian::writeFloat(b, v);
        ModifyVertorData(bytes, offset, reinterpret_cast<const char*>(b), 4);
    }

    void name(const QByteArray& field) { raw(field.constData(), field.size()); }
};

} // namespace

CTabConvertor::CTabConvertor()
{
    // Record template for the robot file: GetHtsFrameData overwrites bytes 3 to 31 for each frame,
    // so only bytes 0 to 2 keep these values in every record.
    static const unsigned char initial[kHtsRecordSize] = {
        0xFB, 0xBF, 0x01, 0, 0, 0, 0, 0,
        90, 90, 90, 90, 90, 90, 90, 60, 76, 110, 90, 90, 120, 104, 70, 90, 90, 90, 90, 90,
        50, 0, 50, 0x6D, 0xED};
    std::memcpy(m_byte, initial, sizeof m_byte);
}

bool CTabConvertor::GetTabData(const QString& path, _MYTABDATA*& out)
{
    std::vector<Function*> functions;
    // The parser owns the Function objects, so its cache is released on every exit, failure
    // included.
    if (!m_parser.ReadTab(path, functions)) {
        m_parser.ReleaseCache();
        return false;
    }
    long long tokens = 0;
    for (const Function* fn : functions)
        tokens += (long long)fn->m_tokens.size();
    if (tokens > CTabParser::kMaxTokens) {
        m_parser.ReleaseCache();
        return false;
    }

    // The caller owns the result and must release its groups and delete it, as both
    // CreateAesData(path) and CreateHtsDataFromTab do.
    auto* tab = new _MYTABDATA;
    for (const Function* fn : functions) {
        auto* group = new _MYGROUPDATA(fn->m_strName);
        tab->m_grouplist.push_back(group);
        for (const Token* token : fn->m_tokens) {
            const auto* move = dynamic_cast<const DataToken*>(token);
            if (!move)
                continue;
            auto* frame = new _MYACTIONDATA;
            group->m_actionlist.push_back(frame);
            const std::vector<int>& v = move->m_values;
            // Values past the 20 angles are times: with 22 values, ids 1 to 20 get v[0] to v[19],
            // run time is v[20] and all time v[21]. A shorter MOVE leaves the times as the frame
            // was constructed.
            const int motors = std::min(int(v.size()), kTabMotors);
            for (int k = 0; k < motors; ++k) {
                auto* motor = new __stMotorInfo;
                motor->nID = k + 1;
                motor->nAngle = v[size_t(k)];
                frame->m_motorlist.push_back(motor);
            }
            if (v.size() > size_t(kTabMotors))
                frame->m_fRunTime = float(v[kTabMotors]);
            if (v.size() > size_t(kTabMotors + 1))
                frame->m_fAllTime = float(v[kTabMotors + 1]);
        }
    }
    // Names and values have already been copied into tab, so the parsed functions can be freed
    // now.
    m_parser.ReleaseCache();
    out = tab;
    return true;
}

bool CTabConvertor::CreateAesData(const QString& path, char*& out, int& len)
{
    _MYTABDATA* tab = nullptr;
    if (!GetTabData(path, tab))
        return false;
    const bool ok = CreateAesData(tab, out, len);
    CUtil::ReleaseVector(tab->m_grouplist);
    delete tab;
    return ok;
}

bool CTabConvertor::CreateAesData(const _MYTABDATA* data, char*& out, int& len)
{
    if (!data)
        return false;
    const int motorCount = std::max(getMotorCount(), 0);
    // Each pose holds an id and an angle per motor, both int32, plus 4 more bytes for the second
    // pose-length field.
    const long long poseBytes = 8LL * motorCount + 4;

    float allSum = 0;
    for (const _MYGROUPDATA* group : data->m_grouplist)
        for (const _MYACTIONDATA* frame : group->m_actionlist)
            allSum += frame->m_fAllTime;
    // Whole seconds rounded up, plus 5 cells: frames of 1500 ms and 700 ms sum to 2200, giving
    // ceil(2.2) + 5 = 8.
    const int cellCount = truncToInt(std::ceil(allSum / 1000.0f) + 5);

    // The size is known in advance: one allocation instead of repeated growth. Project data
    // is sized by int32 fields (and handed out with an int length), so a result that would
    // not fit (a large model times a long script) is refused before anything is allocated.
    long long expected = 21 + 16 + 16 + 16;
    for (const _MYGROUPDATA* group : data->m_grouplist) {
        // A group costs 94 bytes (head, name, count, marker) and each frame 88 + 8 per motor,
        // which matches exactly what the loop below writes. Checking inside the loop stops before
        // the running sum itself can grow unbounded.
        expected += 4 + 80 + 4 + 6 + (long long)group->m_actionlist.size() * (4 + 80 + poseBytes);
        if (expected > std::numeric_limits<int>::max())
            return false;
    }
    const int poseLen = int(poseBytes);

    const QByteArray frameName = nameField(kFrameName);
    AesWriter w;
    w.bytes.reserve(size_t(expected));
    w.int32(0); // total length, patched at the end
    w.raw("vex-nelvo", 9);
    w.int32(2);
    w.int32(3);

    w.int32(LayerTime);
    w.int32(8);
    w.int32(10); // milliseconds per time unit
    w.int32(cellCount);

    w.int32(LayerMusic);
    w.int32(8);
    w.int32(8); // an empty layer: its length and no groups
    w.int32(0);

    // The block-length field at +4 and the layer-length field at +8 both receive the count of
    // bytes after +4.
    const int motionBlock = w.size();
    w.int32(LayerMotion);
    w.int32(0); // block length
    w.int32(0); // layer length
    w.int32(int(data->m_grouplist.size()));

    // Groups and frames share one id sequence: two groups of two frames get group 1, frames 2 and
    // 3, group 4, frames 5 and 6.
    int id = 1;
    int elapsedMs = 0;
    for (const _MYGROUPDATA* group : data->m_grouplist) {
        const int groupStart = w.size();
        w.int32(0);
        w.int32(0);
        w.int32(id++);
        // Times are stored in 10 ms units, so a group starting at 1500 ms is written as 150.0.
        w.real(float(elapsedMs) / 10.0f);
        // The end time is known only after the group's frames, so it is patched once elapsedMs
        // includes them.
        const int endField = w.size();
        w.real(0);
        w.name(nameField(group->m_strName));
        w.int32(int(group->m_actionlist.size()));

        for (const _MYACTIONDATA* frame : group->m_actionlist) {
            const int frameStart = w.size();
            w.int32(0);
            w.int32(0);
            w.int32(id++);
            w.real(frame->m_fRunTime / 10.0f);
            w.real(frame->m_fAllTime / 10.0f);
            w.name(frameName);
            w.int32(poseLen);
            w.int32(poseLen);
            // The pose always has motorCount entries: missing motors are written as id 0 and angle
            // 0, and motors beyond motorCount are dropped.
            for (int k = 0; k < motorCount; ++k) {
                const __stMotorInfo* motor =
                    size_t(k) < frame->m_motorlist.size() ? frame->m_motorlist[size_t(k)] : nullptr;
                w.int32(motor ? motor->nID : 0);
                w.int32(motor ? motor->nAngle : 0);
            }
            // The length counts the bytes after the first length field; both fields get the same
            // value.
            const int frameLen = w.size() - frameStart - 4;
            w.patchInt32(frameStart, frameLen);
            w.patchInt32(frameStart + 4, frameLen);
            // Each frame's all time is rounded up before it is added, so 333.4 ms advances the
            // clock by 334.
            elapsedMs = truncToInt(double(elapsedMs) + double(std::ceil(frame->m_fAllTime)));
        }
        w.patchFloat(endField, float(elapsedMs) / 10.0f);
        w.int32(kGroupMarker.size());
        w.raw(kGroupMarker.constData(), kGroupMarker.size());
        const int groupLen = w.size() - groupStart - 4;
        w.patchInt32(groupStart, groupLen);
        w.patchInt32(groupStart + 4, groupLen);
    }

    const int blockLen = w.size() - motionBlock - 8;
    w.patchInt32(motionBlock + 4, blockLen);
    w.patchInt32(motionBlock + 8, blockLen);
    w.patchInt32(0, w.size());

    len = w.size();
    out = new char[size_t(len)];
    CopyVertorToPointer(w.bytes, out);
    return true;
}

bool CTabConvertor::CreateHtsData(const _MYTABDATA* data, char*& out, int& len)
{
    if (!data)
        return false;
    long long frames = 0;
    for (const _MYGROUPDATA* group : data->m_grouplist)
        frames += (long long)group->m_actionlist.size();
    // Refused before the allocation, whose size grows with the frame count.
    if (frames > kMaxHtsFrames)
        return false;

    const int n = int(frames);
    // Record 0 stays all zeros thanks to the value-initialised buffer, records 1 to n are frames,
    // and record n + 1 is the trailer.
    len = kHtsRecordSize * (n + 2);
    out = new char[size_t(len)]();
    auto* file = reinterpret_cast<unsigned char*>(out);

    // The 20 ms remainders carry across frames in two buckets, one for short and one for long
    // frames.
    int carry[2] = {0, 0};
    int totalMs = 0;
    int i = 0;
    for (const _MYGROUPDATA* group : data->m_grouplist) {
        for (const _MYACTIONDATA* frame : group->m_actionlist) {
            ++i;
            // The total sums the unrounded times and truncates after each frame.
            totalMs = truncToInt(float(float(totalMs) + frame->m_fAllTime));
            // First frame is kind 1, last is kind 3 and the rest are kind 2. The last-frame test
            // comes first, so a single frame is kind 3.
            const int kind = (i == n) ? 3 : (i == 1 ? 1 : 2);
            int values[kHtsAngles + 2];
            for (int k = 0; k < kHtsAngles; ++k) {
                values[k] = size_t(k) < frame->m_motorlist.size()
                                ? frame->m_motorlist[size_t(k)]->nAngle
                                : kHtsDefaultAngle;
            }
            values[kHtsAngles] = truncToInt(frame->m_fRunTime);
            values[kHtsAngles + 1] = truncToInt(frame->m_fAllTime);
            GetHtsFrameData(kind, n, i, values, kHtsAngles + 2, carry);
            // m_byte has just been rewritten for frame i, so it must be copied out before the next
            // call changes it.
            std::memcpy(file + kHtsRecordSize * i, m_byte, kHtsRecordSize);
        }
    }

    unsigned char* trailer = file + kHtsRecordSize * (n + 1);
    trailer[29] = uchar(totalMs);
    trailer[30] = uchar(totalMs >> 8);
    trailer[31] = uchar(totalMs >> 16);
    // With no frames this returns false, although out already holds the two zeroed records.
    return n > 0;
}

void CTabConvertor::GetHtsFrameData(int kind, int total, int index, int* values, int count,
                                    int* carry)
{
    if (!values || !carry || count < 2)
        return;
    m_byte[3] = uchar(kind);
    // The frame count and the frame index are each stored as 16 bits, low byte first.
    m_byte[4] = uchar(total);
    m_byte[5] = uchar(total >> 8);
    m_byte[6] = uchar(index);
    m_byte[7] = uchar(index >> 8);
    const int angles = count - 2;
    for (int k = 0; k < kHtsAngles; ++k)
        m_byte[8 + k] = uchar(k < angles ? values[k] : kHtsDefaultAngle);

    const int run = values[count - 2];
    int all = values[count - 1];
    // The robot adds 40 ms of its own to every step of 60 ms or more.
    if (all >= 60)
        all -= 40;

    // Byte 30 counts 20 ms steps; the remainders are saved up and paid out as an extra
    // step, separately for long (over 5119 ms) and short frames.
    int* bucket;
    // 5120 is 256 steps of 20 ms, so byte 29 counts how often byte 30 wraps: 6000 ms gives 1 and
    // (300 % 256) = 44.
    if (all > 5119) {
        m_byte[29] = uchar(all / 5120);
        m_byte[30] = uchar((all / 20) % 256);
        bucket = &carry[1];
    } else {
        m_byte[29] = 0;
        m_byte[30] = uchar(all / 20);
        bucket = &carry[0];
    }
    *bucket += all % 20;
    if (*bucket >= 20) {
        *bucket -= 20;
        m_byte[30] = uchar(m_byte[30] + 1);
    }
    // A frame shorter than 20 ms still takes one step.
    if (m_byte[30] == 0)
        m_byte[30] = 1;

    m_byte[28] = uchar(run / 20);
    // The checksum is the low byte of the sum of bytes 2 to 30.
    unsigned sum = 0;
    for (int b = 2; b <= 30; ++b)
        sum += m_byte[b];
    m_byte[31] = uchar(sum);
    // The adjusted all time is handed back to the caller through values.
    values[count - 1] = all;
}

bool CTabConvertor::CreateHtsDataFromAes(char* data, unsigned long long len, char*& out,
                                         int& outLen)
{
    // Both the parser and the output length are int-sized, so longer input is refused.
    if (!data || len > (unsigned long long)std::numeric_limits<int>::max())
        return false;
    _MYTABDATA tab;
    CAesParser parser;
    if (!parser.ParseHeader(reinterpret_cast<unsigned char*>(data), int(len), &tab))
        return false;

    char* hts = nullptr;
    int htsLen = 0;
    // On failure out is cleared, and any buffer the writer already allocated is freed here.
    if (!CreateHtsData(&tab, hts, htsLen)) {
        delete[] hts;
        out = nullptr;
        outLen = 0;
        return false;
    }
    out = hts;
    outLen = htsLen;
    return true;
}

// A project file read whole; false when it is missing or does not open.
static bool readProjectFile(const QString& path, QByteArray& bytes)
{
    if (!PathFileExists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

bool CTabConvertor::CreateHtsDataFromAes(const QString& path, char*& out, int& len)
{
    QByteArray bytes;
    if (!readProjectFile(path, bytes))
        return false;
    return CreateHtsDataFromAes(bytes.data(), (unsigned long long)bytes.size(), out, len);
}

// first and second go unchanged to the second layout's head.
bool CTabConvertor::CreateHtsDataFromAes(const QString& path, int first, int second,
                                         const QString& name, char*& out, int& len)
{
    QByteArray bytes;
    if (!readProjectFile(path, bytes))
        return false;
    _MYTABDATA tab;
    CAesParser parser;
    if (!parser.ParseHeader(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), &tab))
        return false;
    return CreateHtsDataNewVersion(&tab, first, second, name, out, len);
}

bool CTabConvertor::CreateHtsDataFromTab(const QString& path, char*& out, int& len)
{
    _MYTABDATA* tab = nullptr;
    if (!GetTabData(path, tab))
        return false;
    const bool ok = CreateHtsData(tab, out, len);
    CUtil::ReleaseVector(tab->m_grouplist);
    delete tab;
    return ok;
}

bool CTabConvertor::CreateHtsDataFromTab(const QString& path, int first, int second,
                                         const QString& name, char*& out, int& len)
{
    _MYTABDATA* tab = nullptr;
    if (!GetTabData(path, tab))
        return false;
    const bool ok = CreateHtsDataNewVersion(tab, first, second, name, out, len);
    CUtil::ReleaseVector(tab->m_grouplist);
    delete tab;
    return ok;
}
