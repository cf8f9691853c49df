/* Upload of a local file in blocks of QINIU_RIO_BLOCK_SIZE, then one "make file" call. */
#define _POSIX_C_SOURCE 200809L
#include "internal.h"
#include "qiniu/rio.h"

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

/* State of one upload, released in one place whatever way it ends. */
typedef struct Upload {
    FILE* file;
    char* block;
    /* One malloc'd block id per block, NULL until that block is stored; release_upload frees each
       of the blockCount slots. */
    char** ctxs;
    int64_t blockCount;
    char* authorization;
} Upload;

static void release_upload(Upload* up)
{
    if (up->file)
        fclose(up->file);
    free(up->block);
    if (up->ctxs) {
        for (int64_t i = 0; i < up->blockCount; ++i)
            free(up->ctxs[i]);
        free(up->ctxs);
    }
    if (up->authorization) {
        volatile char* p = up->authorization;
        while (*p)
            *p++ = 0;
        free(up->authorization);
    }
}

/* Tells the error receiver, if any, and hands err back so the caller can return it in one
   statement. */
static Qiniu_Error block_failed(Qiniu_Rio_PutExtra* extra, int blkIdx, int blkSize, Qiniu_Error err)
{
    if (extra && extra->notifyErr)
        extra->notifyErr(extra->notifyRecvr, blkIdx, blkSize, err);
    return err;
}

/* Progress of the block going out, told to the receiver while the block is under way, so
 * that a slow link shows movement long before a whole block is stored. */
typedef struct BlockProgress {
    Qiniu_Rio_PutExtra* extra;
    int blkIdx;
    size_t size;
    size_t reported;
    int64_t reportedAtMs;
} BlockProgress;

static int64_t monotonic_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* At most a few reports a second; a block's last bytes are told once the store has
 * taken it (its id with them). */
static void block_sent(void* user, size_t sent)
{
    BlockProgress* progress = user;
    /* Skips figures that have not grown and the block's full size, which Qiniu_Rio_PutFile reports
       with the block id. */
    if (sent <= progress->reported || sent >= progress->size)
        return;
    const int64_t now = monotonic_ms();
    /* A block's first report goes out at once; later ones wait: 150 ms after the last report a new
       figure is dropped, since the interval is QINIU_RIO_REPORT_INTERVAL_MS (200). */
    if (progress->reported && now - progress->reportedAtMs < QINIU_RIO_REPORT_INTERVAL_MS)
        return;
    progress->reported = sent;
    progress->reportedAtMs = now;
    Qiniu_Rio_BlkputRet partial;
    partial.ctx = NULL;
    partial.offset = (unsigned int)sent;
    progress->extra->notify(progress->extra->notifyRecvr, progress->blkIdx, (int)progress->size, &partial);
}

/* Sends one block; on success *ctx is the store's malloc'd id of it. */
static Qiniu_Error put_block(Qiniu_Client* self, const Upload* up, Qiniu_Rio_PutExtra* extra, int blkIdx,
                             size_t size, char** ctx, unsigned int* offset)
{
    char url[64];
    /* The size is at most QINIU_RIO_BLOCK_SIZE, seven digits, so the path fits the 64 bytes. */
    snprintf(url, sizeof url, "/mkblk/%zu", size);
    char* full = qiniu_concat(QINIU_UP_HOST, url, (const char*)NULL);
    if (!full)
        return qiniu_error(QINIU_ERR_LOCAL, "out of memory");
    cJSON* reply = NULL;
    BlockProgress progress = {extra, blkIdx, size, 0, 0};
    const int reports = extra && extra->notify;
    Qiniu_Error err = qiniu_post_reporting(self, full, up->authorization, "application/octet-stream", up->block,
                                           size, &reply, reports ? block_sent : NULL, &progress);
    free(full);
    if (err.code == 200) {
        const cJSON* id = cJSON_GetObjectItemCaseSensitive(reply, "ctx");
        const cJSON* stored = cJSON_GetObjectItemCaseSensitive(reply, "offset");
        /* A block id must be a non-empty string without a comma, since make_file joins the ids
           with commas, and the stored offset must equal the bytes sent; anything else counts as an
           unusable reply. */
        if (!cJSON_IsString(id) || !id->valuestring || !*id->valuestring || strchr(id->valuestring, ',')
            || !cJSON_IsNumber(stored) || stored->valuedouble != (double)size) {
            err = qiniu_error(QINIU_ERR_REPLY, "the store did not confirm the block");
        } else {
            const size_t n = strlen(id->valuestring) + 1;
            *ctx = malloc(n);
            if (*ctx) {
                memcpy(*ctx, id->valuestring, n);
                *offset = (unsigned int)size;
            } else {
                err = qiniu_error(QINIU_ERR_LOCAL, "out of memory");
            }
        }
    }
    cJSON_Delete(reply);
    return err;
}

