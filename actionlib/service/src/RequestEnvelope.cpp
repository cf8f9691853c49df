/*
 * Builds the JSON text that opens every request to the web service: fields naming the app type,
 * the program's product version, the request time and a key made from that time and a configured
 * signing constant. GetBasicParam gathers these afresh for each request, body wraps them together
 * with the caller's fragments into one object, and jsonEscaped prepares text to go into those
 * fragments.
 */
#include "RequestEnvelope.h"

#include "CIniConfig.h"
#include "CommonConstants.h"
#include "MD5.h"
#include "NelvotronLog.h"
#include "Util.h"

#include <QCoreApplication>

const char* const RequestEnvelope::SIGNING_CONSTANT_KEY = "Server/signingConstant";

// The stored setting wins over the configured default. With neither, the error is logged but the
// empty constant is still returned, so the key is then made from the time alone.
QByteArray RequestEnvelope::signingConstant()
{
    CIniConfig* config = CIniConfig::getInstance();
    const QString key = QLatin1String(SIGNING_CONSTANT_KEY);
    QString value = config->storedValue(key);
    if (value.isEmpty())
        value = config->defaultValue(key);
    if (value.isEmpty())
        NelvotronLog::getInstance()->printError(
            QStringLiteral("GetBasicParam: no request-signing constant configured"));
    return value.toUtf8();
}

// The MD5 hex text of the time's UTF-8 bytes followed by the constant. The time must be exactly
// the text sent as requestTime, or the two will not match.
QString RequestEnvelope::requestKey(const QString& requestTime, const QByteArray& constant)
{
    QByteArray bytes = requestTime.toUtf8();
    bytes.append(constant);
    CMD5 md5;
    md5.GenerateMD5(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return md5.ToString();
}

QString RequestEnvelope::serviceVersion(const QString& executablePath)
{
    FILEVERINFO info;
    CUtil::GetFileVersion(executablePath, info);
    return info.strProductVersion;
}

QString RequestEnvelope::basicParam(const QString& version, const QDateTime& now,
                                    const QByteArray& constant)
{
    // Formatted once and used for both the key and the requestTime field, so the two always agree.
    const QString requestTime = now.toString(NET_ACTION_DATE_FORMAT);
    return QStringLiteral("\"appType\":\"%1\",\"serviceVersion\":\"%2\",\"requestKey\":\"%3\",\"requestTime\":\"%4\"")
        .arg(1)
        .arg(version, requestKey(requestTime, constant), requestTime);
}

QString GetBasicParam()
{
    // Read once: Qt caches the path on first use, which two threads must not do at once.
    static const QString executablePath = QCoreApplication::applicationFilePath();
    const QString version = RequestEnvelope::serviceVersion(executablePath);
    return RequestEnvelope::basicParam(version, QDateTime::currentDateTime(),
                                       RequestEnvelope::signingConstant());
}

// Each fragment must already be whole "key":value pairs. Empty fragments are skipped so that no
// stray comma appears: with "" and "\"a\":1" the result is {basic fields,"a":1}.
QString RequestEnvelope::body(std::initializer_list<QString> fragments)
{
    QString text = QStringLiteral("{") + GetBasicParam();
    for (const QString& fragment : fragments) {
        if (fragment.isEmpty())
            continue;
        text += QLatin1Char(',');
        text += fragment;
    }
    text += QLatin1Char('}');
    return text;
}

QString RequestEnvelope::jsonEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}
