// HttpTransfer: promotion schemes, their pictures and their rankings (worker thread).
#include "HttpTransfer.h"

#include "CConfigs.h"
#include "CommonConstants.h"
#include "FileDirHandle.h"
#include "LocalFileName.h"
#include "NelvotronLog.h"
#include "ReplyJson.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>

namespace {

void errorLine(const QString& line)
{
    // Errors go through the shared log's error channel.
    NelvotronLog::getInstance()->printError(line);
}

// Whether the object holds key with a value of the wanted kind; writes the error line
// "<handler>: Not contains [key]" or "<handler>: [key] <notKind>" when not.
bool requireMember(const QJsonObject& object, const QString& key, bool (QJsonValue::*isKind)() const,
                   const QString& handler, const QString& notKind)
{
    if (!object.contains(key)) {
        errorLine(QStringLiteral("%1: Not contains [%2]").arg(handler, key));
        return false;
    }
    // isKind is a QJsonValue member test such as &QJsonValue::isArray, called on the found value.
    if (!(object.value(key).*isKind)()) {
        errorLine(QStringLiteral("%1: [%2] %3").arg(handler, key, notKind));
        return false;
    }
    return true;
}

} // namespace

void HttpTransfer::handleBusinessPromoteData(int nRequestID)
{
    QByteArray bytes;
    // takeResponse removes the stored bytes, so a second call for the same id returns at once.
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("Receive business promote data: %1").arg(ReplyJson::replyText(bytes)));
    QJsonObject reply;
    if (!ReplyJson::parseObject(bytes, reply))
        return;
    const QString handler = QStringLiteral("handleBusinessPromoteData");
    if (!requireMember(reply, NET_MODELS, &QJsonValue::isObject, handler, QStringLiteral("is not object")))
        return;
    const QJsonObject models = reply.value(NET_MODELS).toObject();
    if (!requireMember(models, NET_SCHEME_INFO, &QJsonValue::isArray, handler, QStringLiteral("is not array")))
        return;

    // The elements are merged: each overwrites the values of the keys it has.
    auto* scheme = new BusinessPromoteData;
    // Elements are merged into one record. For [{id 5, name "A"}, {name "B"}] the result has id 5
    // and name "B". A non-object element drops the whole record.
    for (const QJsonValue& element : models.value(NET_SCHEME_INFO).toArray()) {
        if (!element.isObject()) {
            errorLine(QStringLiteral("handleBusinessPromoteData:array item is not object"));
            // The record is not held yet, so it is freed here.
            delete scheme;
            return;
        }
        const QJsonObject info = element.toObject();
        if (info.contains(NET_SCHEME_ID))
            scheme->schemeId = ReplyJson::number(info.value(NET_SCHEME_ID));
        if (info.contains(NET_SCHEME_TYPE))
            scheme->schemeType = ReplyJson::number(info.value(NET_SCHEME_TYPE));
        if (info.contains(NET_SCHEME_NAME))
            scheme->schemeName = ReplyJson::text(info.value(NET_SCHEME_NAME));
        if (info.contains(NET_SCHEME_COVER_IMAGE))
            scheme->coverImage = ReplyJson::text(info.value(NET_SCHEME_COVER_IMAGE));
        if (info.contains(NET_SCHEME_DETAILED_IMAGE))
            scheme->detailedImage = ReplyJson::text(info.value(NET_SCHEME_DETAILED_IMAGE));
        if (info.contains(NET_SCHEME_CONTENT))
            scheme->schemeContent = ReplyJson::text(info.value(NET_SCHEME_CONTENT));
        if (info.contains(NET_SCHEME_DATE))
            scheme->schemeDate = ReplyJson::dateText(info.value(NET_SCHEME_DATE));
    }
    // The id and URLs are copied out because the record may be deleted on the next line.
    const int schemeId = scheme->schemeId;
    const QString coverUrl = scheme->coverImage;
    const QString detailedUrl = scheme->detailedImage;
    // A scheme already held stays (the pages may hold it); the new record was never shown.
    // A held scheme the pages have deleted leaves its id to the new one.
    if (liveScheme(schemeId))
        delete scheme;
    else
        holdScheme(scheme);

    // Both pictures are named before the scheme is announced, so that the announced record
    // is complete; it is announced when its cover is on disk.
    const bool coverOnDisk = downloadBusinessPromoteImage(schemeId, coverUrl, Constants::eActivityCoverImage);
    // The detailed picture's presence is ignored; only the cover decides when the scheme is
    // announced.
    downloadBusinessPromoteImage(schemeId, detailedUrl, Constants::eActivityDetailedImage);
    // When the cover still has to be fetched, saveLocalPromoteImage announces the scheme once the
    // cover is written.
    if (coverOnDisk)
        announceScheme(schemeId);
}

// The method returns true only when the picture is already on disk. Before that check, it stores
// the local path in both the held state and the scheme. An empty URL or an unheld scheme gives
// false with no request, so a scheme without a cover is not announced by
// handleBusinessPromoteData.
bool HttpTransfer::downloadBusinessPromoteImage(int nSchemeID, const QString& url, Constants::emActivityImageType type)
{
    BusinessPromoteData* scheme = m_mapPromoteItems.value(nSchemeID, nullptr);
    if (!scheme || url.isEmpty())
        return false;
    // The id is drawn even when the file exists and no request follows.
    const int id = nextRequestId();
    const QString local = CConfigs::getFilePath(previewFolder(), localFileNameForUrl(url));
    // Subscripting creates the state entry if the scheme has none yet.
    HeldRecord& held = m_mapPromoteStates[nSchemeID];
    if (type == Constants::eActivityCoverImage) {
        held.image = local;
        // The path kept in the held state is what saveLocalPromoteImage later reads to name the
        // file.
        withRecord(held, [scheme, local] { scheme->coverImage = local; }, false);
    } else {
        held.detailedImage = local;
        withRecord(held, [scheme, local] { scheme->detailedImage = local; }, false);
    }
    if (QFileInfo::exists(local))
        return true;
    // The scheme id and image type come back through dispatchAnswer as the arguments of
    // saveLocalPromoteImage.
    requestNetworkImage(url, previewFolder(),
                        {{eAttrRequestId, id},
                         {eAttrRequestType, QStringLiteral("HttpRequestPromoteImage")},
                         {eAttrSchemeId, nSchemeID},
                         {eAttrImageType, int(type)}});
    return false;
}

