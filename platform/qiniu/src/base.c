/* Process set-up, clients, signing and the one HTTP request shape the kit uses. */
#include "internal.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

/* Empty defaults: qiniu_client_keys and qiniu_valid_base reject empty texts, so nothing is signed
   or sent until the caller sets real keys and hosts. */
const char* QINIU_ACCESS_KEY = "";
const char* QINIU_SECRET_KEY = "";
const char* QINIU_UP_HOST = "";
const char* QINIU_RS_HOST = "";

void Qiniu_Global_Init(long flags)
{
    (void)flags;
    curl_global_init(CURL_GLOBAL_ALL);
}

void Qiniu_Global_Cleanup(void)
{
    curl_global_cleanup();
}

void Qiniu_Free(void* ptr)
{
    free(ptr);
}

static char* dup_text(const char* text)
{
    if (!text)
        return NULL;
    const size_t n = strlen(text) + 1;
    char* copy = malloc(n);
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

void Qiniu_Client_InitMacAuth(Qiniu_Client* self, size_t bufSize, const Qiniu_Mac* mac)
{
    /* Zeroing first leaves every field Cleanup looks at NULL or 0 even when a step below fails, so
       Cleanup can always be called on the result. */
    memset(self, 0, sizeof(*self));
    self->curl = curl_easy_init();
    /* Without mac both key fields stay NULL and qiniu_client_keys reads the globals at each
       request. */
    if (mac) {
        self->accessKey = dup_text(mac->accessKey);
        self->secretKey = dup_text(mac->secretKey);
    }
    /* A zero bufSize gives 1024 bytes; if the allocation fails the capacity is 0 and collect_reply
       starts growing from 1024 on the first reply. */
    self->replyCap = bufSize > 0 ? bufSize : 1024;
    self->reply = malloc(self->replyCap);
    if (!self->reply)
        self->replyCap = 0;
}

/* Overwrites a key before its memory goes back to the allocator. */
static void free_secret(char* text)
{
    if (!text)
        return;
    /* Writes through a volatile pointer so the compiler cannot drop the zeroing as a dead store
       before free. */
    volatile char* p = text;
    while (*p)
        *p++ = 0;
    free(text);
}

void Qiniu_Client_Cleanup(Qiniu_Client* self)
{
    if (!self)
        return;
    if (self->curl)
        curl_easy_cleanup(self->curl);
    free_secret(self->accessKey);
    free_secret(self->secretKey);
    qiniu_release_kept(self);
    free(self->kept);
    free(self->reply);
    /* Leaves the client all zeros, so a second Cleanup finds only NULLs and does nothing. */
    memset(self, 0, sizeof(*self));
}

Qiniu_Error qiniu_error(int code, const char* message)
{
    Qiniu_Error err;
    err.code = code;
    err.message = message;
    return err;
}

/* Walks the NULL-ended list twice, first summing lengths for one allocation, then copying; every
   part must be a char pointer and the list must end with a NULL cast to const char*. */
char* qiniu_concat(const char* first, ...)
{
    va_list args;
    size_t total = 0;
    va_start(args, first);
    for (const char* part = first; part; part = va_arg(args, const char*))
        total += strlen(part);
    va_end(args);

    char* out = malloc(total + 1);
    if (!out)
        return NULL;
    char* p = out;
    va_start(args, first);
    for (const char* part = first; part; part = va_arg(args, const char*)) {
        const size_t n = strlen(part);
        memcpy(p, part, n);
        p += n;
    }
    va_end(args);
    *p = 0;
    return out;
}

char* qiniu_urlsafe_b64(const void* data, size_t len)
{
    if (len > (size_t)0x3fffffff)
        return NULL;
    /* Four characters per started group of three bytes, padding included: 5 bytes give 4 * ((5 +
       2) / 3) = 8, the last one '='. */
    const size_t outLen = 4 * ((len + 2) / 3);
    char* out = malloc(outLen + 1);
    if (!out)
        return NULL;
    EVP_EncodeBlock((unsigned char*)out, (const unsigned char*)data, (int)len);
    out[outLen] = 0;
    for (char* p = out; *p; ++p) {
        if (*p == '+')
            *p = '-';
        else if (*p == '/')
            *p = '_';
    }
    return out;
}

char* qiniu_hmac_sign(const char* secretKey, const void* data, size_t len)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    /* HMAC-SHA1 gives 20 raw bytes, returned Base64-encoded; a failure of either step gives NULL. */
    if (!HMAC(EVP_sha1(), secretKey, (int)strlen(secretKey), (const unsigned char*)data, len,
              digest, &digestLen))
        return NULL;
    return qiniu_urlsafe_b64(digest, digestLen);
}

