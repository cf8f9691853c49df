// HttpTransfer: result replies (favourites, download counts, deletions, praise), the
// comment list and stored images (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "CommonConstants.h"
#include "FileDirHandle.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The reply's "info" code ("" when the reply is no object or has no text "info") and
// whether its "models" array holds an element.
struct ResultReply
{
    QString info;
    bool hasModels = false;
};

// A reply that does not parse as a JSON object comes back with an empty info and hasModels false,
// so every handler that reads it reports its failure value -1, because neither field can then
// match kSuccess or kSecondOutcome.
ResultReply readResult(const QByteArray& bytes)
{
    ResultReply result;
    QJsonObject reply;
    if (!ReplyJson::parseObject(bytes, reply))
        return result;
    const QJsonValue info = reply.value(NET_INFO);
    // A non-text "info", such as the number 0, leaves info empty, so a numeric code never counts
    // as success.
    if (info.isString())
        result.info = info.toString();
    const QJsonValue models = reply.value(NET_MODELS);
    // An empty "models" array, a missing one or a non-array value all give false.
    result.hasModels = models.isArray() && !models.toArray().isEmpty();
    return result;
}

// Handlers compare the reply's info with these two codes exactly, so every character, leading
// zeros included, must match.
const QString kSuccess = QStringLiteral("0000");
const QString kSecondOutcome = QStringLiteral("4200");

} // namespace

void HttpTransfer::HandleCollectActionData(int nRequestID, int nActionID)
{
    QByteArray bytes;
    // When takeResponse yields no bytes, the handler returns without emitting anything.
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("get action collection result: %1").arg(ReplyJson::replyText(bytes)));
    const ResultReply result = readResult(bytes);
    // kSuccess maps to 1, kSecondOutcome to 0, and any other code or an unparsable reply to -1.
    // For example, info "0000" emits 1.
    const int ret = result.info == kSuccess ? 1 : result.info == kSecondOutcome ? 0 : -1;
    emit SigIsCollectResult(nRequestID, nActionID, ret);
}

void HttpTransfer::HandleCancelCollectData(int nRequestID, int nActionID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    const ResultReply result = readResult(bytes);
    // A successful cancel reports -2 rather than 1, so a listener on the shared SigIsCollectResult
    // can tell a cancel from a collect; a failure stays -1.
    emit SigIsCollectResult(nRequestID, nActionID, result.info == kSuccess ? -2 : -1);
}

void HttpTransfer::HandleDeleteCreateActionsData(int nRequestID, int nActionID)
{
    // Deleting a created action reuses the cancel handler, so its outcome arrives on
    // SigIsCollectResult as -2 or -1.
    HandleCancelCollectData(nRequestID, nActionID);
}

void HttpTransfer::HandleIsCollectData(int nRequestID, int nActionID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    const ResultReply result = readResult(bytes);
    int ret = -1;
    // Success alone is not enough here: a reply with kSuccess but an empty or missing "models"
    // array still yields -1.
    if (result.info == kSuccess)
        ret = result.hasModels ? 1 : -1;
    else if (result.info == kSecondOutcome)
        ret = 0;
    emit SigIsCollectResult(nRequestID, nActionID, ret);
}

void HttpTransfer::HandleAddDownLoad(int nRequestID, int nActionID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    const ResultReply result = readResult(bytes);
    // Both the success code and a non-empty "models" array are needed for 1.
    emit SigIsAddDownLoadResult(nRequestID, nActionID, result.info == kSuccess && result.hasModels ? 1 : -1);
}

void HttpTransfer::HandleCancelMyUploadData(int nRequestID, int nActionID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    const ResultReply result = readResult(bytes);
    emit SigCancelMyUpload(nRequestID, nActionID, result.info == kSuccess ? -2 : -1);
}

// The listener waiting on the request's signal gets the -1 or failure it would get from a bad
// reply. Request types not named here get no signal, though their stored bytes are still dropped.
void HttpTransfer::answerUnansweredRequest(const QString& requestType, int nRequestID, int nActionID)
{
    // Bytes a handler never took (an error page of a failed reply, say) go with the request.
    m_mapResponseData.remove(nRequestID);
    // The type texts must match the request-type strings exactly, spelling included.
    if (requestType == QLatin1String("HttpReqeustCollectAction") || requestType == QLatin1String("HttpReqeustCancelCollect")
        || requestType == QLatin1String("HttpReqeustIsCollected"))
        emit SigIsCollectResult(nRequestID, nActionID, -1);
    else if (requestType == QLatin1String("HttpRequestAddDownLoadCount"))
        emit SigIsAddDownLoadResult(nRequestID, nActionID, -1);
    else if (requestType == QLatin1String("HttpRequestDeleteCreateActions"))
        emit SigCancelMyUpload(nRequestID, nActionID, -1);
    else if (requestType == QLatin1String("HttpRequestActionList") || requestType == QLatin1String("HttpReqeustFavorites"))
        emit SigQueryFailed(nRequestID);
}

void HttpTransfer::handlePraiseActionResult(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("Receive action praise result: %1").arg(ReplyJson::replyText(bytes)));
    // Only kSuccess gives 1; kSecondOutcome is not treated specially here and yields -1.
    emit sigPraiseActionResult(nRequestID, readResult(bytes).info == kSuccess ? 1 : -1);
}

void HttpTransfer::handleActionCommentData(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("Receive action comment data: %1").arg(ReplyJson::replyText(bytes)));
    // The raw reply bytes go to listeners unparsed, so the receiver does its own JSON parsing.
    emit sigOnReceivedActionComment(bytes);
}

void HttpTransfer::saveImageFile(int nRequestID, const QString& targetPath)
{
    // An empty target or no stored bytes returns without a signal. Checking presence first is why
    // the result of takeResponse below is not needed.
    if (targetPath.isEmpty() || !m_mapResponseData.contains(nRequestID))
        return;
    QByteArray bytes;
    takeResponse(nRequestID, bytes);
    // The done signal comes only when the write succeeds; a failed save emits nothing, and the
    // bytes have already been taken.
    if (CFileDirHandle::saveFile(targetPath, bytes))
        emit sigOndownLoadImageDone(nRequestID);
}

void HttpTransfer::saveLocalCommentReplierIcon(int nRequestID, const QString& iconUrl)
{
    if (iconUrl.isEmpty() || !m_mapResponseData.contains(nRequestID))
        return;
    QByteArray bytes;
    takeResponse(nRequestID, bytes);
    // The file name starts with a hash of the whole icon URL (localFileNameForUrl), so icons from
    // different addresses with the same last segment land in different preview files.
    if (CFileDirHandle::saveFile(CConfigs::getLocalPreviewImgPath(localFileNameForUrl(iconUrl)), bytes))
        emit sigOnDownloadCommentReplierIconDone();
}