static Qiniu_Error make_file(Qiniu_Client* self, const Upload* up, int64_t fileSize, const char* key,
                             Qiniu_Rio_PutRet* ret)
{
    size_t bodyLen = 0;
    /* Each id's length plus one covers its comma or, for the last, spare room; ids 'a' and 'bc'
       give 5 bytes for the 4-character body 'a,bc'. */
    for (int64_t i = 0; i < up->blockCount; ++i)
        bodyLen += strlen(up->ctxs[i]) + 1;
    char* body = malloc(bodyLen + 1);
    /* The key goes into the path URL-safe Base64-encoded, so no character of it needs escaping. */
    char* encodedKey = qiniu_urlsafe_b64(key, strlen(key));
    char sizeText[32];
    snprintf(sizeText, sizeof sizeText, "%" PRId64, fileSize);
    char* url = encodedKey
        ? qiniu_concat(QINIU_UP_HOST, "/mkfile/", sizeText, "/key/", encodedKey, (const char*)NULL)
        : NULL;
    free(encodedKey);
    /* A failed key encoding also leaves url NULL and is reported as out of memory. */
    if (!body || !url) {
        free(body);
        free(url);
        return qiniu_error(QINIU_ERR_LOCAL, "out of memory");
    }
    char* p = body;
    for (int64_t i = 0; i < up->blockCount; ++i) {
        if (i)
            *p++ = ',';
        const size_t n = strlen(up->ctxs[i]);
        memcpy(p, up->ctxs[i], n);
        p += n;
    }
    *p = 0;

    cJSON* reply = NULL;
    Qiniu_Error err =
        qiniu_post(self, url, up->authorization, "text/plain", body, (size_t)(p - body), &reply);
    free(body);
    free(url);
    if (err.code == 200 && ret) {
        const cJSON* storedKey = cJSON_GetObjectItemCaseSensitive(reply, "key");
        const cJSON* hash = cJSON_GetObjectItemCaseSensitive(reply, "hash");
        /* key and hash are copied into the client because the reply is deleted below; a missing
           field or a failed copy leaves NULL. */
        ret->key = cJSON_IsString(storedKey) ? qiniu_keep(self, storedKey->valuestring) : NULL;
        ret->hash = cJSON_IsString(hash) ? qiniu_keep(self, hash->valuestring) : NULL;
    }
    cJSON_Delete(reply);
    return err;
}

