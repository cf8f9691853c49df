/*
 * CMD5 keeps a 16-byte digest in m_data and can fill it in three ways: by hashing a buffer through
 * the md5_* wrappers around the context's hash object, by copying raw digest memory, or by parsing
 * hex text. ToString prints the digest as 32 uppercase hex digits. Two digests combine by
 * byte-wise XOR and compare byte for byte.
 */
#include "MD5.h"

#include <cstring>

CMD5::CMD5()
{
    std::memset(m_data, 0, sizeof m_data);
}

CMD5::CMD5(unsigned long* digest)
{
    std::memset(m_data, 0, sizeof m_data);
    // A null pointer leaves the all-zero digest; otherwise sizeof m_data bytes are copied from the
    // pointer.
    if (digest)
        std::memcpy(m_data, digest, sizeof m_data);
}

CMD5::CMD5(const char* text)
{
    std::memset(m_data, 0, sizeof m_data);
    if (!text)
        return;
    const size_t length = std::strlen(text);
    // Each pair of characters becomes one byte. Text shorter than 32 characters leaves the
    // trailing bytes zero, and an odd last character is parsed alone, so "abc" gives 0xab, 0x0c.
    for (size_t i = 0; i < 16 && 2 * i < length; ++i) {
        char pair[3] = {text[2 * i], 2 * i + 1 < length ? text[2 * i + 1] : '\0', '\0'};
        m_data[i] = static_cast<unsigned char>(_httoi(pair));
    }
}

unsigned int CMD5::_httoi(const char* text)
{
    unsigned int value = 0;
    // Only digits and lowercase a–f are read, and parsing stops at any other character, so "A1"
    // gives 0.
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
    // A null buffer or a non-positive length hashes empty input.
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
    ctx->hash.reset();
}

void CMD5::md5_update(md5_context* ctx, const unsigned char* input, uint32_t length)
{
    ctx->hash.addData(reinterpret_cast<const char*>(input), int(length));
}

void CMD5::md5_finish(md5_context* ctx, unsigned char digest[16])
{
    const QByteArray result = ctx->hash.result();
    std::memcpy(digest, result.constData(), sizeof m_data);
}
