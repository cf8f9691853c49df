// HttpTransfer: multipart uploads and their progress (worker thread).
#include "HttpTransfer.h"

#include "MultipartFormBody.h"
#include "NelvotronLog.h"
#include "ReplyBounds.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

void HttpTransfer::OnPostUploadData(QString sRequestType, int nNewRequestID, QString sServerURL,
                                    MapStringDataType mapData, qlonglong nActionID, int)
{
    if (m_shutdown.ending())
        return;
    if (!m_pNetworkManager)
        OnInit();
    QNetworkRequest request(QUrl(sServerURL, QUrl::TolerantMode));
    const QByteArray boundary = MultipartFormBody::newBoundary();
    // The body is read out of the form's own bytes as the network takes it: a package is
    // never copied into a second array (nor kept in m_mapRequestData, which nothing reads).
    auto* body = new MultipartBodyDevice(mapData, boundary);
    for (const QString& field : body->leftOut()) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("[uploadData] field [%1] holds no readable file record; sent without it").arg(field));
    }

    request.setHeader(QNetworkRequest::ContentTypeHeader, MultipartFormBody::contentType(boundary));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setRawHeader("Connection", "Keep-Alive");
    // A package goes to the configured service only, never to a host a redirect names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    ReplyBounds::prepare(request, m_nIdleTimeoutMs);
    request.setAttribute(QNetworkRequest::Attribute(eAttrRequestId), nNewRequestID);
    request.setAttribute(QNetworkRequest::Attribute(eAttrRequestType), sRequestType);
    request.setAttribute(QNetworkRequest::Attribute(eAttrActionId), nActionID);

    QNetworkReply* reply = m_pNetworkManager->post(request, body);
    body->setParent(reply); // read until the reply ends, and deleted with it
    // No request time-out: a large package on a slow link must still get through.
    ReplyBounds::bound(reply, 0);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::OnFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpTransfer::OnError);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpTransfer::OnUploadProgress);
    // The answer is gathered for this reply alone and reported by OnFinished; it is not
    // dispatched (downloadProgress stays unconnected).
    collectReplyBytes(reply, true);
    m_mapReplies[nNewRequestID] = reply;
}

void HttpTransfer::OnUploadProgress(qlonglong bytesSent, qlonglong bytesTotal)
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || bytesSent == 0)
        return;
    const QNetworkRequest request = reply->request();
    emit SigUploadProgress(requestTypeOf(reply), request.attribute(QNetworkRequest::Attribute(eAttrRequestId)).toInt(),
                           request.attribute(QNetworkRequest::Attribute(eAttrActionId)).toLongLong(), bytesSent,
                           bytesTotal);
}
