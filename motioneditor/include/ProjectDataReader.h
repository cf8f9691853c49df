#pragma once
// Walks the blocks of project data (the bytes of an ".aesx" file) the way the editor loads
// them: a version-2 header whose total length is the data's own, then one block per layer.
#include "ByteRecordReader.h"

class CProjectDataReader
{
public:
    static const char* tag() { return "vex-nelvo"; }
    static constexpr int TagBytes = 9;
    static constexpr int Version = 2;

    CProjectDataReader(const char* data, int length);

    // Reads the header; false when the total length, the tag or the version is not that
    // of a version-2 project of exactly this length.
    bool readHeader();
    // The next block; false when all blocks were read or the block runs past the data.
    bool nextBlock(int& type, const char*& payload, int& payloadLength);
    // Whether every block the header announced lies whole inside the data.
    bool readAllBlocks() const { return m_blocksLeft <= 0; }

private:
    CByteRecordReader m_reader;
    int m_length;
    int m_blocksLeft = 0;
};
