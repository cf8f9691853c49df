#ifndef QINIU_RS_H
#define QINIU_RS_H
/* Upload tokens, public URLs of stored objects, and batch deletes. */

#include "qiniu/base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What an upload token allows. scope: "<bucket>:<key>", the one object the token may write.
 * expires: lifetime in seconds from now (0: one hour). */
typedef struct Qiniu_RS_PutPolicy {
    const char* scope;
    unsigned int expires;
} Qiniu_RS_PutPolicy;

/* An upload token "<access key>:<sign>:<policy>", where policy is the URL-safe Base64 of the
 * policy's JSON ({"scope":..., "deadline": Unix time}) and sign the URL-safe Base64 of the
 * HMAC-SHA1 of that text made with the secret key. Keys from mac, else the key globals.
 * NULL when the scope or a key is missing. Release with Qiniu_Free. */
char* Qiniu_RS_PutPolicy_Token(const Qiniu_RS_PutPolicy* policy, const Qiniu_Mac* mac);

/* "http://" + domain + "/" + key escaped as a URL path (bytes other than letters, digits,
 * "-._~/" written as %XX). NULL when domain or key is missing or empty, or when domain holds
 * anything but a host and port. Release with Qiniu_Free. */
char* Qiniu_RS_MakeBaseUrl(const char* domain, const char* key);

/* One object of a bucket. */
typedef struct Qiniu_RS_EntryPath {
    const char* bucket;
    const char* key;
} Qiniu_RS_EntryPath;

/* The store's answer for one entry: 200 when done, otherwise its code and a text (owned by
 * the client, valid until its next request; NULL on success). */
typedef struct Qiniu_RS_BatchItemRet {
    int code;
    const char* error;
} Qiniu_RS_BatchItemRet;

/* Deletes count objects in one request to QINIU_RS_HOST, signed with the client's keys.
 * rets receives one answer per entry. The result's code is 200 when every entry was deleted,
 * 298 when some were not, or the failure of the request itself. */
Qiniu_Error Qiniu_RS_BatchDelete(Qiniu_Client* self, Qiniu_RS_BatchItemRet* rets,
                                 const Qiniu_RS_EntryPath* entries, int count);

#ifdef __cplusplus
}
#endif

#endif
