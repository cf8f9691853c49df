#include "ReplyBounds.h"

#include "CIniConfig.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <climits>

namespace ReplyBounds {

const char* const IDLE_TIMEOUT_KEY = "Replies/idleTimeoutMs";

qint64 positiveSetting(const char* key, qint64 fallback)
{
    CIniConfig* config = CIniConfig::getInstance();
    QString value = config->storedValue(QLatin1String(key));
    if (value.isEmpty())
        value = config->defaultValue(QLatin1String(key));
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    return ok && number > 0 ? number : fallback;
}

int idleTimeoutMs()
{
    return int(qMin<qint64>(positiveSetting(IDLE_TIMEOUT_KEY, kDefaultIdleTimeoutMs), INT_MAX));
}

void prepare(QNetworkRequest& request, int idleTimeoutMs)
{
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(idleTimeoutMs);
}

QByteArray contentCoding(const QNetworkReply* reply)
{
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return coding == "identity" ? QByteArray() : coding;
}

} // namespace ReplyBounds
