// CActUpdateMangr: queries for action lists, recommendations, promotions and rankings,
// comments, favourites and images.
#include "ActUpdateMangr.h"

#include "CommonConstants.h"
#include "GlobalConfig.h"
#include "HttpTransfer.h"
#include "NelvotronLog.h"
#include "RequestEnvelope.h"

using RequestEnvelope::body;

namespace {

QString serviceUrl(const QString& path)
{
    return g_sServer + NET_PATH_VEX + path;
}

// A code of 1 or more is quoted, so 86 gives "countryCode":"86". Zero or a negative code still
// sends the member, with an empty value: "countryCode":"".
QString countryCodeFragment(int countryCode)
{
    return countryCode >= 1 ? QStringLiteral("\"countryCode\":\"%1\"").arg(countryCode)
                            : QStringLiteral("\"countryCode\":\"\"");
}

void debugLine(const QString& line)
{
    NelvotronLog::getInstance()->printDebug(line);
}

} // namespace

// The public list query fixes actionUser at 0, so no "actionUser" member is sent. It fixes forPc
// at 0, so the group alone picks the path. previousId travels on as the request id.
int CActUpdateMangr::QueryActList(int group, int actionSonType, int page, int pageSize, int previousId,
                                  int countryCode)
{
    SQUERYACTLISTPARA para;
    para.group = group;
    para.actionSonType = actionSonType;
    para.page = page;
    para.pageSize = pageSize;
    para.requestId = previousId;
    para.countryCode = countryCode;
    para.actionUser = 0;
    para.forPc = 0;
    return QueryActListProc(para);
}

// forPc 1 forces the ForPc path whatever eGroupMyUploads is. Country code 0 sends
// "countryCode":"". The signed-in m_nUserID becomes "actionUser" only while it is above 0.
int CActUpdateMangr::QueryCreateActions(int previousId, int actionSonType, int page, int pageSize)
{
    SQUERYACTLISTPARA para;
    para.group = eGroupMyUploads;
    para.actionSonType = actionSonType;
    para.page = page;
    para.pageSize = pageSize;
    para.requestId = previousId;
    para.countryCode = 0;
    para.actionUser = m_nUserID;
    para.forPc = 1;
    return QueryActListProc(para);
}

// Groups pair up: 0 and 3 take ForPc, 1 and 4 Host, 2 and 5 Comment. Any other group, negative
// ones included, falls to the plain getListByPage.
int CActUpdateMangr::QueryActListProc(const SQUERYACTLISTPARA& para)
{
    QString path;
    switch (para.group) {
    case 0:
    case 3: path = QStringLiteral("/action/getListByPageForPc"); break;
    case 1:
    case 4: path = QStringLiteral("/action/getListByPageHost"); break;
    case 2:
    case 5: path = QStringLiteral("/action/getListByPageComment"); break;
    default: path = QStringLiteral("/action/getListByPage"); break;
    }
    // This comes after the switch, so forPc 1 overrides the group's path.
    if (para.forPc == 1)
        path = QStringLiteral("/action/getListByPageForPc");
    const QString url = serviceUrl(path);

    // Groups 0 to 2 send actionResource "1" and groups 3 to 5 send "0"; any other group sends no
    // actionResource. For example, group 4 posts to the Host path with "0".
    QString resource;
    if (para.group >= 0 && para.group <= 2)
        resource = QStringLiteral("\"actionResource\":\"%1\"").arg(QStringLiteral("1"));
    else if (para.group >= 3 && para.group <= 5)
        resource = QStringLiteral("\"actionResource\":\"%1\"").arg(QStringLiteral("0"));
    // "page" and "countryCode" are always sent. actionSonType 0, pageSize -1 and a non-positive
    // actionUser each pass an empty fragment instead of their member.
    const QString data = body({
        resource,
        para.actionSonType != 0 ? QStringLiteral("\"actionSonType\":\"%1\"").arg(para.actionSonType) : QString(),
        countryCodeFragment(para.countryCode),
        QStringLiteral("\"page\":\"%1\"").arg(para.page),
        para.pageSize != -1 ? QStringLiteral("\"pageSize\":\"%1\"").arg(para.pageSize) : QString(),
        para.actionUser > 0 ? QStringLiteral("\"actionUser\":\"%1\"").arg(para.actionUser) : QString(),
    });
    debugLine(QStringLiteral("QueryActListProc Url: %1\n parameter: %2").arg(url, data));
    return m_pHttpTransfer->postQueryActList(url, data, para.requestId);
}

