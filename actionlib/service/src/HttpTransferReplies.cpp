// HttpTransfer: reply collection, dispatch by request type, completion and errors
// (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyJson.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QSet>

namespace {

// Set on a reply once its bytes went to a handler, so no reply is dispatched twice.
const char* const kDispatchedProperty = "nelvoDispatched";
// Set on a reply whose bytes are gathered for it alone (uploads, added comments).
const char* const kCollectsProperty = "nelvoCollects";

const QSet<QString>& imageTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("HttpRequestPreviewImage"),  QStringLiteral("HttpRequestRecommendImage"),
        QStringLiteral("HttpRequestPromoteImage"),  QStringLiteral("HttpRequestUserImage"),
        QStringLiteral("HttpRequestCommentReplierIcon"), QStringLiteral("HttpRequestDownloadImage")};
    return types;
}

int intAttribute(const QNetworkReply* reply, int attribute)
{
    return reply->request().attribute(QNetworkRequest::Attribute(attribute)).toInt();
}

} // namespace

QString HttpTransfer::requestTypeOf(const QNetworkReply* reply)
{
    const QVariant type = reply->request().attribute(QNetworkRequest::Attribute(eAttrRequestType));
    QString text = type.toString();
    const int zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

void HttpTransfer::OnDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // Only the report in which the received count reaches a known, non-zero total acts;
    // a reply of unknown length is taken when it has finished cleanly (OnFinished).
    if (!reply || bytesReceived == 0 || bytesReceived != bytesTotal)
        return;
    if (reply->property(kDispatchedProperty).toBool())
        return;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty())
        return;
    reply->setProperty(kDispatchedProperty, true);
    dispatchReply(reply, bytes);
}

void HttpTransfer::collectReplyBytes(QNetworkReply* reply)
{
    reply->setProperty(kCollectsProperty, true);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::readyRead);
}

void HttpTransfer::readyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply)
        m_mapReplyBytes[reply].append(reply->readAll());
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

void HttpTransfer::dispatchReply(QNetworkReply* reply, const QByteArray& bytes)
{
    const QString type = requestTypeOf(reply);
    if (imageTypes().contains(type)) {
        // An error page is no image: storing it would keep it as the cached picture.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300)
            return;
    }
    const int requestId = intAttribute(reply, eAttrRequestId);
    const int actionId = intAttribute(reply, eAttrActionId);
    const int schemeId = intAttribute(reply, eAttrSchemeId);
    const QString url = reply->request().url().toString();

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
        saveLocalRecommendImage(intAttribute(reply, eAttrRecommendId), bytes);
    } else if (type == QLatin1String("HttpRequestBusinessPromoteData")) {
        m_mapResponseData[requestId].append(bytes);
        handleBusinessPromoteData(requestId);
    } else if (type == QLatin1String("HttpRequestPromoteImage")) {
        m_mapResponseData[requestId].append(bytes);
        saveLocalPromoteImage(schemeId, bytes,
                              Constants::emActivityImageType(intAttribute(reply, eAttrImageType)));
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
        const QString folder = reply->request().attribute(QNetworkRequest::Attribute(eAttrTargetFolder)).toString();
        CConfigs::instance();
        saveImageFile(requestId, folder.isEmpty() ? QString()
                                                  : CConfigs::getFilePath(folder, localFileNameForUrl(url)));
    }
    // Any other type (the add-comment request, the uploads) is read and dropped.
}

void HttpTransfer::OnFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const int requestId = intAttribute(reply, eAttrRequestId);
    const qlonglong actionId = reply->request().attribute(QNetworkRequest::Attribute(eAttrActionId)).toLongLong();
    const QString type = requestTypeOf(reply);

    if (reply->property(kCollectsProperty).toBool()) {
        // Whatever readyRead has not taken yet belongs to this reply's answer too.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty())
            m_mapReplyBytes[reply].append(rest);
    } else if (reply->error() == QNetworkReply::NoError && !reply->property(kDispatchedProperty).toBool()) {
        // A reply of unknown length (chunked) is complete once it finished without error.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            reply->setProperty(kDispatchedProperty, true);
            dispatchReply(reply, rest);
        }
    }

    // A request whose asker waits for an answer gets one also when the reply brought none
    // its handler could take; an aborted request was given up by its asker.
    if (!reply->property(kDispatchedProperty).toBool() && reply->error() != QNetworkReply::OperationCanceledError)
        answerUnansweredRequest(type, requestId, int(actionId));

    const QByteArray ownBytes = m_mapReplyBytes.take(reply);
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
    reply->deleteLater();
}

void HttpTransfer::OnError(QNetworkReply::NetworkError code)
{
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
        // The page shows the action again, without its picture.
        const int actionId = intAttribute(reply, eAttrActionId);
        auto held = m_mapActItems.find(actionId);
        if (held != m_mapActItems.end()) {
            const ActItemData item = held.value();
            m_mapActItems.erase(held);
            emit SigItemDate(requestId, item, m_mapTotalPages.value(requestId, 0));
        }
        m_mapPreviewImageData.remove(actionId);
    }

    if (m_mapReplies.value(requestId, nullptr) == reply)
        m_mapReplies.remove(requestId);
    // Not deleted here: finished() always follows an error, and Qt may deliver it through
    // the event queue; a deferred delete processed first would swallow it. OnFinished
    // deletes every reply.
}
