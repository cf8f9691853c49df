// HttpTransfer: the flows that are not available yet in this build (multipart uploads,
// recommendations, promotions and rankings). Each takes its reply bytes out of the
// tables, logs that it is not available and reports nothing. Whoever builds a flow
// moves its functions out of this file into a file of the flow's own.
#include "HttpTransfer.h"

#include "NelvotronLog.h"

namespace {
void notAvailable(const char* operation)
{
    NelvotronLog::getInstance()->printError(QStringLiteral("%1: not available yet").arg(QLatin1String(operation)));
}
} // namespace

void HttpTransfer::OnPostUploadData(QString, int nNewRequestID, QString, MapStringDataType, qlonglong, int)
{
    Q_UNUSED(nNewRequestID);
    notAvailable("OnPostUploadData");
}

void HttpTransfer::OnUploadProgress(qlonglong, qlonglong)
{
}

void HttpTransfer::handleRecommendListData(int nRequestID)
{
    m_mapResponseData.remove(nRequestID);
    notAvailable("handleRecommendListData");
}

void HttpTransfer::recoverRecommendActionDataFromJsonString(const QJsonObject&, int)
{
    notAvailable("recoverRecommendActionDataFromJsonString");
}

void HttpTransfer::downloadRecommendSubjectImage(int)
{
    notAvailable("downloadRecommendSubjectImage");
}

void HttpTransfer::saveLocalRecommendImage(int, const QByteArray&)
{
    notAvailable("saveLocalRecommendImage");
}

void HttpTransfer::handleBusinessPromoteData(int nRequestID)
{
    m_mapResponseData.remove(nRequestID);
    notAvailable("handleBusinessPromoteData");
}

void HttpTransfer::downloadBusinessPromoteImage(int, const QString&, Constants::emActivityImageType)
{
    notAvailable("downloadBusinessPromoteImage");
}

void HttpTransfer::saveLocalPromoteImage(int, const QByteArray&, Constants::emActivityImageType)
{
    notAvailable("saveLocalPromoteImage");
}

void HttpTransfer::handleRankActionData(int nRequestID, int)
{
    m_mapResponseData.remove(nRequestID);
    notAvailable("handleRankActionData");
}

void HttpTransfer::downloadUserImage(int, ActItemData&)
{
    notAvailable("downloadUserImage");
}

void HttpTransfer::saveLocalUserImage(int, const QString&, const QByteArray&)
{
    notAvailable("saveLocalUserImage");
}

ActItemData* HttpTransfer::findActionItem(int nRecommendID, int nActionID)
{
    RecommendActItemData* banner = m_mapRecommendItems.value(nRecommendID, nullptr);
    if (!banner)
        return nullptr;
    for (ActItemData* action : banner->clickForward) {
        if (action && action->actionId == nActionID)
            return action;
    }
    return nullptr;
}
