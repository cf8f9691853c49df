#pragma once
// CMD5: an MD5 digest (RFC 1321), the request key of the web-service envelope, made by
// Qt's QCryptographicHash.

#include "VEXActionLibGlobal.h"

#include <QCryptographicHash>
#include <QString>
#include <cstdint>

class VEXACTIONLIB_EXPORT CMD5
{
public:
    CMD5();                              // the zero digest
    explicit CMD5(unsigned long* digest); // a copy of the 16 bytes at digest
    // 32 hexadecimal digits, two per byte: 0-9 and a-f count, any other character ends
    // its pair's value (so an upper-case pair reads as 0); an empty text gives zero.
    explicit CMD5(const char* text);

    // The digest of length bytes at buffer.
    void GenerateMD5(unsigned char* buffer, int length);
    // The 16 digest bytes as 32 upper-case hexadecimal digits.
    QString ToString() const;

    CMD5 operator+(const CMD5& other) const; // byte-wise XOR
    bool operator==(const CMD5& other) const;

    // The value of a digit text (0-9, a-f) up to its first other character.
    static unsigned int _httoi(const char* text);

    // The running digest of GenerateMD5: the library's MD5, so the RFC 1321 rounds are
    // not ours. Each digest has its own state: envelopes are built on two threads.
    struct md5_context
    {
        QCryptographicHash hash{QCryptographicHash::Md5};
    };

private:
    static void md5_starts(md5_context* ctx);
    static void md5_update(md5_context* ctx, const unsigned char* input, uint32_t length);
    static void md5_finish(md5_context* ctx, unsigned char digest[16]);

    unsigned char m_data[16];
};
