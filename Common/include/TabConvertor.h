#pragma once
// Converts action files: ".tab" scripts and action records into project data, and
// project data or scripts into ".hts" robot files. One convertor per conversion.
#include "ActionRecords.h"
#include "TabParser.h"

#include <QString>

#include <cstdint>

// The first 20 bytes of a robot file of the second layout ("HTS", version 2), as stored:
// little-endian, no padding. Everything after it (name, motor groups, frame packages)
// has a variable length and is read by CTabConvertor::ReadHtsDataNewVersion.
#pragma pack(push, 1)
struct HTSFILEHEAD_NEWVERSION
{
    char szTag[3] = {'H', 'T', 'S'};
    uint8_t nVersion = 2;
    int32_t nTotalTime = 0;   // ms
    uint16_t nFrameCount = 0; // frames of all groups, with or without a package
    uint8_t nMotorCount = 0;  // distinct motor ids, low 8 bits
    int32_t nFirst = 0;       // the caller's two values, stored unchanged
    int32_t nSecond = 0;
    uint8_t nNameLen = 0;     // bytes of the name that follows the head
};
#pragma pack(pop)
static_assert(sizeof(HTSFILEHEAD_NEWVERSION) == 20, "the head is stored as 20 bytes");

class CTabConvertor
{
public:
    // A robot file holds at most this many frames (its frame numbers are 16-bit).
    static constexpr int kMaxHtsFrames = 65535;
    static constexpr int kHtsRecordSize = 33;

    CTabConvertor();

    // Script -> action records; on true out is a new record owned by the caller.
    bool GetTabData(const QString& path, _MYTABDATA*& out);

    // Script -> project data (version 2). No buffer is handed out on false.
    bool CreateAesData(const QString& path, char*& out, int& len);
    // Action records -> project data; false (nothing allocated) for null data and for data
    // of 2 GiB or more. out is new[] of len bytes.
    bool CreateAesData(const _MYTABDATA* data, char*& out, int& len);

    // Action records -> robot file. False for more than kMaxHtsFrames frames (out and len
    // untouched) and for an action without frames (the zeroed buffer is then still in out
    // for the caller to free).
    bool CreateHtsData(const _MYTABDATA* data, char*& out, int& len);
    // Fills m_byte for one frame. values: count - 2 angles, then run and all time in ms;
    // the adjusted all time is written back into the last value. carry: {low, high}.
    void GetHtsFrameData(int kind, int total, int index, int* values, int count, int* carry);
    const unsigned char* HtsFrameBytes() const { return m_byte; }

    // Project data -> robot file (data of version 1 or lower is upgraded in place while it
    // is read). False with out untouched for null or unreadable data; false with out null
    // and outLen 0 when no robot file can be written; true with a new[] buffer otherwise.
    bool CreateHtsDataFromAes(char* data, unsigned long long len, char*& out, int& outLen);
    bool CreateHtsDataFromAes(const QString& path, char*& out, int& len);

    // Script -> robot file; on a writer failure the caller frees a non-null out.
    bool CreateHtsDataFromTab(const QString& path, char*& out, int& len);
    // Script -> robot file of the second layout (below). False with out untouched when the
    // script does not read; false with out null and len 0 when the writer refuses.
    bool CreateHtsDataFromTab(const QString& path, int first, int second, const QString& name,
                              char*& out, int& len);

    // ---- robot file, second layout ("HTS" head, one bit-masked package per frame) ----
    // Its buffers are malloc'ed: the caller frees them with free(). Only records with ids
    // 1..kMaxMotorId are motors here (projects fill unused pose slots with id 0); a frame
    // without such a motor gets no package (its number stays used), so it does not come
    // back when the file is read. The writer refuses (false, out null, len 0) whatever it
    // could not store exactly: more than kMaxHtsFrames frames, an id beyond those its
    // motor groups cover, the same id twice in a frame, an angle outside 0..65535, an all
    // time outside 0..65535 ms, a package over 255 bytes.
    static constexpr int kMaxMotorId = 1024;

    bool CreateHtsDataNewVersion(_MYTABDATA* data, int first, int second, const QString& name,
                                 char*& out, int& len);
    // One frame package; m is the file's number of motor groups (1..128). False, with out
    // null and len 0, for a frame without motors and for a frame the package cannot hold.
    bool CreateFramePkgData(int m, _MYACTIONDATA* frame, int number, char*& out, int& len);
    // Project file -> second layout. False with out untouched when the file cannot be read
    // or parsed; false with out null and len 0 when the writer refuses.
    bool CreateHtsDataFromAes(const QString& path, int first, int second, const QString& name,
                              char*& out, int& len);

    // True when data begins with "HTS". The first form needs at least 3 readable bytes.
    static bool checkHtsIsNewVersion(char* data);
    static bool checkHtsIsNewVersion(const char* data, long long len);
    // Reads a file of the second layout: head, name, and (when the CRC of the packages
    // matches) one group "fromhts" with one frame per package, appended to out. True only
    // for version 2 with the whole layout present (trailer included), every package read
    // and the packages filling their bytes up to the zero padding.
    bool ReadHtsDataNewVersion(char* data, int len, HTSFILEHEAD_NEWVERSION& head,
                               QString& name, _MYTABDATA& out);
    // One package of exactly len bytes (its first byte) into frame: motors in ascending id
    // order, run and all time both the stored all time. m as in CreateFramePkgData.
    bool ReadFramePkgData(int m, const char* data, int len, _MYACTIONDATA* frame);

private:
    CTabParser m_parser;
    // The frame being built. Bytes 0-2 and 32 are constant; all others are rewritten for
    // every frame.
    unsigned char m_byte[kHtsRecordSize];
};
