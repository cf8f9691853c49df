// HttpTransfer: the posting slots of the JSON requests and of the image requests (worker
// thread); the pictures' turns are in HttpTransferPictures.cpp.
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyBounds.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {
const QString kTypeActionList = QStringLiteral("HttpRequestActionList");
const QString kTypeRecommendList = QStringLiteral("HttpRequestRecommendList");
const QString kTypeBusinessPromote = QStringLiteral("HttpRequestBusinessPromoteData");
const QString kTypeRankActionData = QStringLiteral("HttpRequestRankActionData");
const QString kTypeActionComment = QStringLiteral("HttpRequestActionComment");
const QString kTypeAddActionComment = QStringLiteral("HttpAddActionComment");
const QString kTypeFavorites = QStringLiteral("HttpReqeustFavorites");
const QString kTypeQueryCreateActions = QStringLiteral("HttpRequestQueryCreateActions");
const QString kTypePraiseAction = QStringLiteral("HttpPraiseAction");
const QString kTypeCollectAction = QStringLiteral("HttpReqeustCollectAction");
const QString kTypeCancelCollect = QStringLiteral("HttpReqeustCancelCollect");
const QString kTypeIsCollected = QStringLiteral("HttpReqeustIsCollected");
const QString kTypeAddDownLoadCount = QStringLiteral("HttpRequestAddDownLoadCount");
const QString kTypeDeleteCreateActions = QStringLiteral("HttpRequestDeleteCreateActions");
const QString kTypeDownloadImage = QStringLiteral("HttpRequestDownloadImage");
const QString kTypeCommentReplierIcon = QStringLiteral("HttpRequestCommentReplierIcon");

QMap<int, QVariant> actionAttribute(int actionId)
{
    return {{eAttrActionId, actionId}};
}
} // namespace

QNetworkReply* HttpTransfer::postJson(int requestId, const QString& url, const QString& data,
                                      const QString& requestType, const QMap<int, QVariant>& extraAttributes,
                                      bool keepReply, bool collectBytes)
{
    // While the worker is shutting down nothing is posted and nullptr is returned; every slot in
    // this file ignores the return value.
    if (m_shutdown.ending())
        return nullptr;
    // The post below goes through m_pNetworkManager, so OnInit runs first when there is none yet.
    if (!m_pNetworkManager)
        OnInit();
    // The body is kept under its request id until the reply ends. OnFinished removes it for posts
    // other than action details, and OnError removes it for the listed JSON types. Posting again
    // with the same id replaces the earlier body.
    const QByteArray body = data.toUtf8();
    m_mapRequestData[requestId] = body;

    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The length is the UTF-8 byte count, not the QString length: "é" is one character but two
    // bytes.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // A signed request goes to the configured service only: never to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The idle limit is set on the request and the whole-request limit on the reply. When
    // OnFinished sees a cancelled reply, it reports it as silent or overdue by these two values.
    ReplyBounds::prepare(request, m_nIdleTimeoutMs);
    // OnFinished, OnError and dispatchAnswer read this id and the attributes below back from
    // reply->request().
    request.setAttribute(QNetworkRequest::Attribute(eAttrRequestId), requestId);
    // The extras are written after the request id, so an extra keyed eAttrRequestId would replace
    // it. The type is written last and always wins.
    for (auto it = extraAttributes.constBegin(); it != extraAttributes.constEnd(); ++it)
        request.setAttribute(QNetworkRequest::Attribute(it.key()), it.value());
    request.setAttribute(QNetworkRequest::Attribute(eAttrRequestType), requestType);

    QNetworkReply* reply = m_pNetworkManager->post(request, body);
    ReplyBounds::bound(reply, m_nRequestTimeoutMs);
    // The signals are connected before returning, so every posted reply ends in OnFinished, which
    // deletes it.
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::OnFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpTransfer::OnError);
    // With collectBytes set, OnFinished emits the gathered bytes instead of dispatching them to a
    // handler.
    collectReplyBytes(reply, collectBytes);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpTransfer::OnDownloadProgress);
    // Kept replies are looked up by id. OnFinished and OnError remove the entry only when it still
    // maps to this reply, so a newer reply posted under the same id stays.
    if (keepReply)
        m_mapReplies[requestId] = reply;
    return reply;
}

void HttpTransfer::OnPostQueryActList(int nNewRequestID, QString serverURL, QString data)
{
    postJson(nNewRequestID, serverURL, data, kTypeActionList, {}, true, false);
}

void HttpTransfer::onPostQueryRecommendList(int nNewRequestID, QString strServerURL, QString data)
{
    postJson(nNewRequestID, strServerURL, data, kTypeRecommendList, {}, true, false);
}

void HttpTransfer::slotOnPostQueryBusinessPromoteData(int nNewRequestID, QString strServerURL, QString data)
{
    postJson(nNewRequestID, strServerURL, data, kTypeBusinessPromote, {}, true, false);
}

