#include "INotify.h"

#include <algorithm>

INotify::~INotify() = default;

int INotify::getPercentage(int blockCount, int blockIndex, int blockSize, int offset)
{
    if (blockCount <= 0 || blockIndex < 0 || blockSize <= 0)
        return 0;
    const int stored = std::clamp(offset, 0, blockSize);
    const bool lastBlock = blockSize < UPLOAD_BLOCK_SIZE || blockIndex >= blockCount - 1;
    if (lastBlock && stored == blockSize)
        return 100;
    // Whole blocks before this one plus this block's share, over the estimate.
    const double done = blockIndex + double(stored) / blockSize;
    return std::clamp(int(done * 100.0 / blockCount), 0, 99);
}
