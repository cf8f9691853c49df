/*
 * Base shared by frames and groups: a zero-initialised, fixed-size description and a variable
 * extra byte buffer.
 */
#include "NamedBlock.h"

#include <cstring>

CNamedBlock::CNamedBlock()
{
    std::memset(m_description, 0, sizeof m_description);
}

void CNamedBlock::SetDescription(const ushort* description)
{
    // The pointer must give at least the whole description's size.
    if (description)
        std::memcpy(m_description, description, sizeof m_description);
    else
        std::memset(m_description, 0, sizeof m_description);
}

void CNamedBlock::SetExtBlockData(const char* data, int length)
{
    if (!data || length <= 0)
        m_ext.clear();
    else
        m_ext.assign(data, data + length);
}

bool CNamedBlock::GetExtBlockData(char** data, int& length) const
{
    if (!data)
        return false;
    length = int(m_ext.size());
    // An empty buffer yields null, length 0 and false. Otherwise the copy is the caller's to free
    // with delete[].
    if (m_ext.empty()) {
        *data = nullptr;
        return false;
    }
    *data = new char[m_ext.size()];
    std::memcpy(*data, m_ext.data(), m_ext.size());
    return true;
}