void HttpTransfer::slotOnPostQueryRankActionData(int nNewRequestID, int nSchemeID, QString strServerURL,
                                                 QString strInParam)
{
    // The scheme id travels on the request so that dispatchAnswer can pass it to
    // handleRankActionData.
    postJson(nNewRequestID, strServerURL, strInParam, kTypeRankActionData, {{eAttrSchemeId, nSchemeID}}, true, false);
}

void HttpTransfer::slotOnPostQueryActionComment(int nNewRequestID, QString strServerURL, QString strParam)
{
    postJson(nNewRequestID, strServerURL, strParam, kTypeActionComment, {}, true, false);
}

void HttpTransfer::slotOnPostAddActionComment(int nNewRequestId, QString strServerUrl, QString strParam)
{
    // This is the only post that collects its bytes. dispatchAnswer has no branch for this type,
    // and OnFinished emits sigOnHttpRequestFinished with the answer.
    postJson(nNewRequestId, strServerUrl, strParam, kTypeAddActionComment, {}, true, true);
}

void HttpTransfer::OnPostQueryFavorites(int nNewRequestID, QString serverURL, QString data)
{
    postJson(nNewRequestID, serverURL, data, kTypeFavorites, {}, true, false);
}

void HttpTransfer::OnPostQueryCreateActions(int nNewRequestID, QString serverURL, QString data)
{
    postJson(nNewRequestID, serverURL, data, kTypeQueryCreateActions, {}, true, false);
}

void HttpTransfer::slotOnPraiseAction(int nNewRequestID, QString strServerURL, QString strData)
{
    postJson(nNewRequestID, strServerURL, strData, kTypePraiseAction, {}, true, false);
}

void HttpTransfer::OnPostCollectAction(int nNewRequestID, QString serverURL, QString data, int nActionID)
{
    // The action id rides on the request for HandleCollectActionData. This reply, like the four
    // below, is not kept in m_mapReplies.
    postJson(nNewRequestID, serverURL, data, kTypeCollectAction, actionAttribute(nActionID), false, false);
}

void HttpTransfer::OnPostCancelCollect(int nNewRequestID, QString serverURL, QString data, int nActionID)
{
    postJson(nNewRequestID, serverURL, data, kTypeCancelCollect, actionAttribute(nActionID), false, false);
}

void HttpTransfer::OnPostQueryIsCollected(int nNewRequestID, QString serverURL, QString data, int nActionID)
{
    postJson(nNewRequestID, serverURL, data, kTypeIsCollected, actionAttribute(nActionID), false, false);
}

void HttpTransfer::OnPostAddDownloadCount(int nNewRequestID, QString serverURL, QString data, int nActionID)
{
    postJson(nNewRequestID, serverURL, data, kTypeAddDownLoadCount, actionAttribute(nActionID), false, false);
}

void HttpTransfer::OnPostDeleteCreateActions(int nNewRequestID, QString serverURL, QString data, int nActionID)
{
    postJson(nNewRequestID, serverURL, data, kTypeDeleteCreateActions, actionAttribute(nActionID), false, false);
}

void HttpTransfer::slotOnPostDownloadImage(int nNewRequestId, QString strImageUrl, QString strDownloadPath)
{
    if (m_shutdown.ending())
        return;
    // An empty URL or folder posts nothing, and nothing is reported back for the request id.
    if (strImageUrl.isEmpty() || strDownloadPath.isEmpty())
        return;
    // The name is built the same way dispatchAnswer builds the save path, so a picture already
    // saved is not fetched again.
    const QString target = CConfigs::getFilePath(strDownloadPath, localFileNameForUrl(strImageUrl));
    if (QFileInfo::exists(target))
        return;
    requestNetworkImage(strImageUrl, strDownloadPath,
                        {{eAttrRequestId, nNewRequestId},
                         {eAttrRequestType, kTypeDownloadImage},
                         {eAttrTargetFolder, strDownloadPath}});
}

void HttpTransfer::slotOnDownloadReplierIcon(QString strReplierIconUrl)
{
    if (m_shutdown.ending())
        return;
    if (strReplierIconUrl.isEmpty())
        return;
    const QString folder = CConfigs::getLocalPreviewImgDir();
    if (QFileInfo::exists(CConfigs::getFilePath(folder, localFileNameForUrl(strReplierIconUrl))))
        return;
    // The caller supplies no id, so a fresh one is drawn. The icon goes to the preview folder, the
    // same folder used for the existence check above.
    const int id = nextRequestId();
    requestNetworkImage(strReplierIconUrl, folder,
                        {{eAttrRequestId, id}, {eAttrRequestType, kTypeCommentReplierIcon}});
}

// Images fetched elsewhere are wired like postJson's replies but never collect their bytes, so
// OnFinished dispatches them by type.
void HttpTransfer::connectDownloadReply(QNetworkReply* reply)
{
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::OnFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpTransfer::OnError);
    collectReplyBytes(reply, false);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpTransfer::OnDownloadProgress);
}

// Uploads report upload progress instead. No readyRead handler and no collect mark are set here.
void HttpTransfer::connectUploadReply(QNetworkReply* reply)
{
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::OnFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpTransfer::OnError);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpTransfer::OnUploadProgress);
}
