// HttpDownload: the package transfers. Not available yet in this build: requests are
// refused with -1 and logged; whoever builds the transfers replaces this file.
#include "HttpDownload.h"

#include "NelvotronLog.h"

namespace {
void notAvailable(const char* operation)
{
    NelvotronLog::getInstance()->printError(QStringLiteral("%1: not available yet").arg(QLatin1String(operation)));
}
} // namespace

int HttpDownload::DownloadAction(ActItemData)
{
    notAvailable("HttpDownload::DownloadAction");
    return -1;
}

int HttpDownload::ResumeDownload(ActItemData)
{
    notAvailable("HttpDownload::ResumeDownload");
    return -1;
}

void HttpDownload::OnError(QNetworkReply::NetworkError) {}
void HttpDownload::OnDownloadProgress(qlonglong, qlonglong) {}
void HttpDownload::OnPauseDownload(int) {}
void HttpDownload::OnFinished() {}
void HttpDownload::OnResumeDownload(int, ActItemData) {}
void HttpDownload::OnDownloadAction(int, ActItemData) {}
