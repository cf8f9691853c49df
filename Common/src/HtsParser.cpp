/*
 * Takes an action file's total time from its last four little-endian bytes, divided by 1000 into
 * seconds.
 */
#include "HtsParser.h"

#include "LittleEndian.h"

bool CHtsParser::getActTotalTime(const char* data, long long len, int& seconds)
{
    seconds = -1;
    if (!data || len < 33)
        return false;
    const auto* tail = reinterpret_cast<const unsigned char*>(data) + (len - 4);
    seconds = LittleEndian::readInt32(tail) / 1000;
    return true;
}
