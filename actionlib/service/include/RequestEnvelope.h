#pragma once
// The envelope of every JSON request to the web service: the header members that open
// each body (application type, program version, request key, request time) and the
// helpers that build bodies from text fragments.

#include "VEXActionLibGlobal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The header fragment, without braces, built anew on every call:
// "appType":"1","serviceVersion":"<bundle version>","requestKey":"<key>","requestTime":"<now>"
// Keeps no state between calls, so any thread may build envelopes at the same time.
VEXACTIONLIB_EXPORT QString GetBasicParam();

namespace RequestEnvelope {

// The settings key of the request-signing constant ([Server] signingConstant).
VEXACTIONLIB_EXPORT extern const char* const SIGNING_CONSTANT_KEY;
// The request-signing constant: the stored setting, else the deployment default. Never
// shown or logged.
VEXACTIONLIB_EXPORT QByteArray signingConstant();

// 32 upper-case hexadecimal digits: the MD5 of UTF-8(requestTime) followed by constant.
VEXACTIONLIB_EXPORT QString requestKey(const QString& requestTime, const QByteArray& constant);
// The bundle version ("CFBundleVersion") of the program at executablePath, "" when unread.
VEXACTIONLIB_EXPORT QString serviceVersion(const QString& executablePath);
// The header fragment for a given version, moment and constant.
VEXACTIONLIB_EXPORT QString basicParam(const QString& version, const QDateTime& now,
                                       const QByteArray& constant);

// "{" + GetBasicParam() + "," + fragment ... + "}"; empty fragments are left out.
VEXACTIONLIB_EXPORT QString body(std::initializer_list<QString> fragments);

// text as the content of a JSON string: quotes, backslashes and control characters
// escaped, so that typed text can never end the string.
VEXACTIONLIB_EXPORT QString jsonEscaped(const QString& text);

} // namespace RequestEnvelope
