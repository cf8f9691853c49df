#ifndef QINIU_RIO_H
#define QINIU_RIO_H
/* Upload of a local file in blocks.
 *
 * Each block of QINIU_RIO_BLOCK_SIZE bytes (the last one shorter) is POSTed to
 * QINIU_UP_HOST + "/mkblk/<block size>" with the header "Authorization: UpToken <token>";
 * the store answers {"ctx": <block id>, "offset": <bytes stored>}. Then one POST to
 * "/mkfile/<file size>/key/<URL-safe Base64 of the key>" whose body lists the block ids,
 * comma-separated, makes the object; the store answers {"key": ..., "hash": ...}.
 * Only one block is in memory at a time. Nothing is retried. */

#include "qiniu/base.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QINIU_RIO_BLOCK_SIZE (4 * 1024 * 1024)

/* A block the store has taken. offset: bytes of the block stored so far. */
typedef struct Qiniu_Rio_BlkputRet {
    const char* ctx;
    unsigned int offset;
} Qiniu_Rio_BlkputRet;

/* Called on the uploading thread after each block step (blkIdx from 0). */
typedef void (*Qiniu_Rio_FnNotify)(void* recvr, int blkIdx, int blkSize, Qiniu_Rio_BlkputRet* ret);
/* Called on the uploading thread when a block fails; the upload then ends with err. */
typedef void (*Qiniu_Rio_FnNotifyErr)(void* recvr, int blkIdx, int blkSize, Qiniu_Error err);

/* Optional settings of one upload; zero-fill what is not used. bucket names the bucket the
 * upload is for (the store's one upload host serves every bucket, so it is informative). */
typedef struct Qiniu_Rio_PutExtra {
    const char* bucket;
    void* notifyRecvr;
    Qiniu_Rio_FnNotify notify;
    Qiniu_Rio_FnNotifyErr notifyErr;
} Qiniu_Rio_PutExtra;

/* The stored object (texts owned by the client, valid until its next request). */
typedef struct Qiniu_Rio_PutRet {
    const char* key;
    const char* hash;
} Qiniu_Rio_PutRet;

/* Uploads localFile as key with the token. ret and extra may be NULL. */
Qiniu_Error Qiniu_Rio_PutFile(Qiniu_Client* self, Qiniu_Rio_PutRet* ret, const char* uptoken,
                              const char* key, const char* localFile, Qiniu_Rio_PutExtra* extra);

#ifdef __cplusplus
}
#endif

#endif
