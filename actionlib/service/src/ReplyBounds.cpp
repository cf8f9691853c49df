#include "ReplyBounds.h"

#include "CIniConfig.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <climits>

namespace ReplyBounds {

const char* const IDLE_TIMEOUT_KEY = "Replies/idleTimeoutMs";
const char* const REQUEST_TIMEOUT_KEY = "Replies/requestTimeoutMs";

namespace {
// Set on a reply that the request time-out ended.
const char* const kTimedOutProperty = "nelvoTimedOut";

void limitReadAhead(QNetworkReply* reply)
{
    // The size reaches Qt's network thread only once the request has started there; a size
    // set earlier is lost. A GET starts within get(): set at once, the size is in force
    // before an answer can be read (unless this thread stalls between get() and here while
    // a plain-http answer is already streaming in). A POST, and a redirect followed, start
    // on a call queued to this thread, so the size is set again on a call queued behind
    // that start: for a POST it is then in force before Qt's thread gets the body (which
    // it asks of this thread), so before any answer.
    reply->setReadBufferSize(kReadAheadBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(kReadAheadBytes); }, Qt::QueuedConnection);
}
} // namespace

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

int requestTimeoutMs()
{
    return int(qMin<qint64>(positiveSetting(REQUEST_TIMEOUT_KEY, kDefaultRequestTimeoutMs), INT_MAX));
}

void bound(QNetworkReply* reply, int requestTimeoutMs)
{
    limitReadAhead(reply);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply] { limitReadAhead(reply); });
    if (requestTimeoutMs > 0) {
        QTimer::singleShot(requestTimeoutMs, reply, [reply] {
            if (!reply->isRunning())
                return;
            reply->setProperty(kTimedOutProperty, true);
            reply->abort();
        });
    }
}

bool timedOut(const QNetworkReply* reply)
{
    return reply->property(kTimedOutProperty).toBool();
}

void prepare(QNetworkRequest& request, int idleTimeoutMs)
{
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(idleTimeoutMs);
}

void readWhole(QNetworkRequest& request, qint64 limit)
{
    request.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, limit);
}

QByteArray contentCoding(const QNetworkReply* reply)
{
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return coding == "identity" ? QByteArray() : coding;
}

qint64 announcedLength(const QNetworkReply* reply)
{
    if (reply->hasRawHeader("Content-Encoding"))
        return -1;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

} // namespace ReplyBounds
