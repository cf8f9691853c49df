// HttpTransfer: action records from list, favourites and detail replies (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "CommonConstants.h"
#include "FileDirHandle.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "RequestEnvelope.h"
#include "GlobalConfig.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

QString replyText(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

bool parseObject(const QByteArray& bytes, QJsonObject& object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

int number(const QJsonValue& value)
{
    return value.isDouble() ? value.toInt() : 0;
}

QString text(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// A count above 0 truncated; anything else 0.
qint64 count(const QJsonValue& value)
{
    const double d = value.isDouble() ? value.toDouble() : 0.0;
    return d > 0 ? qint64(quint64(d)) : 0;
}

} // namespace

// Milliseconds since 1970 (UTC) as local "yyyy-MM-dd hh:mm:ss"; the seconds are taken as
// an unsigned 32-bit count, as the service's clients always have.
static QString dateText(const QJsonValue& value)
{
    const double ms = value.isDouble() ? value.toDouble() : 0.0;
    const quint32 seconds = quint32(quint64(qint64(ms / 1000.0)));
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(NET_ACTION_DATE_FORMAT);
}

// The picture folders, looked up once: each CConfigs getter checks the disk, and a list
// reply asks for them per action.
const QString& HttpTransfer::previewFolder()
{
    if (m_strPreviewFolder.isEmpty())
        m_strPreviewFolder = CConfigs::getLocalPreviewImgDir();
    return m_strPreviewFolder;
}

const QString& HttpTransfer::detailedFolder()
{
    if (m_strDetailedFolder.isEmpty())
        m_strDetailedFolder = CConfigs::getLocalDetailedImageDir();
    return m_strDetailedFolder;
}

void HttpTransfer::getActItemData(const QJsonObject& object, ActItemData& item)
{
    auto has = [&object](const QString& key) { return object.contains(key); };
    if (has(NET_ACTION_TYPE))
        item.actionSonType = number(object.value(NET_ACTION_TYPE));
    if (has(NET_ACTION_RESOURCE))
        item.actionResource = text(object.value(NET_ACTION_RESOURCE)).toInt();
    if (has(NET_ACTION_ID))
        item.actionId = number(object.value(NET_ACTION_ID));
    if (has(NET_SCHEME_ID))
        item.schemeId = number(object.value(NET_SCHEME_ID));
    if (has(NET_SCHEME_NAME))
        item.schemeName = text(object.value(NET_SCHEME_NAME));
    if (has(NET_ACTION_NAME))
        item.actionName = text(object.value(NET_ACTION_NAME));
    if (has(NET_ACTION_DESCIBER))
        item.actionDesciber = text(object.value(NET_ACTION_DESCIBER));
    if (has(NET_ACTION_HEADURL))
        item.actionHeadUrl = text(object.value(NET_ACTION_HEADURL));
    if (has(NET_ACTION_IMAGE_PATH))
        item.actionImagePath = text(object.value(NET_ACTION_IMAGE_PATH));
    if (has(NET_ACTION_VIDEO_PATH))
        item.actionVideoPath = text(object.value(NET_ACTION_VIDEO_PATH));
    if (has(NET_ACTION_PATH))
        item.actionPath = text(object.value(NET_ACTION_PATH));
    if (has(NET_ACTION_TIME)) {
        const QJsonValue v = object.value(NET_ACTION_TIME);
        const double d = v.isDouble() ? v.toDouble() : 0.0;
        item.actionTime = d > 0 ? qint64(d) : 0;
    }
    if (has(NET_ACTION_PUBLIC_DATE))
        item.actionDate = dateText(object.value(NET_ACTION_PUBLIC_DATE));
    if (has(NET_ACTION_SIZE))
        item.actionSize = qint64(text(object.value(NET_ACTION_SIZE)).toDouble());
    if (has(NET_ACTION_DOWNLOAD_TIME))
        item.actionDownloadTime = count(object.value(NET_ACTION_DOWNLOAD_TIME));
    if (has(NET_ACTION_COMMENT_TIME))
        item.actionCommentTime = count(object.value(NET_ACTION_COMMENT_TIME));
    if (has(NET_ACTION_PRAISE_TIME))
        item.actionPraiseTime = count(object.value(NET_ACTION_PRAISE_TIME));
    if (has(NET_ACTION_BROWN_TIME))
        item.actionBrowseTime = count(object.value(NET_ACTION_BROWN_TIME));
    if (has(NET_ACTION_HOT_VALUE))
        item.hostSum = count(object.value(NET_ACTION_HOT_VALUE));
    if (has(NET_ACTION_USER))
        item.actionUser = text(object.value(NET_ACTION_USER));
    if (has(NET_ACTION_TITLE))
        item.actionTitle = text(object.value(NET_ACTION_TITLE));
    if (has(NET_ACTION_COLLECT_TIME))
        item.actionCollectTime = count(object.value(NET_ACTION_COLLECT_TIME));
    if (has(NET_ACTION_STATUS))
        item.actionStatus = number(object.value(NET_ACTION_STATUS));
    if (has(NET_USER_ID))
        item.userId = number(object.value(NET_USER_ID));
    if (has(NET_USER_NAME))
        item.userName = text(object.value(NET_USER_NAME));
    if (has(NET_USER_IMAGE))
        item.userImage = text(object.value(NET_USER_IMAGE));
}

// One action of a list (or a favourites entry that carries it): kept until its preview
// picture is stored, pictures requested, reported.
void HttpTransfer::reportListAction(int nRequestID, const QJsonObject& object, int totalPage)
{
    ActItemData item;
    getActItemData(object, item);
    m_mapActItems.insert(item.actionId, item);
    m_mapActItems[item.actionId].actionHeadUrl =
        CConfigs::getFilePath(previewFolder(), localFileNameForUrl(item.actionHeadUrl));
    downLoadPreviewImage(nRequestID, item);
    postDownloadImage(item.actionImagePath, detailedFolder(), -1);
    emit SigItemDate(nRequestID, m_mapActItems.value(item.actionId), totalPage);
}

void HttpTransfer::HandleActionListData(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("HandleActionListData: %1").arg(replyText(bytes)));
    QJsonObject reply;
    if (!parseObject(bytes, reply))
        return;
    const int totalPage = number(reply.value(NET_ACTION_TOTALPAGE));
    m_mapTotalPages[nRequestID] = totalPage;
    emit SigTotalPage(nRequestID, totalPage);
    if (reply.contains(NET_TOTAL_RECORDS_COUNT))
        emit sigRecordCount(nRequestID, number(reply.value(NET_TOTAL_RECORDS_COUNT)));
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isArray())
        return;
    for (const QJsonValue& element : models.toArray()) {
        if (element.isObject())
            reportListAction(nRequestID, element.toObject(), m_mapTotalPages.value(nRequestID, 0));
    }
}

