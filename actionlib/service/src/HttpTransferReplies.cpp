// HttpTransfer: reply collection, dispatch by request type, completion and errors
// (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyBounds.h"
#include "ReplyJson.h"
#include "ServicePicture.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QSet>

namespace {

// Set on a reply once its bytes went to a handler, so no reply is dispatched twice.
const char* const kDispatchedProperty = "nelvoDispatched";
// Set on a reply whose gathered bytes OnFinished reports instead of dispatching them
// (uploads, added comments).
const char* const kCollectsProperty = "nelvoCollects";
// Set on a reply aborted for passing its limit, so that it is refused once.
const char* const kRefusedProperty = "nelvoRefused";

const QSet<QString>& imageTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("HttpRequestPreviewImage"),  QStringLiteral("HttpRequestRecommendImage"),
        QStringLiteral("HttpRequestPromoteImage"),  QStringLiteral("HttpRequestUserImage"),
        QStringLiteral("HttpRequestCommentReplierIcon"), QStringLiteral("HttpRequestDownloadImage")};
    return types;
}

int intAttribute(const QNetworkRequest& request, int attribute)
{
    return request.attribute(QNetworkRequest::Attribute(attribute)).toInt();
}

int intAttribute(const QNetworkReply* reply, int attribute)
{
    return intAttribute(reply->request(), attribute);
}

// An answer whose HTTP status is not 2xx (an error page, even one in JSON) is no answer.
bool hasSuccessStatus(const QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return true; // not HTTP (a local file): nothing to judge by
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

// Reads what the reply has ready straight onto the end of bytes. The room grows with what
// has arrived (geometrically, as QByteArray grows), never with what the answer announces.
void appendReady(QNetworkReply* reply, QByteArray& bytes)
{
    const int held = bytes.size();
    const qint64 ready = reply->bytesAvailable();
    bytes.resize(held + int(ready));
    const qint64 read = reply->read(bytes.data() + held, ready);
    bytes.resize(held + int(qMax<qint64>(0, read)));
}

} // namespace

QString HttpTransfer::requestTypeOf(const QNetworkReply* reply)
{
    return requestTypeOf(reply->request());
}

QString HttpTransfer::requestTypeOf(const QNetworkRequest& request)
{
    const QVariant type = request.attribute(QNetworkRequest::Attribute(eAttrRequestType));
    QString text = type.toString();
    const int zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

qint64 HttpTransfer::replyLimit(const QNetworkReply* reply) const
{
    return imageTypes().contains(requestTypeOf(reply)) ? m_nPictureReplyLimit : m_nJsonReplyLimit;
}

void HttpTransfer::refuseReply(QNetworkReply* reply, const QString& why)
{
    if (reply->property(kRefusedProperty).toBool())
        return;
    reply->setProperty(kRefusedProperty, true);
    NelvotronLog::getInstance()->printError(
        QStringLiteral("Http Error: %1 reply refused: %2").arg(requestTypeOf(reply), why));
    reply->abort();
}

bool HttpTransfer::keepsWithinBounds(QNetworkReply* reply, qint64 held)
{
    // Asked for as it is: an encoded body could only be taken by inflating it, past
    // every limit.
    const QByteArray coding = ReplyBounds::contentCoding(reply);
    if (!coding.isEmpty()) {
        refuseReply(reply, QStringLiteral("the body came encoded (%1) although the identity coding was asked for")
                               .arg(QString::fromLatin1(coding.left(32))));
        return false;
    }
    const qint64 limit = replyLimit(reply);
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (held > limit || announced > limit) {
        refuseReply(reply, QStringLiteral("more than %1 bytes").arg(limit));
        return false;
    }
    return true;
}

void HttpTransfer::OnDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply->property(kRefusedProperty).toBool())
        return;
    // Only the report in which the received count reaches a known, non-zero total acts;
    // a reply of unknown length is taken when it has finished cleanly (OnFinished).
    if (bytesReceived == 0 || bytesReceived != bytesTotal)
        return;
    // An aborted reply (refused, timed out, superseded) reports its end this way too, with
    // whatever part of its answer had come: it is closed then, and no answer.
    if (reply->property(kDispatchedProperty).toBool() || reply->property(kCollectsProperty).toBool()
        || !reply->isOpen())
        return;
    const QByteArray bytes = takeReplyBytes(reply);
    if (bytes.isEmpty())
        return;
    reply->setProperty(kDispatchedProperty, dispatchReply(reply, bytes));
}

