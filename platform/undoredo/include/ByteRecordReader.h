#pragma once
// Bounds-checked reading of the little-endian records of project data. Every read says
// whether the bytes were there, so a length field that lies can never move a reader past
// the end of its record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "LittleEndian.h"
#include "Util.h"

class CByteRecordReader
{
public:
    CByteRecordReader(const char* data, int length)
        : m_data(data), m_length(data && length > 0 ? length : 0)
    {
    }

    int position() const { return m_pos; }
    int remaining() const { return m_length - m_pos; }
    bool atEnd() const { return m_pos == m_length; }
    const char* current() const { return m_data + m_pos; }

    bool readInt32(int& value)
    {
        if (remaining() < 4)
            return false;
        value = LittleEndian::readInt32(reinterpret_cast<const unsigned char*>(m_data + m_pos));
        m_pos += 4;
        return true;
    }

    bool readFloat(float& value)
    {
        int bits = 0;
        if (!readInt32(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

    // Hands out the next count bytes without copying them.
    bool readBytes(int count, const char*& bytes)
    {
        if (count < 0 || remaining() < count)
            return false;
        bytes = m_data + m_pos;
        m_pos += count;
        return true;
    }

private:
    const char* m_data;
    int m_length;
    int m_pos = 0;
};

// Little-endian writers for the same records, on top of the shared byte-vector helpers.
namespace ByteRecordWriter {

inline void toLittleEndian(int value, char bytes[4])
{
    LittleEndian::writeInt32(reinterpret_cast<unsigned char*>(bytes), value);
}

inline void appendInt32(std::vector<char>& out, int value)
{
    char bytes[4];
    toLittleEndian(value, bytes);
    AddVectorData(&out, bytes, 4);
}

inline void appendFloat(std::vector<char>& out, float value)
{
    int bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendInt32(out, bits);
}

// Overwrites the int32 at offset (a length patched once the body is known).
inline void patchInt32(std::vector<char>& out, int offset, int value)
{
    char bytes[4];
    toLittleEndian(value, bytes);
    ModifyVertorData(out, offset, bytes, 4);
}

// Hands the bytes out in a new[] buffer the caller frees (null for no bytes).
inline char* toNewBuffer(std::vector<char>& bytes)
{
    if (bytes.empty())
        return nullptr;
    char* buffer = new char[bytes.size()];
    CopyVertorToPointer(bytes, buffer);
    return buffer;
}

} // namespace ByteRecordWriter