void HttpTransfer::downLoadPreviewImage(int nRequestID, ActItemData& itemData)
{
    const QString url = itemData.actionHeadUrl;
    const QString folder = previewFolder();
    itemData.actionHeadUrl = CConfigs::getFilePath(folder, localFileNameForUrl(url));
    if (url.isEmpty() || QFileInfo::exists(itemData.actionHeadUrl))
        return;
    requestNetworkImage(url, folder,
                        {{eAttrRequestId, nRequestID},
                         {eAttrActionId, itemData.actionId},
                         {eAttrRequestType, QStringLiteral("HttpRequestPreviewImage")}});
}

void HttpTransfer::HandlePrevewImageData(int, int nActionID)
{
    auto bytes = m_mapPreviewImageData.find(nActionID);
    auto held = m_mapActItems.find(nActionID);
    if (bytes == m_mapPreviewImageData.end() || held == m_mapActItems.end())
        return;
    // The held record names the local file already (set when the action was read).
    const QString target = CConfigs::getLocalPreviewImgPath(QFileInfo(held.value().actionHeadUrl).fileName());
    if (CFileDirHandle::saveFile(target, bytes.value()))
        emit SigItemUpdate();
    m_mapPreviewImageData.erase(bytes);
    m_mapActItems.erase(held);
}