int qiniu_client_keys(const Qiniu_Client* self, const char** accessKey, const char** secretKey)
{
    /* Each key is chosen on its own: a client's copied key wins, else the global, so a client with
       only one copied key pairs it with the other global. */
    const char* ak = self && self->accessKey ? self->accessKey : QINIU_ACCESS_KEY;
    const char* sk = self && self->secretKey ? self->secretKey : QINIU_SECRET_KEY;
    if (!ak || !*ak || !sk || !*sk)
        return 0;
    *accessKey = ak;
    *secretKey = sk;
    return 1;
}

int qiniu_valid_base(const char* base)
{
    if (!base)
        return 0;
    const char* host;
    if (strncmp(base, "http://", 7) == 0)
        host = base + 7;
    else if (strncmp(base, "https://", 8) == 0)
        host = base + 8;
    else
        return 0;
    if (!*host)
        return 0;
    /* A host name or address and a port: no user part, path, query or fragment. */
    for (const char* p = host; *p; ++p) {
        const char c = *p;
        /* Letters, digits, dots, hyphens, a colon for the port and brackets for an IPv6 literal
           pass; a slash, '@', '?' or '#' fails, so a base with a port passes and one with a path
           does not. */
        const int ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return 0;
    }
    return 1;
}

const char* qiniu_keep(Qiniu_Client* self, const char* text)
{
    if (!text)
        return NULL;
    /* The pointer array doubles when full, from 8 slots to 16, 32 and so on; when growing or
       copying fails the text is not kept and NULL comes back. */
    if (self->keptCount == self->keptCap) {
        const int cap = self->keptCap ? self->keptCap * 2 : 8;
        char** grown = realloc(self->kept, (size_t)cap * sizeof(char*));
        if (!grown)
            return NULL;
        self->kept = grown;
        self->keptCap = cap;
    }
    char* copy = dup_text(text);
    if (!copy)
        return NULL;
    self->kept[self->keptCount++] = copy;
    return copy;
}

void qiniu_release_kept(Qiniu_Client* self)
{
    for (int i = 0; i < self->keptCount; ++i)
        free(self->kept[i]);
    self->keptCount = 0;
}

static size_t collect_reply(char* data, size_t size, size_t count, void* user)
{
    Qiniu_Client* self = user;
    const size_t n = size * count;
    /* The terminator counts too, so a body of QINIU_REPLY_LIMIT bytes or more is refused;
       returning fewer bytes than given makes libcurl fail the transfer. */
    if (self->replyLen + n + 1 > QINIU_REPLY_LIMIT)
        return 0; /* ends the transfer with a write error */
    if (self->replyLen + n + 1 > self->replyCap) {
        size_t cap = self->replyCap ? self->replyCap : 1024;
        /* Doubles until the body and a terminator fit: with 1024 bytes, 1000 stored and 100
           arriving, 1101 are needed and the capacity becomes 2048. */
        while (cap < self->replyLen + n + 1)
            cap *= 2;
        char* grown = realloc(self->reply, cap);
        if (!grown)
            return 0;
        self->reply = grown;
        self->replyCap = cap;
    }
    memcpy(self->reply + self->replyLen, data, n);
    self->replyLen += n;
    self->reply[self->replyLen] = 0;
    return n;
}

