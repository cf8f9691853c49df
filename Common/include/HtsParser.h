#pragma once
// Reader of ".hts" robot files: only the action's total time, kept in the trailer.
class CHtsParser
{
public:
    CHtsParser() = default;
    ~CHtsParser() = default;

    // seconds = the little-endian int32 of the last four bytes / 1000. Data that cannot hold
    // a 33-byte record (null or shorter) gives seconds -1 and false.
    static bool getActTotalTime(const char* data, long long len, int& seconds);
};