void HttpTransfer::requestActionDetail(int nRequestID, int actionId)
{
    const QString url = g_sServer + NET_PATH_DETAIL;
    QString body = QStringLiteral("{") + GetBasicParam();
    if (actionId != -1)
        body += QStringLiteral(",\"actionId\":\"%1\"").arg(actionId);
    body += QLatin1Char('}');
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("[Request Action Detailed] Request URL: %1, Request Param: %2").arg(url, body));
    // Answered under the favourites request's id; kept out of m_mapReplies so that no later
    // request aborts it.
    postJson(nRequestID, url, body, QStringLiteral("HttpRequestActionDetail"), {{eAttrActionId, actionId}}, false,
             false);
    m_mapRequestData.remove(nRequestID);
}

void HttpTransfer::HandleFavoritesData(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("Get Collect Response: %1").arg(replyText(bytes)));
    QJsonObject reply;
    if (!parseObject(bytes, reply))
        return;
    const int totalPage = m_mapTotalPages.value(nRequestID, 0);
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isArray())
        return;
    const QJsonArray entries = models.toArray();
    emit SigTotalFavorites(nRequestID, entries.size());
    for (const QJsonValue& element : entries) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        if (entry.contains(NET_ACTION_INFO)) {
            const QJsonValue info = entry.value(NET_ACTION_INFO);
            if (info.isObject())
                reportListAction(nRequestID, info.toObject(), totalPage);
            continue;
        }
        const QJsonValue relation = entry.value(NET_COLLECT_RELATION_ID);
        requestActionDetail(nRequestID, entry.contains(NET_COLLECT_RELATION_ID) ? number(relation) : -1);
    }
}

void HttpTransfer::HandleActionDetail(int nRequestID, int nActionID)
{
    auto entry = m_mapDetailData.find(nActionID);
    if (entry == m_mapDetailData.end())
        return;
    const QByteArray bytes = entry.value();
    m_mapDetailData.erase(entry);
    NelvotronLog::getInstance()->printDebug(QStringLiteral("HandleActionDetail: %1").arg(replyText(bytes)));
    QJsonObject reply;
    if (!parseObject(bytes, reply))
        return;
    const int totalPage = m_mapTotalPages.value(nRequestID, 0);
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isObject())
        return;
    ActItemData item;
    getActItemData(models.toObject(), item);
    if (!m_mapActItems.contains(item.actionId)) {
        m_mapActItems.insert(item.actionId, item);
        m_mapActItems[item.actionId].actionHeadUrl =
            CConfigs::getLocalPreviewImgPath(localFileNameForUrl(item.actionHeadUrl));
        downLoadPreviewImage(nRequestID, item);
        postDownloadImage(item.actionImagePath, CConfigs::getLocalDetailedImageDir(), -1);
    }
    // The service answers a detail request with the action it names.
    if (m_mapActItems.contains(nActionID))
        emit SigItemDate(nRequestID, m_mapActItems.value(nActionID), totalPage);
}

void HttpTransfer::HandleMyUploadsData(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    QJsonObject reply;
    if (!parseObject(bytes, reply))
        return;
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isArray())
        return;
    const QJsonArray entries = models.toArray();
    emit SigTotalMyUploads(nRequestID, entries.size());
    for (const QJsonValue& element : entries) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        requestActionDetail(nRequestID, entry.contains(NET_ACTION_ID) ? number(entry.value(NET_ACTION_ID)) : -1);
    }
}

void HttpTransfer::HandleCreateActionsData(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    QJsonObject reply;
    if (!parseObject(bytes, reply))
        return;
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isArray())
        return;
    const QJsonArray entries = models.toArray();
    emit SigTotalFavorites(nRequestID, entries.size());
    for (const QJsonValue& element : entries) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        requestActionDetail(nRequestID, entry.contains(NET_COLLECT_RELATION_ID)
                                            ? number(entry.value(NET_COLLECT_RELATION_ID))
                                            : -1);
    }
}