void HttpTransfer::saveLocalPromoteImage(int nSchemeID, const QByteArray& bytes, Constants::emActivityImageType type)
{
    // A scheme no longer held is dropped together with its picture bytes.
    if (!m_mapPromoteItems.value(nSchemeID, nullptr))
        return;
    const HeldRecord& held = m_mapPromoteStates[nSchemeID];
    QString path;
    // Any type other than the two known ones leaves the path empty, so nothing is written.
    if (type == Constants::eActivityDetailedImage) {
        path = held.detailedImage;
    } else if (type == Constants::eActivityCoverImage) {
        path = held.image;
        qDebug() << "download cover finished";
    }
    if (path.isEmpty())
        return;
    const bool written =
        CFileDirHandle::saveFile(CConfigs::getFilePath(previewFolder(), QFileInfo(path).fileName()), bytes);
    if (written && type == Constants::eActivityCoverImage)
        announceScheme(nSchemeID);
}

void HttpTransfer::handleRankActionData(int nRequestID, int nSchemeID)
{
    QByteArray bytes;
    if (!takeResponse(nRequestID, bytes))
        return;
    // The response was already taken, so a scheme that is gone leaves no bytes behind.
    BusinessPromoteData* scheme = liveScheme(nSchemeID);
    if (!scheme)
        return;
    NelvotronLog::getInstance()->printDebug(QStringLiteral("Receive rank action data: %1").arg(ReplyJson::replyText(bytes)));
    QJsonObject reply;
    if (!ReplyJson::parseObject(bytes, reply))
        return;
    // A missing status is accepted. A status that is present must be JSON true exactly: 1 or
    // "true" is rejected.
    if (reply.contains(NET_STATUS) && reply.value(NET_STATUS) != QJsonValue(true)) {
        errorLine(QStringLiteral("handleRankActionData: HTTP Error"));
        return;
    }
    if (!requireMember(reply, NET_MODELS, &QJsonValue::isArray, QStringLiteral("handleRankActionData"),
                       QStringLiteral("is not Array")))
        return;

    // The rows are built here and appended to the scheme on the GUI thread, where the
    // promotion page empties and reads the ranking.
    QVector<UserRankItem> rows;
    const QJsonArray models = reply.value(NET_MODELS).toArray();
    // Only the first read elements are walked; any after them are left unread.
    const int read = recordsToRead("handleRankActionData", nRequestID, models.size());
    for (int i = 0; i < read; ++i) {
        const QJsonValue element = models.at(i);
        // A non-object element is skipped but still uses one of the read slots.
        if (!element.isObject()) {
            errorLine(QStringLiteral("handleRankActionData: action item is not object"));
            continue;
        }
        UserRankItem row;
        getActItemData(element.toObject(), row.actItemData);
        // The URL is taken before downLoadPreviewImage, which receives the item by reference.
        const QString detailedUrl = row.actItemData.actionImagePath;
        downLoadPreviewImage(nextRequestId(), row.actItemData);
        // insert replaces any earlier entry for the same action id.
        m_mapActItems.insert(row.actItemData.actionId, row.actItemData);
        postDownloadImage(detailedUrl, detailedFolder(), -1);
        // downloadUserImage rewrites userImage to the local path, so the appended row holds the
        // path, not the URL.
        downloadUserImage(nSchemeID, row.actItemData);
        rows.append(row);
    }
    // The first lambda appends the rows and announces the scheme; the second deletes the scheme.
    // withRecord decides which one runs.
    withRecord(
        m_mapPromoteStates[nSchemeID],
        [this, scheme, rows] {
            for (const UserRankItem& row : rows)
                scheme->addUserRankItem(row);
            emit sigOnUpdatePromoteData(scheme);
        },
        true, [scheme] { delete scheme; });
}

void HttpTransfer::downloadUserImage(int nSchemeID, ActItemData& itemData)
{
    // An item without a user image keeps its empty field, and no request is made.
    if (!m_mapPromoteItems.value(nSchemeID, nullptr) || itemData.userImage.isEmpty())
        return;
    const int id = nextRequestId();
    const QString url = itemData.userImage;
    // The field is switched to the local path even when the file already exists.
    itemData.userImage = CConfigs::getFilePath(previewFolder(), localFileNameForUrl(url));
    if (QFileInfo::exists(itemData.userImage))
        return;
    requestNetworkImage(url, previewFolder(),
                        {{eAttrRequestId, id},
                         {eAttrRequestType, QStringLiteral("HttpRequestUserImage")},
                         {eAttrSchemeId, nSchemeID}});
}

// The URL here is the reply's request URL, named through localFileNameForUrl as in
// downloadUserImage. The save result is not checked.
void HttpTransfer::saveLocalUserImage(int nSchemeID, const QString& url, const QByteArray& bytes)
{
    if (!m_mapPromoteItems.value(nSchemeID, nullptr) || url.isEmpty())
        return;
    CFileDirHandle::saveFile(CConfigs::getFilePath(previewFolder(), localFileNameForUrl(url)), bytes);
}
