#include "MD5.h"

#include <algorithm>
#include <cstring>

namespace {

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void writeLE32(uint32_t v, unsigned char* p)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Per-step shift amounts and sine-derived constants of RFC 1321, section 3.4.
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

} // namespace

CMD5::CMD5()
{
    std::memset(m_data, 0, sizeof m_data);
}

CMD5::CMD5(unsigned long* digest)
{
    std::memset(m_data, 0, sizeof m_data);
    if (digest)
        std::memcpy(m_data, digest, sizeof m_data);
}

CMD5::CMD5(const char* text)
{
    std::memset(m_data, 0, sizeof m_data);
    if (!text)
        return;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < 16 && 2 * i < length; ++i) {
        char pair[3] = {text[2 * i], 2 * i + 1 < length ? text[2 * i + 1] : '\0', '\0'};
        m_data[i] = static_cast<unsigned char>(_httoi(pair));
    }
}

unsigned int CMD5::_httoi(const char* text)
{
    unsigned int value = 0;
    for (const char* p = text; p && *p; ++p) {
        if (*p >= '0' && *p <= '9')
            value = value * 16 + unsigned(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            value = value * 16 + unsigned(*p - 'a' + 10);
        else
            break;
    }
    return value;
}

void CMD5::GenerateMD5(unsigned char* buffer, int length)
{
    md5_context ctx;
    md5_starts(&ctx);
    if (buffer && length > 0)
        md5_update(&ctx, buffer, uint32_t(length));
    md5_finish(&ctx, m_data);
}

QString CMD5::ToString() const
{
    static const char kDigits[] = "0123456789ABCDEF";
    char text[33];
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kDigits[m_data[i] >> 4];
        text[2 * i + 1] = kDigits[m_data[i] & 0x0f];
    }
    text[32] = '\0';
    return QString::fromLatin1(text, 32);
}

CMD5 CMD5::operator+(const CMD5& other) const
{
    CMD5 sum;
    for (int i = 0; i < 16; ++i)
        sum.m_data[i] = m_data[i] ^ other.m_data[i];
    return sum;
}

bool CMD5::operator==(const CMD5& other) const
{
    return std::memcmp(m_data, other.m_data, sizeof m_data) == 0;
}

void CMD5::md5_starts(md5_context* ctx)
{
    ctx->total = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
}

void CMD5::md5_process(md5_context* ctx, const unsigned char data[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = readLE32(data + 4 * i);
    uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    ctx->state[0] += a;
    ctx->state[1] += b;
    ctx->state[2] += c;
    ctx->state[3] += d;
}

void CMD5::md5_update(md5_context* ctx, const unsigned char* input, uint32_t length)
{
    size_t used = size_t((ctx->total / 8) % 64);
    ctx->total += uint64_t(length) * 8;
    while (length > 0) {
        const size_t take = std::min<size_t>(64 - used, length);
        std::memcpy(ctx->buffer + used, input, take);
        used += take;
        input += take;
        length -= uint32_t(take);
        if (used == 64) {
            md5_process(ctx, ctx->buffer);
            used = 0;
        }
    }
}

void CMD5::md5_finish(md5_context* ctx, unsigned char digest[16])
{
    const uint64_t bits = ctx->total;
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = uint8_t(bits >> (8 * i));
    static const unsigned char kPadding[64] = {0x80};
    const size_t used = size_t((bits / 8) % 64);
    const size_t pad = used < 56 ? 56 - used : 120 - used;
    md5_update(ctx, kPadding, uint32_t(pad));
    md5_update(ctx, lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        writeLE32(ctx->state[i], digest + 4 * i);
}
