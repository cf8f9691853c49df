#ifndef QINIU_INTERNAL_H
#define QINIU_INTERNAL_H
/* Helpers shared by the kit's sources. */

#include "qiniu/base.h"

#include <cjson/cJSON.h>
#include <stddef.h>

/* Largest reply body the kit reads; the store's replies are small JSON objects. */
#define QINIU_REPLY_LIMIT (1024 * 1024)

/* malloc'd text of the parts joined; NULL when memory runs out. The list ends with NULL. */
char* qiniu_concat(const char* first, ...);

/* URL-safe Base64 (with padding) of len bytes, malloc'd. */
char* qiniu_urlsafe_b64(const void* data, size_t len);

/* URL-safe Base64 of the HMAC-SHA1 of data made with secretKey, malloc'd. */
char* qiniu_hmac_sign(const char* secretKey, const void* data, size_t len);

/* The access and secret key a request signs with: the client's, else the globals.
 * Both non-empty, or the function answers 0. */
int qiniu_client_keys(const Qiniu_Client* self, const char** accessKey, const char** secretKey);

/* Whether base is an http or https address without anything after the host and port. */
int qiniu_valid_base(const char* base);

/* A copy of text that lives until the client's next request or its clean-up. */
const char* qiniu_keep(Qiniu_Client* self, const char* text);

/* Forgets what the last request kept. */
void qiniu_release_kept(Qiniu_Client* self);

/* POSTs len bytes to url with the given Authorization value and content type, and parses
 * the JSON reply into *reply (NULL when the body is empty or not JSON; the caller deletes
 * it). The error's code is 200, the store's status, or QINIU_ERR_TRANSPORT. A status other
 * than 200 takes its message from the reply's "error" text when it has one. */
Qiniu_Error qiniu_post(Qiniu_Client* self, const char* url, const char* authorization,
                       const char* contentType, const void* body, size_t len, cJSON** reply);

/* Told, on the requesting thread, how many bytes of the body have gone out so far. libcurl
 * asks about once a second while nothing moves and more often while data goes out. */
typedef void (*qiniu_sent_fn)(void* user, size_t sent);

/* qiniu_post that reports the body's progress to onSent (NULL: none). */
Qiniu_Error qiniu_post_reporting(Qiniu_Client* self, const char* url, const char* authorization,
                                 const char* contentType, const void* body, size_t len, cJSON** reply,
                                 qiniu_sent_fn onSent, void* user);

Qiniu_Error qiniu_error(int code, const char* message);

#endif
