/*
 * Walks a project byte stream: a header of int32 total length, tag, int32 version and int32 block
 * count, then blocks that each carry an int32 type, an int32 length and a payload.
 * IsLoadableProjectData uses this walk to check that motion and music layer blocks parse.
 */
#include "ProjectDataReader.h"

#include "ActionBlockDataManager.h"
#include "IVEXMotionEditor.h"
#include "LayerTypes.h"

#include <cstring>

CProjectDataReader::CProjectDataReader(const char* data, int length)
    : m_reader(data, length)
    , m_length(length)
{
}

bool CProjectDataReader::readHeader()
{
    int total = 0, version = 0;
    const char* bytes = nullptr;
    // Every check must pass in order. The stored total must equal the buffer length, and the tag
    // and version must match. The block count is kept for nextBlock.
    return m_reader.readInt32(total) && total == m_length && m_reader.readBytes(TagBytes, bytes)
           && std::memcmp(bytes, tag(), TagBytes) == 0 && m_reader.readInt32(version) && version == Version
           && m_reader.readInt32(m_blocksLeft);
}

bool CProjectDataReader::nextBlock(int& type, const char*& payload, int& payloadLength)
{
    // Returns false once the announced count is used up or when a block is cut short.
    if (m_blocksLeft <= 0 || !m_reader.readInt32(type) || !m_reader.readInt32(payloadLength)
        || !m_reader.readBytes(payloadLength, payload))
        return false;
    --m_blocksLeft;
    return true;
}

bool IsLoadableProjectData(const char* data, int length)
{
    CProjectDataReader reader(data, length);
    if (!reader.readHeader())
        return false;
    int type = 0, payloadLength = 0;
    const char* payload = nullptr;
    while (reader.nextBlock(type, payload, payloadLength)) {
        // The time layer takes any payload; blocks of other types are passed over.
        if (payloadLength == 0 || (type != ACTION_LAYER_MOTION && type != ACTION_LAYER_MUSIC))
            continue;
        // A throwaway manager only tests whether the payload parses; what it loads is dropped.
        CActionBlockDataManager layer;
        if (!layer.SetData(payload, payloadLength))
            return false;
    }
    return reader.readAllBlocks();
}
