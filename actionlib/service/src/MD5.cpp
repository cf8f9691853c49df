#include "MD5.h"

#include <openssl/evp.h>

#include <cstring>

CMD5::md5_context::md5_context() : hash(EVP_MD_CTX_new())
{
}

CMD5::md5_context::~md5_context()
{
    EVP_MD_CTX_free(hash);
}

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
    bool ok = md5_starts(&ctx);
    if (ok && buffer && length > 0)
        ok = md5_update(&ctx, buffer, uint32_t(length));
    // A digest the library could not make is left as zeros: a key the service refuses,
    // never a key made of uninitialised bytes.
    if (!ok || !md5_finish(&ctx, m_data))
        std::memset(m_data, 0, sizeof m_data);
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

bool CMD5::md5_starts(md5_context* ctx)
{
    return ctx->hash && EVP_DigestInit_ex(ctx->hash, EVP_md5(), nullptr) == 1;
}

bool CMD5::md5_update(md5_context* ctx, const unsigned char* input, uint32_t length)
{
    return EVP_DigestUpdate(ctx->hash, input, length) == 1;
}

bool CMD5::md5_finish(md5_context* ctx, unsigned char digest[16])
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx->hash, out, &size) != 1 || size != 16)
        return false;
    std::memcpy(digest, out, 16);
    return true;
}
