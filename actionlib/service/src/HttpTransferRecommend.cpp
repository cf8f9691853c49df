// HttpTransfer: recommendation banners of the home page's cover flow (worker thread).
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

int numberOrMinusOne(const QJsonObject& object, const QString& key)
{
    // A missing key gives -1; a present key goes through ReplyJson::number.
    return object.contains(key) ? ReplyJson::number(object.value(key)) : -1;
}

} // namespace

void HttpTransfer::handleRecommendListData(int nRequestID)
{
    QByteArray bytes;
    // The bytes were appended to m_mapResponseData by dispatchAnswer; taking them here removes
    // them.
    if (!takeResponse(nRequestID, bytes))
        return;
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("Receive http recommend list data: %1").arg(ReplyJson::replyText(bytes)));
    QJsonObject reply;
    // An answer that is not a JSON object ends here with nothing announced.
    if (ReplyJson::parseObject(bytes, reply))
        recoverRecommendActionDataFromJsonString(reply, nRequestID);
}

// Banners and their actions share one budget of asked records: each action adds one, and each held
// banner adds one more. With 3 asked, a banner with two actions reaches 3, and every later banner
// is counted as ignored.
void HttpTransfer::recoverRecommendActionDataFromJsonString(const QJsonObject& reply, int nRequestID)
{
    const QJsonValue models = reply.value(NET_MODELS);
    if (!models.isArray())
        return;
    // Banners and their actions count together: each action starts two picture requests.
    const int asked = askedRecords(nRequestID);
    int ignored = 0;
    int records = 0;
    for (const QJsonValue& element : models.toArray()) {
        if (records >= asked) {
            ++ignored;
            continue;
        }
        // Non-object elements and elements without an image are skipped without using the budget.
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        if (!object.contains(NET_SUBJECT_RECOMMEND_IMAGE))
            continue;
        auto* banner = new RecommendActItemData;
        banner->recommendId = numberOrMinusOne(object, NET_SUBJECT_RECOMMEND_ID);
        banner->recommendOrder = numberOrMinusOne(object, NET_SUBJECT_RECOMMEND_ORDER);
        banner->recommendType = numberOrMinusOne(object, NET_SUBJECT_RECOMMEND_TYPE);
        banner->recommendForwardType = numberOrMinusOne(object, NET_SUBJECT_RECOMMEND_FORWARD_TYPE);
        banner->image = ReplyJson::text(object.value(NET_SUBJECT_RECOMMEND_IMAGE));

        // The topic's actions are filled in before the banner is announced: once announced
        // it belongs to the page.
        const QJsonValue forward = object.value(NET_ACTION_CLICK_FORWARD);
        if (forward.isArray()) {
            for (const QJsonValue& entry : forward.toArray()) {
                if (!entry.isObject())
                    continue;
                // An action past the budget is counted as ignored, but its banner is still held
                // with the actions that fit.
                if (++records > asked) {
                    ++ignored;
                    continue;
                }
                auto* action = new ActItemData;
                getActItemData(entry.toObject(), *action);
                banner->clickForward.append(action);
                const QString detailedUrl = action->actionImagePath;
                downLoadPreviewImage(nextRequestId(), *action);
                m_mapActItems.insert(action->actionId, *action);
                postDownloadImage(detailedUrl, detailedFolder(), -1);
            }
        }
        // downloadRecommendSubjectImage finds the banner by id and reads its URL from the held
        // state, so the banner is held first.
        holdBanner(banner);
        downloadRecommendSubjectImage(banner->recommendId);
        ++records;
    }
    logIgnoredRecords("handleRecommendListData", ignored, asked);
}

void HttpTransfer::downloadRecommendSubjectImage(int nRecommendID)
{
    RecommendActItemData* banner = m_mapRecommendItems.value(nRecommendID, nullptr);
    if (!banner)
        return;
    // The held image starts as the URL and is replaced by the local path below.
    HeldRecord& held = m_mapRecommendStates[nRecommendID];
    const QString url = held.image;
    if (url.isEmpty())
        return;
    const QString local = CConfigs::getFilePath(previewFolder(), localFileNameForUrl(url));
    held.image = local;
    withRecord(held, [banner, local] { banner->image = local; }, false);
    if (!QFileInfo::exists(local)) {
        requestNetworkImage(url, previewFolder(),
                            {{eAttrRequestId, nextRequestId()},
                             {eAttrRecommendId, nRecommendID},
                             {eAttrRequestType, QStringLiteral("HttpRequestRecommendImage")}});
    }
    // The banner is announced whether or not its picture is on disk. saveLocalRecommendImage
    // announces it again after a successful write.
    announceBanner(nRecommendID);
}

void HttpTransfer::saveLocalRecommendImage(int nRecommendID, const QByteArray& bytes)
{
    if (!m_mapRecommendItems.value(nRecommendID, nullptr))
        return;
    HeldRecord& held = m_mapRecommendStates[nRecommendID];
    // The file name is kept but placed under the current preview folder. When that gives a
    // different path, the held state and the banner both follow it.
    const QString path = CConfigs::getFilePath(previewFolder(), QFileInfo(held.image).fileName());
    if (path != held.image) {
        held.image = path;
        RecommendActItemData* banner = m_mapRecommendItems.value(nRecommendID);
        withRecord(held, [banner, path] { banner->image = path; }, false);
    }
    qDebug() << "download recommend image finished";
    // Only a successful write announces the banner.
    if (CFileDirHandle::saveFile(path, bytes))
        announceBanner(nRecommendID);
}