void HttpTransfer::collectReplyBytes(QNetworkReply* reply, bool reportsThem)
{
    if (reportsThem)
        reply->setProperty(kCollectsProperty, true);
    // With its read-buffer size in force (ReplyBounds::bound), a reply that is not read
    // receives no more: every reply is read as its bytes arrive.
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::readyRead);
}

QByteArray HttpTransfer::takeReplyBytes(QNetworkReply* reply)
{
    QByteArray bytes = m_mapReplyBytes.take(reply);
    if (reply->property(kRefusedProperty).toBool())
        return QByteArray();
    if (reply->bytesAvailable() > 0) {
        if (!keepsWithinBounds(reply, bytes.size() + reply->bytesAvailable()))
            return QByteArray();
        appendReady(reply, bytes);
    }
    return bytes;
}

void HttpTransfer::readyRead()
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    // A refusal aborts the reply, whose end (OnFinished) runs within it and takes its entry.
    if (!keepsWithinBounds(reply, m_mapReplyBytes.value(reply).size() + reply->bytesAvailable()))
        m_mapReplyBytes.remove(reply);
    else
        appendReady(reply, m_mapReplyBytes[reply]);
}

void HttpTransfer::resetResp()
{
    for (QByteArray& bytes : m_mapReplyBytes)
        bytes.clear();
}

bool HttpTransfer::takeResponse(int nRequestID, QByteArray& bytes)
{
    auto it = m_mapResponseData.find(nRequestID);
    if (it == m_mapResponseData.end())
        return false;
    bytes = it.value();
    m_mapResponseData.erase(it);
    return true;
}