static void restrict_transfer(CURL* curl)
{
    /* Called after each curl_easy_reset, which clears every option, so these limits are set again
       for every request. */
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    /* A redirect would carry the token's header to a host nobody configured. */
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, (long)(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    /* A store that stops taking data ends the request instead of hanging the upload thread. */
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
}

/* The body's progress, handed from libcurl's transfer callback to the caller's. */
typedef struct SentReport {
    qiniu_sent_fn onSent;
    void* user;
} SentReport;

static int report_sent(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    (void)dltotal;
    (void)dlnow;
    (void)ultotal;
    const SentReport* report = user;
    if (ulnow > 0)
        report->onSent(report->user, (size_t)ulnow);
    return 0; /* go on */
}

Qiniu_Error qiniu_post(Qiniu_Client* self, const char* url, const char* authorization,
                       const char* contentType, const void* body, size_t len, cJSON** reply)
{
    return qiniu_post_reporting(self, url, authorization, contentType, body, len, reply, NULL, NULL);
}

Qiniu_Error qiniu_post_reporting(Qiniu_Client* self, const char* url, const char* authorization,
                                 const char* contentType, const void* body, size_t len, cJSON** reply,
                                 qiniu_sent_fn onSent, void* user)
{
    *reply = NULL;
    CURL* curl = self->curl;
    if (!curl)
        return qiniu_error(QINIU_ERR_LOCAL, "no connection could be made");

    char* authHeader = qiniu_concat("Authorization: ", authorization, (const char*)NULL);
    char* typeHeader = qiniu_concat("Content-Type: ", contentType, (const char*)NULL);
    struct curl_slist* headers = NULL;
    /* If either header text could not be built the list stays NULL and the request ends below as
       out of memory. */
    if (authHeader && typeHeader) {
        headers = curl_slist_append(headers, authHeader);
        headers = curl_slist_append(headers, typeHeader);
        /* No "100 Continue" round trip before each block. */
        headers = curl_slist_append(headers, "Expect:");
    }
    /* The header list holds its own copies; the token's copy here is wiped now. */
    free_secret(authHeader);
    free(typeHeader);
    if (!headers)
        return qiniu_error(QINIU_ERR_LOCAL, "out of memory");

    self->replyLen = 0;
    if (self->reply)
        self->reply[0] = 0;

    /* Clearing all options first keeps one request's settings, such as a progress callback, from
       carrying into the next on the reused handle. */
    curl_easy_reset(curl);
    restrict_transfer(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, len ? (const char*)body : "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)len);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_reply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, self);
    /* report lives on this frame; libcurl calls report_sent with it only during curl_easy_perform
       below. */
    SentReport report = {onSent, user};
    if (onSent) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, report_sent);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &report);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode res = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    /* Drop the header list (and the token in it) from the handle before it is freed. */
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, (struct curl_slist*)NULL);
    for (struct curl_slist* h = headers; h; h = h->next)
        if (h->data) {
            volatile char* p = h->data;
            while (*p)
                *p++ = 0;
        }
    curl_slist_free_all(headers);

    if (res != CURLE_OK)
        return qiniu_error(QINIU_ERR_TRANSPORT, curl_easy_strerror(res));

    /* The reply is parsed whatever the status, so a refusal's JSON can supply its message; a body
       that is not JSON leaves *reply NULL. */
    if (self->replyLen > 0)
        *reply = cJSON_ParseWithLength(self->reply, self->replyLen);
    if (status == 200)
        return qiniu_error(200, "OK");

    const char* message = "the store refused the request";
    const cJSON* text = *reply ? cJSON_GetObjectItemCaseSensitive(*reply, "error") : NULL;
    if (cJSON_IsString(text) && text->valuestring) {
        /* Copied into the client so the message outlives the parsed reply, which the caller
           deletes; a failed copy leaves the generic text. */
        const char* kept = qiniu_keep(self, text->valuestring);
        if (kept)
            message = kept;
    }
    return qiniu_error((int)status, message);
}
