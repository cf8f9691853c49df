#pragma once
// Converts action files: ".tab" scripts and action records into project data, and
// project data or scripts into ".hts" robot files. One convertor per conversion.
#include "ActionRecords.h"
#include "TabParser.h"

#include <QString>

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
    // Action records -> project data; false only for null data. out is new[] of len bytes.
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

private:
    CTabParser m_parser;
    // The frame being built. Bytes 0-2 and 32 are constant; all others are rewritten for
    // every frame.
    unsigned char m_byte[kHtsRecordSize];
};
