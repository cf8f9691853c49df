// HttpTransfer: action records from list, favourites and detail replies (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "CommonConstants.h"
#include "FileDirHandle.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyJson.h"
#include "RequestEnvelope.h"
#include "GlobalConfig.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <algorithm>

namespace {

using ReplyJson::number;
using ReplyJson::parseObject;
using ReplyJson::replyText;

} // namespace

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
    ReplyJson::readAction(object, item);
}

int HttpTransfer::askedRecords(int nRequestID) const
{
    // The page size the request asked for ("pageSize", as text or number): the service
    // answers a page with at most that many records.
    QJsonObject request;
    if (parseObject(m_mapRequestData.value(nRequestID), request)) {
        const QJsonValue size = request.value(QStringLiteral("pageSize"));
        const int asked = size.isString() ? size.toString().toInt() : number(size);
        if (asked > 0)
            return asked;
    }
    return kRecordsWithoutPageSize;
}

void HttpTransfer::logIgnoredRecords(const char* handler, int ignored, int asked)
{
    if (ignored > 0)
        NelvotronLog::getInstance()->printError(
            QStringLiteral("%1: %2 records beyond the %3 asked for were ignored")
                .arg(QLatin1String(handler))
                .arg(ignored)
                .arg(asked));
}

int HttpTransfer::recordsToRead(const char* handler, int nRequestID, int available)
{
    const int asked = askedRecords(nRequestID);
    logIgnoredRecords(handler, available - asked, asked);
    return std::min(available, asked);
}

// One action of a list (or a favourites entry that carries it): kept until its preview
// picture is stored, pictures requested, reported.
void HttpTransfer::reportListAction(int nRequestID, ActItemData item, int totalPage)
{
    const QString detailedUrl = item.actionImagePath;
    // Names the local preview file in the record (the page shows that file) and fetches
    // the picture unless it is on disk already.
    downLoadPreviewImage(nRequestID, item);
    const auto held = m_mapActItems.insert(item.actionId, item);
    postDownloadImage(detailedUrl, detailedFolder(), -1);
    emit SigItemDate(nRequestID, held.value(), totalPage);
}

void HttpTransfer::HandleActionListData(int nRequestID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("HandleActionListData: %1").arg(replyText(bytes)));
    const int asked = askedRecords(nRequestID);
    ReplyJson::ActionList list;
    if (!ReplyJson::readActionList(bytes, asked, list)) {
        emit SigQueryFailed(nRequestID);
        return;
    }
    bytes.clear();
    m_mapTotalPages[nRequestID] = list.totalPage;
    emit SigTotalPage(nRequestID, list.totalPage);
    if (list.hasCount)
        emit sigRecordCount(nRequestID, list.count);
    logIgnoredRecords("HandleActionListData", list.ignored, asked);
    for (const ActItemData& item : qAsConst(list.actions))
        reportListAction(nRequestID, item, list.totalPage);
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
    if (bytes == m_mapPreviewImageData.end())
        return;
    // Without a held record (its picture came already) the bytes go all the same: the next
    // picture of the action would be appended to them.
    auto held = m_mapActItems.find(nActionID);
    if (held != m_mapActItems.end()) {
        // The held record names the local file already (set when the action was read).
        const QString target = CConfigs::getLocalPreviewImgPath(QFileInfo(held.value().actionHeadUrl).fileName());
        if (CFileDirHandle::saveFile(target, bytes.value()))
            emit SigItemUpdate();
        m_mapActItems.erase(held);
    }
    m_mapPreviewImageData.erase(bytes);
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
    const QJsonValue models = parseObject(bytes, reply) ? reply.value(NET_MODELS) : QJsonValue();
    if (!models.isArray()) {
        emit SigQueryFailed(nRequestID);
        return;
    }
    const int totalPage = m_mapTotalPages.value(nRequestID, 0);
    const QJsonArray entries = models.toArray();
    emit SigTotalFavorites(nRequestID, entries.size());
    const int read = recordsToRead("HandleFavoritesData", nRequestID, entries.size());
    for (int i = 0; i < read; ++i) {
        const QJsonValue element = entries.at(i);
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        if (entry.contains(NET_ACTION_INFO)) {
            const QJsonValue info = entry.value(NET_ACTION_INFO);
            if (info.isObject()) {
                ActItemData item;
                getActItemData(info.toObject(), item);
                reportListAction(nRequestID, item, totalPage);
            }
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
        const QString detailedUrl = item.actionImagePath;
        downLoadPreviewImage(nRequestID, item);
        m_mapActItems.insert(item.actionId, item);
        postDownloadImage(detailedUrl, detailedFolder(), -1);
    }
    // The record reported is the one held under the asked action id, so that every detail
    // request is answered once (a default record when the reply named another action).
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
    const int read = recordsToRead(__func__, nRequestID, entries.size());
    for (int i = 0; i < read; ++i) {
        const QJsonValue element = entries.at(i);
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
    const int read = recordsToRead(__func__, nRequestID, entries.size());
    for (int i = 0; i < read; ++i) {
        const QJsonValue element = entries.at(i);
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        requestActionDetail(nRequestID, entry.contains(NET_COLLECT_RELATION_ID)
                                            ? number(entry.value(NET_COLLECT_RELATION_ID))
                                            : -1);
    }
}
