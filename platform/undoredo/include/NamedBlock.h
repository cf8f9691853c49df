#pragma once
// What frames and groups both carry: a 60-byte name and extension bytes (a frame's pose
// buffer, a group's kind marker).
#include <QtGlobal>
#include <vector>

class CNamedBlock
{
public:
    // Bytes of the stored name: 30 UTF-16 units.
    static constexpr int DescriptionBytes = 60;

    CNamedBlock();

    // 60 bytes of UTF-16 (30 units, zero-padded); copied in, handed out as stored.
    const ushort* GetDescription() const { return m_description; }
    void SetDescription(const ushort* description);

    // Copied in; handed out as a new[] copy (null and 0 when empty).
    void SetExtBlockData(const char* data, int length);
    bool GetExtBlockData(char** data, int& length) const;
    int GetExtBlockLength() const { return int(m_ext.size()); }

protected:
    ushort m_description[DescriptionBytes / 2];
    std::vector<char> m_ext;
};