int CActUpdateMangr::QueryRecommendList(int recommendType, int countryCode, int previousId, const QString& language)
{
    const QString url = serviceUrl(QStringLiteral("/recommend/find"));
    // Only the language is escaped, because it is free text; the other two values are integers.
    const QString data = body({QStringLiteral("\"recommendType\":\"%1\"").arg(recommendType),
                               QStringLiteral("\"systemLanguage\":\"%1\"").arg(RequestEnvelope::jsonEscaped(language)),
                               countryCodeFragment(countryCode)});
    debugLine(QStringLiteral("request recommend data: [url->%1] [para->%2]").arg(url, data));
    return m_pHttpTransfer->postQueryRecommendList(url, data, previousId);
}

int CActUpdateMangr::queryBusinessPromoteData(int previousId)
{
    const QString url = serviceUrl(QStringLiteral("/action/getScheme"));
    // Promotion and ranking requests carry an empty member list; the server needs nothing but the
    // path.
    const QString data = body({});
    debugLine(QStringLiteral("request business promote data: [url->%1] [para->%2]").arg(url, data));
    return m_pHttpTransfer->postQueryBusinessPromoteData(url, data, previousId);
}

int CActUpdateMangr::queryRankActionData(int previousId, int schemeId)
{
    const QString url = serviceUrl(QStringLiteral("/action/host"));
    const QString data = body({});
    debugLine(QStringLiteral("request rank action data: [url->%1] [para->%2]").arg(url, data));
    // schemeId goes only to the transport, not into the request body.
    return m_pHttpTransfer->postQueryRankActionData(url, data, previousId, schemeId);
}

int CActUpdateMangr::queryActionComment(int actionId, int page, int previousId)
{
    const QString url = serviceUrl(QStringLiteral("/comment/findNew"));
    // actionId and page go unquoted, unlike the list queries above, which quote theirs.
    const QString data = body({QStringLiteral("\"actionId\":%1").arg(actionId), QStringLiteral("\"page\":%1").arg(page)});
    debugLine(QStringLiteral("request action comment: [url->%1] [para->%2]").arg(url, data));
    return m_pHttpTransfer->postQueryActionComment(url, data, previousId);
}

int CActUpdateMangr::addActionComment(int actionId, int userId, int replyCommentId, const QString& text,
                                      Constants::emCommentType type, int previousId)
{
    const QString url = serviceUrl(QStringLiteral("/comment/addNew"));
    // The comment text is the only escaped member, since the user types it freely. The enum is
    // sent as its integer value.
    const QString data = body({QStringLiteral("\"commentType\":%1").arg(int(type)),
                               QStringLiteral("\"actionId\":%1").arg(actionId),
                               QStringLiteral("\"commentUserId\":%1").arg(userId),
                               QStringLiteral("\"commentContext\":\"%1\"").arg(RequestEnvelope::jsonEscaped(text)),
                               QStringLiteral("\"replyCommentId\":%1").arg(replyCommentId)});
    debugLine(QStringLiteral("request add action comment: [url->%1] [para->%2]").arg(url, data));
    return m_pHttpTransfer->postAddActionComment(url, data, previousId);
}

int CActUpdateMangr::QueryFavorites(int previousId)
{
    const QString url = serviceUrl(QStringLiteral("/collect/find"));
    // The user comes from m_nUserID, not from a parameter, so this reflects whoever is signed in
    // when it is called.
    const QString data = body({QStringLiteral("\"collectUserId\":\"%1\"").arg(m_nUserID)});
    // The URL and the body are joined with no separator in this log line.
    debugLine(QStringLiteral("requeset for favourite actions: %1").arg(url + data));
    return m_pHttpTransfer->postQueryFavorites(url, data, previousId);
}

int CActUpdateMangr::queryDownloadImage(const QString& imageUrl, QString targetFolder, int previousId)
{
    // Without a transport there is no request id to hand back, so -1 is returned.
    if (!m_pHttpTransfer)
        return -1;
    return m_pHttpTransfer->postDownloadImage(imageUrl, targetFolder, previousId);
}

void CActUpdateMangr::downloadReplierIcon(const QString& iconUrl)
{
    // With no transport the icon request is dropped silently; the caller gets no result either
    // way.
    if (m_pHttpTransfer)
        m_pHttpTransfer->downloadReplierIcon(iconUrl);
}