bool HttpTransfer::dispatchReply(QNetworkReply* reply, const QByteArray& bytes)
{
    // An error page is no answer (and no image: storing it would keep it as the cached
    // picture). Statuses of 400 and up fail through OnError as well.
    if (!hasSuccessStatus(reply)) {
        NelvotronLog::getInstance()->printDebug(
            QStringLiteral("Http Error: %1 answered with HTTP status %2")
                .arg(requestTypeOf(reply))
                .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
        return false;
    }
    dispatchAnswer(reply->request(), bytes);
    answerPictureAskers(reply, bytes);
    return true;
}

void HttpTransfer::dispatchAnswer(const QNetworkRequest& request, const QByteArray& bytes)
{
    const QString type = requestTypeOf(request);
    const int requestId = intAttribute(request, eAttrRequestId);
    const int actionId = intAttribute(request, eAttrActionId);
    if (imageTypes().contains(type) && !ServicePicture::declaresBoundedSize(bytes)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Http Error: %1 refused: the picture declares more than %2 pixels")
                .arg(type)
                .arg(ServicePicture::kMaxPixels));
        if (type == QLatin1String("HttpRequestPreviewImage"))
            reportPreviewFailed(requestId, actionId);
        return;
    }
    const int schemeId = intAttribute(request, eAttrSchemeId);
    const QString url = request.url().toString();

    if (type == QLatin1String("HttpRequestActionList")) {
        m_mapResponseData[requestId].append(bytes);
        HandleActionListData(requestId);
    } else if (type == QLatin1String("HttpReqeustFavorites")) {
        m_mapResponseData[requestId].append(bytes);
        HandleFavoritesData(requestId);
    } else if (type == QLatin1String("HttpRequestActionDetail")) {
        m_mapDetailData[actionId].append(bytes);
        HandleActionDetail(requestId, actionId);
    } else if (type == QLatin1String("HttpRequestPreviewImage")) {
        m_mapPreviewImageData[actionId].append(bytes);
        HandlePrevewImageData(0, actionId);
    } else if (type == QLatin1String("HttpRequestQueryCreateActions")) {
        m_mapResponseData[requestId].append(bytes);
        HandleMyUploadsData(requestId);
    } else if (type == QLatin1String("HttpRequestRecommendList")) {
        m_mapResponseData[requestId].append(bytes);
        handleRecommendListData(requestId);
    } else if (type == QLatin1String("HttpRequestRecommendImage")) {
        saveLocalRecommendImage(intAttribute(request, eAttrRecommendId), bytes);
    } else if (type == QLatin1String("HttpRequestBusinessPromoteData")) {
        m_mapResponseData[requestId].append(bytes);
        handleBusinessPromoteData(requestId);
    } else if (type == QLatin1String("HttpRequestPromoteImage")) {
        m_mapResponseData[requestId].append(bytes);
        saveLocalPromoteImage(schemeId, bytes,
                              Constants::emActivityImageType(intAttribute(request, eAttrImageType)));
        // Stored (or refused): the bytes must not stay for the life of the transport.
        m_mapResponseData.remove(requestId);
    } else if (type == QLatin1String("HttpRequestRankActionData")) {
        m_mapResponseData[requestId].append(bytes);
        handleRankActionData(requestId, schemeId);
    } else if (type == QLatin1String("HttpRequestUserImage")) {
        m_mapResponseData[requestId].append(bytes);
        saveLocalUserImage(schemeId, url, bytes);
        m_mapResponseData.remove(requestId);
    } else if (type == QLatin1String("HttpReqeustCollectAction")) {
        m_mapResponseData[requestId].append(bytes);
        HandleCollectActionData(requestId, actionId);
    } else if (type == QLatin1String("HttpReqeustCancelCollect")) {
        m_mapResponseData[requestId].append(bytes);
        HandleCancelCollectData(requestId, actionId);
    } else if (type == QLatin1String("HttpReqeustIsCollected")) {
        m_mapResponseData[requestId].append(bytes);
        HandleIsCollectData(requestId, actionId);
    } else if (type == QLatin1String("HttpPraiseAction")) {
        m_mapResponseData[requestId].append(bytes);
        handlePraiseActionResult(requestId);
    } else if (type == QLatin1String("HttpRequestAddDownLoadCount")) {
        m_mapResponseData[requestId].append(bytes);
        HandleAddDownLoad(requestId, actionId);
    } else if (type == QLatin1String("HttpRequestDeleteCreateActions")) {
        m_mapResponseData[requestId].append(bytes);
        HandleCancelMyUploadData(requestId, actionId);
    } else if (type == QLatin1String("HttpRequestActionComment")) {
        m_mapResponseData[requestId].append(bytes);
        handleActionCommentData(requestId);
    } else if (type == QLatin1String("HttpRequestCommentReplierIcon")) {
        m_mapResponseData[requestId].append(bytes);
        saveLocalCommentReplierIcon(requestId, url);
    } else if (type == QLatin1String("HttpRequestDownloadImage")) {
        m_mapResponseData[requestId].append(bytes);
        const QString folder = request.attribute(QNetworkRequest::Attribute(eAttrTargetFolder)).toString();
        CConfigs::instance();
        saveImageFile(requestId, folder.isEmpty() ? QString()
                                                  : CConfigs::getFilePath(folder, localFileNameForUrl(url)));
    }
    // Any other type (the add-comment request, the uploads) is read and dropped.
}

