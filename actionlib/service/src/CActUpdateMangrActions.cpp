// CActUpdateMangr: favour, unfavour and favourite state, download count, deleting an own
// upload, praise. The action id travels with the request and nothing is aborted.
#include "ActUpdateMangr.h"

#include "CommonConstants.h"
#include "GlobalConfig.h"
#include "HttpTransfer.h"
#include "NelvotronLog.h"
#include "RequestEnvelope.h"

#include <QDebug>

namespace {

QString serviceUrl(const QString& path)
{
    return g_sServer + NET_PATH_VEX + path;
}

// "collectRelationId" (left out for -1), then the user (and the collect type).
QString collectFragment(int userId, int actionId, bool withType)
{
    // The comma goes after the id, so the fragment never starts with one. For example, userId 7,
    // actionId 12 and withType true give
    // "collectRelationId":"12","collectUserId":"7","collectType":"1". With actionId -1 the result
    // starts at "collectUserId".
    QString fragment;
    if (actionId != -1)
        fragment += QStringLiteral("\"collectRelationId\":\"%1\",").arg(actionId);
    fragment += QStringLiteral("\"collectUserId\":\"%1\"").arg(userId);
    // The collect type is always 1 here; the caller has no way to choose another.
    if (withType)
        fragment += QStringLiteral(",\"collectType\":\"%1\"").arg(1);
    return fragment;
}

} // namespace

// Favour and unfavour build the same body, type included, and differ only in path and transport
// call. The result is whatever the transport call returns.
int CActUpdateMangr::FavourAction(int userId, int actionId)
{
    const QString url = serviceUrl(QStringLiteral("/collect/add"));
    const QString data = RequestEnvelope::body({collectFragment(userId, actionId, true)});
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("@request favour action@url: %1, parameter: %2").arg(url, data));
    return m_pHttpTransfer->postCollectAction(url, data, actionId);
}

int CActUpdateMangr::UnfavourAction(int userId, int actionId)
{
    const QString url = serviceUrl(QStringLiteral("/collect/cancel"));
    const QString data = RequestEnvelope::body({collectFragment(userId, actionId, true)});
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("@request unfavour action@url: %1, parameter: %2").arg(url, data));
    return m_pHttpTransfer->postCancelCollect(url, data, actionId);
}

// Unlike favour and unfavour, the favourite-state query leaves "collectType" out of its body.
int CActUpdateMangr::QueryActFavour(int userId, int actionId)
{
    const QString url = serviceUrl(QStringLiteral("/collect/find"));
    const QString data = RequestEnvelope::body({collectFragment(userId, actionId, false)});
    NelvotronLog::getInstance()->printDebug(QStringLiteral("query favour action, url: %1, parameter: %2").arg(url, data));
    return m_pHttpTransfer->postQueryIsCollected(url, data, actionId);
}

int CActUpdateMangr::AddDownLoadCount(int actionId)
{
    // Runs on the downloader's thread: only locals, g_sServer and the transport's locked
    // issuing.
    const QString url = serviceUrl(QStringLiteral("/action/addDownload"));
    // An actionId of -1 hands body an empty fragment instead of the id.
    const QString data = RequestEnvelope::body(
        {actionId != -1 ? QStringLiteral("\"actionId\":\"%1\"").arg(actionId) : QString()});
    return m_pHttpTransfer->postAddDownLoadCount(url, data, actionId);
}

int CActUpdateMangr::DeleteCreateActions(int actionId)
{
    // Deletion joins NET_PATH_ACTION_DELETE straight onto g_sServer, without NET_PATH_VEX, unlike
    // every other request in this file.
    const QString url = g_sServer + NET_PATH_ACTION_DELETE;
    // The member name is the plural "actionIds", yet it carries one quoted id.
    const QString data = RequestEnvelope::body(
        {actionId != -1 ? QStringLiteral("\"actionIds\":\"%1\"").arg(actionId) : QString()});
    qDebug().noquote() << "DeleteCreateActions:" << data;
    return m_pHttpTransfer->postDeleteCreateActions(url, data, actionId);
}

int CActUpdateMangr::pariseAction(int userId, int actionId)
{
    const QString url = serviceUrl(QStringLiteral("/action/praise"));
    // These numbers go unquoted, unlike the other bodies here. There is no -1 check, so -1 is sent
    // as it is. praiseType is fixed at 1.
    const QString data = RequestEnvelope::body({QStringLiteral("\"praiseObjectId\":%1").arg(actionId),
                                                QStringLiteral("\"praiseType\":1"),
                                                QStringLiteral("\"praiseUserId\":%1").arg(userId)});
    NelvotronLog::getInstance()->printDebug(QStringLiteral("http request Url: %1\n param: %2").arg(url, data));
    // The praise call is the only transport call in this file that is not given the action id.
    return m_pHttpTransfer->postPraiseAction(url, data);
}
