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

/* A block the store has taken (ctx its id), or one still going out (ctx NULL).
 * offset: bytes of the block stored (or sent) so far. */
typedef struct Qiniu_Rio_BlkputRet {
    const char* ctx;
    unsigned int offset;
} Qiniu_Rio_BlkputRet;

/* Shortest time between two reports of a block still going out. */
#define QINIU_RIO_REPORT_INTERVAL_MS 200

/* Called on the uploading thread as each block goes out (blkIdx from 0): while it is under
 * way, with ret->ctx NULL and ret->offset the bytes of the block sent so far (fewer than
 * blkSize; at most one report per QINIU_RIO_REPORT_INTERVAL_MS), and once the store has
 * taken it, with its id and blkSize. */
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
