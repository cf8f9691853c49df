#pragma once
// Reads and writes pose buffers: int32 total length N = 4 + 8 x motors, then per motor
// int32 id and int32 angle, little-endian. Buffers come from callers and files, so
// reading trusts nothing but the bytes it was given.
#include <QPair>
#include <QVector>

using RobotPosePairs = QVector<QPair<int, int>>; // (motor id, angle)

class CRobotPoseBuffer
{
public:
    // False for a null buffer, a buffer shorter than its 4-byte length field, or a length
    // field below 4 or above len. Otherwise fills pairs with the (N - 4) / 8 whole pairs
    // that the length field covers; bytes after the last whole pair are ignored.
    static bool parse(const char* data, int len, RobotPosePairs* pairs);

    // A new[] buffer holding ids[k] with angles[k] for every k; its size goes to len.
    static char* build(const QVector<int>& ids, const QVector<int>& angles, int* len);
};
