#pragma once
#include "wqlib_global.h"

// Receiver of a cloud upload's progress. A running upload calls onQiniuNotify on its own
// thread after each block step, with the receiver itself as the first argument; whoever
// shows the progress must hand it to the GUI thread.
class WQLIB_EXPORT INotify
{
public:
    virtual ~INotify();

    // blockCount: the upload's estimate of its blocks; blockIndex: the block from 0;
    // blockSize: that block's bytes; offset: bytes of that block stored so far.
    virtual void onQiniuNotify(INotify* receiver, int blockCount, int blockIndex, int blockSize,
                               int offset) = 0;

    // Bytes in each block but the last; the cloud kit cuts files the same way.
    static constexpr int UPLOAD_BLOCK_SIZE = 4 * 1024 * 1024;

    // Percent of the upload stored after a step, 0 to 100: 100 once the block the estimate
    // names last, or a block shorter than UPLOAD_BLOCK_SIZE (always a file's last), is stored.
    // A file of an exact multiple of UPLOAD_BLOCK_SIZE is estimated at one block more than it
    // has, so its last step shows less; the upload's finished signal follows that step.
    static int getPercentage(int blockCount, int blockIndex, int blockSize, int offset);
};
