/*
 * Computes CRC-32 checksums from a 256-entry lookup table built from a reflected polynomial, one
 * table step per byte.
 */
#include "Crc32.h"

#include <array>
#include <cstdint>

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (kPolynomial ^ (c >> 1)) : (c >> 1);
        table[n] = c;
    }
    return table;
}

// Built at compile time, so it is ready before any static initialiser could use it.
std::array<uint32_t, 256> g_crcTable = makeTable();

} // namespace

void init_crc_table()
{
    g_crcTable = makeTable();
}

unsigned int crc32_custom(unsigned int crc, unsigned char* data, unsigned int len)
{
    if (!data)
        return crc;
    // No final inversion happens here, so passing one call's result as the next call's crc
    // continues the checksum over concatenated buffers.
    uint32_t c = crc;
    for (unsigned int i = 0; i < len; ++i)
        c = g_crcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c;
}

unsigned int crc32_standard(unsigned char* data, unsigned int len)
{
    // An empty buffer, or a null one, yields 0.
    if (len == 0)
        return 0;
    return crc32_custom(0xFFFFFFFFu, data, len) ^ 0xFFFFFFFFu;
}
