#pragma once
// Byte-order helpers of the binary action files: every integer and float in them is
// little-endian with no alignment, so fields are assembled byte by byte.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace LittleEndian {

inline int32_t readInt32(const unsigned char* p)
{
    const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16)
                       | (uint32_t(p[3]) << 24);
    int32_t r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

inline float readFloat(const unsigned char* p)
{
    const int32_t bits = readInt32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline void writeInt32(unsigned char* p, int32_t value)
{
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline void writeFloat(unsigned char* p, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeInt32(p, bits);
}

// Whole part of a time read from a file, truncated toward zero. Files can carry any
// float (NaN, 1e30), and converting those to int directly is undefined, so they are
// clamped to the int range (NaN gives 0).
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace LittleEndian