Qiniu_Error Qiniu_Rio_PutFile(Qiniu_Client* self, Qiniu_Rio_PutRet* ret, const char* uptoken,
                              const char* key, const char* localFile, Qiniu_Rio_PutExtra* extra)
{
    /* ret is cleared first so that every failure leaves NULL texts, never those of an earlier
       upload. */
    if (ret) {
        ret->key = NULL;
        ret->hash = NULL;
    }
    if (!self)
        return qiniu_error(QINIU_ERR_LOCAL, "no client");
    /* Frees texts kept by the previous request, so texts an earlier call returned through ret or
       rets are invalid from here. */
    qiniu_release_kept(self);
    if (!uptoken || !*uptoken)
        return qiniu_error(QINIU_ERR_LOCAL, "no upload token");
    if (!key || !*key)
        return qiniu_error(QINIU_ERR_LOCAL, "no object key");
    if (!localFile || !*localFile)
        return qiniu_error(QINIU_ERR_LOCAL, "no local file");
    if (!qiniu_valid_base(QINIU_UP_HOST))
        return qiniu_error(QINIU_ERR_LOCAL, "the upload host is not set or not an http(s) address");

    Upload up;
    memset(&up, 0, sizeof up);
    struct stat info;
    up.file = fopen(localFile, "rb");
    /* fstat on the opened file checks the same file that will be read; anything but a regular
       file, such as a directory, is refused. */
    if (!up.file || fstat(fileno(up.file), &info) != 0 || !S_ISREG(info.st_mode)) {
        release_upload(&up);
        return qiniu_error(QINIU_ERR_LOCAL, "the local file cannot be read");
    }
    const int64_t fileSize = (int64_t)info.st_size;
    /* Rounds up: a 10 MiB file (10485760 bytes) gives 3 blocks of 4, 4 and 2 MiB; an empty file
       gives 0. */
    const int64_t blockCount = (fileSize + QINIU_RIO_BLOCK_SIZE - 1) / QINIU_RIO_BLOCK_SIZE;
    if (blockCount > INT32_MAX) {
        release_upload(&up);
        return qiniu_error(QINIU_ERR_LOCAL, "the local file is too large");
    }
    up.authorization = qiniu_concat("UpToken ", uptoken, (const char*)NULL);
    up.ctxs = blockCount ? calloc((size_t)blockCount, sizeof(char*)) : NULL;
    /* The buffer is one block long, or the file's size when that is smaller and non-zero; an empty
       file still gets a full block buffer that is never filled. */
    up.block = malloc(fileSize < QINIU_RIO_BLOCK_SIZE && fileSize > 0 ? (size_t)fileSize
                                                                      : (size_t)QINIU_RIO_BLOCK_SIZE);
    if (!up.authorization || (blockCount && !up.ctxs) || !up.block) {
        release_upload(&up);
        return qiniu_error(QINIU_ERR_LOCAL, "out of memory");
    }
    up.blockCount = blockCount;

    int64_t done = 0;
    /* With no blocks the loop is skipped and make_file creates an empty object from an empty id
       list. */
    for (int blk = 0; blk < (int)blockCount; ++blk) {
        const int64_t left = fileSize - done;
        const size_t size = (size_t)(left < QINIU_RIO_BLOCK_SIZE ? left : QINIU_RIO_BLOCK_SIZE);
        Qiniu_Error err;
        /* A short read means the file shrank or failed after fstat; it is reported like a block
           failure. */
        if (fread(up.block, 1, size, up.file) != size) {
            err = qiniu_error(QINIU_ERR_LOCAL, "the local file could not be read to its end");
        } else {
            unsigned int offset = 0;
            /* The id goes straight into its slot, so release_upload frees it whatever happens
               later. */
            err = put_block(self, &up, extra, blk, size, &up.ctxs[blk], &offset);
            if (err.code == 200) {
                done += (int64_t)size;
                if (extra && extra->notify) {
                    Qiniu_Rio_BlkputRet blockRet;
                    blockRet.ctx = up.ctxs[blk];
                    blockRet.offset = offset;
                    extra->notify(extra->notifyRecvr, blk, (int)size, &blockRet);
                }
                continue;
            }
        }
        release_upload(&up);
        /* Every failure inside the loop releases the upload and tells notifyErr the failing
           block's index and size. */
        return block_failed(extra, blk, (int)size, err);
    }

    const Qiniu_Error err = make_file(self, &up, fileSize, key, ret);
    release_upload(&up);
    return err;
}
