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


namespace {

using ReplyJson::dateText;
using ReplyJson::number;
using ReplyJson::parseObject;
using ReplyJson::replyText;
using ReplyJson::text;

// A count above 0 truncated; anything else 0.
qint64 count(const QJsonValue& value)
{
    const double d = value.isDouble() ? value.toDouble() : 0.0;
    return d > 0 ? qint64(quint64(d)) : 0;
}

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

namespace {

// The fields getActItemData fills, by the JSON key that carries each.
enum class ActionKey {
    SonType, Resource, Id, SchemeId, SchemeName, Name, Desciber, HeadUrl, ImagePath, VideoPath, Path, Time, Date,
    Size, DownloadTime, CommentTime, PraiseTime, BrowseTime, HotValue, User, Title, CollectTime, Status, UserId,
    UserName, UserImage
};

const QHash<QString, ActionKey>& actionKeys()
{
    static const QHash<QString, ActionKey> keys = {
        {NET_ACTION_TYPE, ActionKey::SonType},
        {NET_ACTION_RESOURCE, ActionKey::Resource},
        {NET_ACTION_ID, ActionKey::Id},
        {NET_SCHEME_ID, ActionKey::SchemeId},
        {NET_SCHEME_NAME, ActionKey::SchemeName},
        {NET_ACTION_NAME, ActionKey::Name},
        {NET_ACTION_DESCIBER, ActionKey::Desciber},
        {NET_ACTION_HEADURL, ActionKey::HeadUrl},
        {NET_ACTION_IMAGE_PATH, ActionKey::ImagePath},
        {NET_ACTION_VIDEO_PATH, ActionKey::VideoPath},
        {NET_ACTION_PATH, ActionKey::Path},
        {NET_ACTION_TIME, ActionKey::Time},
        {NET_ACTION_PUBLIC_DATE, ActionKey::Date},
        {NET_ACTION_SIZE, ActionKey::Size},
        {NET_ACTION_DOWNLOAD_TIME, ActionKey::DownloadTime},
        {NET_ACTION_COMMENT_TIME, ActionKey::CommentTime},
        {NET_ACTION_PRAISE_TIME, ActionKey::PraiseTime},
        {NET_ACTION_BROWN_TIME, ActionKey::BrowseTime},
        {NET_ACTION_HOT_VALUE, ActionKey::HotValue},
        {NET_ACTION_USER, ActionKey::User},
        {NET_ACTION_TITLE, ActionKey::Title},
        {NET_ACTION_COLLECT_TIME, ActionKey::CollectTime},
        {NET_ACTION_STATUS, ActionKey::Status},
        {NET_USER_ID, ActionKey::UserId},
        {NET_USER_NAME, ActionKey::UserName},
        {NET_USER_IMAGE, ActionKey::UserImage},
    };
    return keys;
}

} // namespace

void HttpTransfer::getActItemData(const QJsonObject& object, ActItemData& item)
{
    // One pass over the members: a lookup by key scans the object, and a list reply holds
    // a thousand objects of some twenty members each. Members the record does not know
    // are skipped; absent keys leave their fields as they are.
    const QHash<QString, ActionKey>& keys = actionKeys();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto key = keys.constFind(it.key());
        if (key == keys.constEnd())
            continue;
        const QJsonValue value = it.value();
        switch (key.value()) {
        case ActionKey::SonType: item.actionSonType = number(value); break;
        case ActionKey::Resource: item.actionResource = text(value).toInt(); break;
        case ActionKey::Id: item.actionId = number(value); break;
        case ActionKey::SchemeId: item.schemeId = number(value); break;
        case ActionKey::SchemeName: item.schemeName = text(value); break;
        case ActionKey::Name: item.actionName = text(value); break;
        case ActionKey::Desciber: item.actionDesciber = text(value); break;
        case ActionKey::HeadUrl: item.actionHeadUrl = text(value); break;
        case ActionKey::ImagePath: item.actionImagePath = text(value); break;
        case ActionKey::VideoPath: item.actionVideoPath = text(value); break;
        case ActionKey::Path: item.actionPath = text(value); break;
        case ActionKey::Time: {
            const double d = value.isDouble() ? value.toDouble() : 0.0;
            item.actionTime = d > 0 ? qint64(d) : 0;
            break;
        }
        case ActionKey::Date: item.actionDate = dateText(value); break;
        case ActionKey::Size: item.actionSize = qint64(text(value).toDouble()); break;
        case ActionKey::DownloadTime: item.actionDownloadTime = count(value); break;
        case ActionKey::CommentTime: item.actionCommentTime = count(value); break;
        case ActionKey::PraiseTime: item.actionPraiseTime = count(value); break;
        case ActionKey::BrowseTime: item.actionBrowseTime = count(value); break;
        case ActionKey::HotValue: item.hostSum = count(value); break;
        case ActionKey::User: item.actionUser = text(value); break;
        case ActionKey::Title: item.actionTitle = text(value); break;
        case ActionKey::CollectTime: item.actionCollectTime = count(value); break;
        case ActionKey::Status: item.actionStatus = number(value); break;
        case ActionKey::UserId: item.userId = number(value); break;
        case ActionKey::UserName: item.userName = text(value); break;
        case ActionKey::UserImage: item.userImage = text(value); break;
        }
    }
}

// One action of a list (or a favourites entry that carries it): kept until its preview
// picture is stored, pictures requested, reported.
void HttpTransfer::reportListAction(int nRequestID, const QJsonObject& object, int totalPage)
{
    ActItemData item;
    getActItemData(object, item);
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
    QJsonObject reply;
    if (!parseObject(bytes, reply)) {
        emit SigQueryFailed(nRequestID);
        return;
    }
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
    const QJsonValue models = parseObject(bytes, reply) ? reply.value(NET_MODELS) : QJsonValue();
    if (!models.isArray()) {
        emit SigQueryFailed(nRequestID);
        return;
    }
    const int totalPage = m_mapTotalPages.value(nRequestID, 0);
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