void HttpTransfer::OnFinished()
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const int requestId = intAttribute(reply, eAttrRequestId);
    const qlonglong actionId = reply->request().attribute(QNetworkRequest::Attribute(eAttrActionId)).toLongLong();
    const QString type = requestTypeOf(reply);

    // Whatever readyRead has not taken yet belongs to this reply's answer too.
    QByteArray ownBytes = takeReplyBytes(reply);
    if (!reply->property(kCollectsProperty).toBool()) {
        // A reply of unknown length (chunked) is complete once it finished without error.
        // One that ended short of the length it announced was cut off, even when Qt ends it
        // without an error (as it does for a connection closed under load, or a chunked
        // body that announces more).
        // (Once the whole announced length arrived, its bytes were taken: the property is set.)
        if (reply->error() == QNetworkReply::NoError && !reply->property(kDispatchedProperty).isValid()) {
            const qint64 announced = ReplyBounds::announcedLength(reply);
            if (announced > ownBytes.size()) {
                NelvotronLog::getInstance()->printError(
                    QStringLiteral("Http Error: %1 ended after %2 of the %3 bytes it announced; not taken")
                        .arg(type)
                        .arg(ownBytes.size())
                        .arg(announced));
                if (type == QLatin1String("HttpRequestPreviewImage"))
                    reportPreviewFailed(requestId, int(actionId));
            } else if (!ownBytes.isEmpty()) {
                reply->setProperty(kDispatchedProperty, dispatchReply(reply, ownBytes));
            }
        }
        ownBytes.clear(); // dispatched, not reported
    }

    // A request whose asker waits for an answer gets one also when the reply brought none
    // its handler could take; a request superseded by a later one was given up by its
    // asker. (A reply cut off for its size, its coding or its silence was not: it failed.)
    const bool superseded = reply->property(kSupersededProperty).toBool();
    if (reply->error() == QNetworkReply::OperationCanceledError && !superseded
        && !reply->property(kRefusedProperty).toBool()) {
        NelvotronLog::getInstance()->printError(
            ReplyBounds::timedOut(reply)
                ? QStringLiteral("Http Error: %1 did not end within %2 ms; given up").arg(type).arg(m_nRequestTimeoutMs)
                : QStringLiteral("Http Error: %1 received nothing for %2 ms; given up").arg(type).arg(m_nIdleTimeoutMs));
    }
    if (!reply->property(kDispatchedProperty).toBool() && !superseded)
        answerUnansweredRequest(type, requestId, int(actionId));

    emit sigUploadActionResponse(type, requestId, actionId, ownBytes);
    if (type == QLatin1String("HttpAddActionComment")) {
        NelvotronLog::getInstance()->printDebug(
            QStringLiteral("[Httptransfer OnFinished] RequestType: %1, Http response: %2")
                .arg(type, ReplyJson::replyText(ownBytes)));
        emit sigOnHttpRequestFinished(requestId, ownBytes);
    }

    // The posted body is not needed once its reply has ended (upload bodies hold whole
    // packages).
    if (m_mapReplies.value(requestId, nullptr) == reply)
        m_mapReplies.remove(requestId);
    if (reply->operation() == QNetworkAccessManager::PostOperation && type != QLatin1String("HttpRequestActionDetail"))
        m_mapRequestData.remove(requestId);
    // A picture that brought no answer fails for those who asked for it meanwhile too.
    failPictureAskers(reply);
    reply->deleteLater();
}

void HttpTransfer::reportPreviewFailed(int nRequestID, int nActionID)
{
    auto held = m_mapActItems.find(nActionID);
    if (held != m_mapActItems.end()) {
        const ActItemData item = held.value();
        m_mapActItems.erase(held);
        emit SigItemDate(nRequestID, item, m_mapTotalPages.value(nRequestID, 0));
    }
    m_mapPreviewImageData.remove(nActionID);
}

void HttpTransfer::OnError(QNetworkReply::NetworkError code)
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    Q_UNUSED(code);
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const QString type = requestTypeOf(reply);
    NelvotronLog::getInstance()->printDebug(QStringLiteral("Http Error: %1").arg(reply->errorString()));
    const int requestId = intAttribute(reply, eAttrRequestId);

    static const QSet<QString> requestTypes = {
        QStringLiteral("HttpRequestActionList"),        QStringLiteral("HttpReqeustFavorites"),
        QStringLiteral("HttpReqeustCollectAction"),     QStringLiteral("HttpReqeustCancelCollect"),
        QStringLiteral("HttpReqeustIsCollected"),       QStringLiteral("HttpRequestQueryCreateActions"),
        QStringLiteral("HttpRequestDeleteCreateActions"), QStringLiteral("HttpRequestAddDownLoadCount"),
        QStringLiteral("HttpRequestActionComment"),     QStringLiteral("HttpAddActionComment"),
        QStringLiteral("HttpPraiseAction")};
    if (requestTypes.contains(type)) {
        m_mapRequestData.remove(requestId);
        m_mapResponseData.remove(requestId);
    } else if (type == QLatin1String("HttpRequestActionDetail")) {
        m_mapDetailData.remove(intAttribute(reply, eAttrActionId));
    } else if (type == QLatin1String("HttpRequestPreviewImage")) {
        reportPreviewFailed(requestId, intAttribute(reply, eAttrActionId));
    }

    if (m_mapReplies.value(requestId, nullptr) == reply)
        m_mapReplies.remove(requestId);
    // Not deleted here: finished() always follows an error, and Qt may deliver it through
    // the event queue; a deferred delete processed first would swallow it. OnFinished
    // deletes every reply.
}
