/* Upload tokens, public URLs and batch deletes. */
#include "internal.h"
#include "qiniu/rs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Builds the policy JSON, Base64-encodes it, signs the encoded text and joins access key, sign and
   encoded policy with colons; every failure gives NULL. */
char* Qiniu_RS_PutPolicy_Token(const Qiniu_RS_PutPolicy* policy, const Qiniu_Mac* mac)
{
    if (!policy || !policy->scope || !*policy->scope)
        return NULL;
    /* Unlike qiniu_client_keys, a given mac is used as it stands: its keys are not mixed with the
       globals. */
    const char* ak = mac ? mac->accessKey : QINIU_ACCESS_KEY;
    const char* sk = mac ? mac->secretKey : QINIU_SECRET_KEY;
    if (!ak || !*ak || !sk || !*sk)
        return NULL;

    /* An expires of 0 means 3600 seconds; the deadline is the current Unix time plus the lifetime,
       so expires 600 at time T gives T + 600. */
    const unsigned int lifetime = policy->expires ? policy->expires : 3600u;
    cJSON* json = cJSON_CreateObject();
    if (!json)
        return NULL;
    cJSON_AddStringToObject(json, "scope", policy->scope);
    cJSON_AddNumberToObject(json, "deadline", (double)((long long)time(NULL) + lifetime));
    char* text = cJSON_PrintUnformatted(json);
    cJSON_Delete(json);
    if (!text)
        return NULL;

    char* encoded = qiniu_urlsafe_b64(text, strlen(text));
    cJSON_free(text);
    char* sign = encoded ? qiniu_hmac_sign(sk, encoded, strlen(encoded)) : NULL;
    char* token = sign ? qiniu_concat(ak, ":", sign, ":", encoded, (const char*)NULL) : NULL;
    free(sign);
    free(encoded);
    return token;
}

static int is_path_char(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~' || c == '/';
}

char* Qiniu_RS_MakeBaseUrl(const char* domain, const char* key)
{
    if (!domain || !*domain || !key || !*key)
        return NULL;
    /* The domain is checked as the host part of an http address, which rejects a path, user part,
       query or fragment in it. */
    char* base = qiniu_concat("http://", domain, (const char*)NULL);
    const int valid = base && qiniu_valid_base(base);
    free(base);
    if (!valid)
        return NULL;

    const size_t domainLen = strlen(domain);
    const size_t keyLen = strlen(key);
    char* url = malloc(7 + domainLen + 1 + 3 * keyLen + 1);
    if (!url)
        return NULL;
    char* p = url;
    memcpy(p, "http://", 7);
    p += 7;
    memcpy(p, domain, domainLen);
    p += domainLen;
    *p++ = '/';
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char* k = (const unsigned char*)key; *k; ++k) {
        /* A space in key 'a b' becomes '%20', giving 'a%20b'; '/' is kept so keys read as paths. */
        if (is_path_char(*k)) {
            *p++ = (char)*k;
        } else {
            *p++ = '%';
            *p++ = hex[*k >> 4];
            *p++ = hex[*k & 15];
        }
    }
    *p = 0;
    return url;
}

/* "op=/delete/<b64 bucket:key>&op=..." */
static char* batch_body(const Qiniu_RS_EntryPath* entries, int count)
{
    char* body = qiniu_concat("", (const char*)NULL);
    for (int i = 0; body && i < count; ++i) {
        if (!entries[i].bucket || !entries[i].key) {
            free(body);
            return NULL;
        }
        char* entry = qiniu_concat(entries[i].bucket, ":", entries[i].key, (const char*)NULL);
        char* encoded = entry ? qiniu_urlsafe_b64(entry, strlen(entry)) : NULL;
        /* Each step builds a new body from the old one and frees the old; a failed step leaves
           body NULL and ends the loop. */
        char* grown = encoded
            ? qiniu_concat(body, i ? "&" : "", "op=/delete/", encoded, (const char*)NULL)
            : NULL;
        free(entry);
        free(encoded);
        free(body);
        body = grown;
    }
    return body;
}

Qiniu_Error Qiniu_RS_BatchDelete(Qiniu_Client* self, Qiniu_RS_BatchItemRet* rets,
                                 const Qiniu_RS_EntryPath* entries, int count)
{
    if (!self || !rets || !entries || count <= 0)
        return qiniu_error(QINIU_ERR_LOCAL, "no entries to delete");
    /* Kept texts of the previous request are freed before the keys and host are checked. */
    qiniu_release_kept(self);
    for (int i = 0; i < count; ++i) {
        /* Every answer starts as code 0 with no text, which is what callers see when the request
           fails before the store answers. */
        rets[i].code = 0;
        rets[i].error = NULL;
    }
    const char* ak;
    const char* sk;
    if (!qiniu_client_keys(self, &ak, &sk))
        return qiniu_error(QINIU_ERR_LOCAL, "the account keys are not set");
    if (!qiniu_valid_base(QINIU_RS_HOST))
        return qiniu_error(QINIU_ERR_LOCAL, "the management host is not set or not an http(s) address");

    char* body = batch_body(entries, count);
    if (!body)
        return qiniu_error(QINIU_ERR_LOCAL, "an entry has no bucket or key");
    /* The request is signed over its path and body, so neither can be changed on the way. */
    char* signedText = qiniu_concat("/batch\n", body, (const char*)NULL);
    char* sign = signedText ? qiniu_hmac_sign(sk, signedText, strlen(signedText)) : NULL;
    char* authorization = sign ? qiniu_concat("Qiniu ", ak, ":", sign, (const char*)NULL) : NULL;
    char* url = qiniu_concat(QINIU_RS_HOST, "/batch", (const char*)NULL);
    free(signedText);
    free(sign);

    Qiniu_Error err = qiniu_error(QINIU_ERR_LOCAL, "out of memory");
    cJSON* reply = NULL;
    if (authorization && url)
        err = qiniu_post(self, url, authorization, "application/x-www-form-urlencoded", body,
                         strlen(body), &reply);
    free(authorization);
    free(url);
    free(body);

    /* 298 is the store's status for a partly done batch; its body lists the answers as a 200 does. */
    if (err.code == 200 || err.code == 298) {
        /* The answer must be an array with one item per entry, item i answering entry i, or no
           entry gets a code. */
        if (!cJSON_IsArray(reply) || cJSON_GetArraySize(reply) != count) {
            err = qiniu_error(QINIU_ERR_REPLY, "the store's batch answer does not match the entries");
        } else {
            for (int i = 0; i < count; ++i) {
                const cJSON* item = cJSON_GetArrayItem(reply, i);
                const cJSON* code = cJSON_GetObjectItemCaseSensitive(item, "code");
                /* A missing or non-number code counts as QINIU_ERR_REPLY for that entry. */
                rets[i].code = cJSON_IsNumber(code) ? code->valueint : QINIU_ERR_REPLY;
                const cJSON* data = cJSON_GetObjectItemCaseSensitive(item, "data");
                const cJSON* text = cJSON_GetObjectItemCaseSensitive(data, "error");
                /* Only failed entries get a text: the store's 'error' under 'data' when it is a
                   string, else a static one. */
                if (rets[i].code != 200)
                    rets[i].error = cJSON_IsString(text) ? qiniu_keep(self, text->valuestring)
                                                          : "no answer for this entry";
            }
        }
    }
    cJSON_Delete(reply);
    return err;
}
