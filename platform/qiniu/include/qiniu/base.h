#ifndef QINIU_BASE_H
#define QINIU_BASE_H
/* The cloud-storage kit: process set-up, account keys, clients and error records.
 *
 * The kit speaks to one object store over HTTP(S): an upload host that takes a file in
 * blocks (qiniu/rio.h) and a management host for batch operations (qiniu/rs.h). Both hosts
 * and the account keys are the caller's settings; the kit holds no address or key of its own.
 * The keys and the upload tokens made from them go only into request headers: the kit prints
 * nothing, turns libcurl's verbose output off, keeps its certificate checks on and follows
 * no redirect. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Account keys used to sign when no Qiniu_Mac is given. Set them before the first request;
 * the kit only reads them. */
extern const char* QINIU_ACCESS_KEY;
extern const char* QINIU_SECRET_KEY;

/* Base addresses of the store, scheme and host (and port), without a trailing slash, for
 * example "https://upload.example.com". Only http and https are accepted. */
extern const char* QINIU_UP_HOST; /* block uploads and "make file" */
extern const char* QINIU_RS_HOST; /* batch operations */

/* Codes of failures that are not an HTTP status of the store. */
enum {
    QINIU_ERR_LOCAL = -1,     /* bad arguments, missing settings, unreadable file */
    QINIU_ERR_TRANSPORT = -2, /* no answer: connection, TLS or time-out failure */
    QINIU_ERR_REPLY = -3      /* the store answered 200 with a reply the kit cannot use */
};

/* code: 200 on success, an HTTP status of the store, or one of the codes above.
 * message: a short text (owned by the client or static; valid until the client's next
 * request or its clean-up). It never holds a key or a token. */
typedef struct Qiniu_Error {
    int code;
    const char* message;
} Qiniu_Error;

/* The two account keys. */
typedef struct Qiniu_Mac {
    const char* accessKey;
    const char* secretKey;
} Qiniu_Mac;

/* A connection to the store, reused by the requests made through it. Fields are private. */
typedef struct Qiniu_Client {
    void* curl;
    char* accessKey;
    char* secretKey;
    char* reply;
    size_t replyLen;
    size_t replyCap;
    char** kept;
    int keptCount;
    int keptCap;
} Qiniu_Client;

/* Process-wide set-up and tear-down (libcurl's). Call Init once before the first client is
 * made and Cleanup once after the last is gone, never while a request runs. flags: 0. */
void Qiniu_Global_Init(long flags);
void Qiniu_Global_Cleanup(void);

/* A client authorised by mac (the keys are copied; NULL: the key globals are read at each
 * request). bufSize is the first capacity of its reply buffer. */
void Qiniu_Client_InitMacAuth(Qiniu_Client* self, size_t bufSize, const Qiniu_Mac* mac);
void Qiniu_Client_Cleanup(Qiniu_Client* self);

/* Releases a text the kit returned (tokens, URLs). NULL is allowed. */
void Qiniu_Free(void* ptr);

#ifdef __cplusplus
}
#endif

#endif
