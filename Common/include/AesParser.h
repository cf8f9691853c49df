#pragma once
// Reader of project data (the content of ".aesx"/".aes" files): the format version, the
// in-place upgrade of version-1 data, and the motion layer's groups and frames as action
// records with their times in milliseconds.
#include "ActionRecords.h"

#include <QString>

class CAesParser
{
public:
    CAesParser() = default;

    // The int32 at offset 13. 0 for null data or data too short to hold the field.
    int GetAesFormat(const unsigned char* data, int len);
    // The same from a file, reading only its first 17 bytes; -1 when it cannot be opened
    // for reading.
    int GetAesFormat(const QString& path);
    // Whether data begins as project data of any version does: a whole header, its own
    // length in the total length field and the tag. What follows is not looked at.
    static bool HasAesHeader(const unsigned char* data, int len);

    // Parses the data; as a side effect data of version 1 or lower becomes version 2 with
    // every motion frame's run time set to its all time. Whether the data parsed.
    bool UpgradeAesFormat(unsigned char* data, int len);

    // Reads the whole data and appends the motion layer's groups to out. out belongs to the
    // caller, who releases it also after a failure (it may hold what was read before).
    bool ParseHeader(unsigned char* data, int len, _MYTABDATA* out);
    // One layer payload, group record or frame record starting at p with its own length,
    // len being the length that its parent gave. Nothing is read outside [p, p + len).
    bool ParseLayer(unsigned char* p, int len, _MYTABDATA* out);
    bool ParseGroup(unsigned char* p, int len, _MYGROUPDATA* group);
    bool ParseAction(unsigned char* p, int len, _MYACTIONDATA* frame);
    // A pose buffer alone: int32 length, then (len - 4) / 8 {id, angle} pairs.
    bool ParseExtend(unsigned char* p, int len, _MYACTIONDATA* frame);

private:
    int m_nUpgrade = 0;   // set while reading data of version 1 or lower
    int m_nTimeScale = 1; // milliseconds per time unit, from the last time block read
};
