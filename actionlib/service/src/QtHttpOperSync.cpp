// QtHttpOperSync: the blocking requester. Not available yet in this build: every request
// fails (false) and is logged; whoever builds it replaces the two operations here.
#include "QtHttpOperSync.h"

#include "NelvotronLog.h"

#include <cstring>

QtHttpOperSync::QtHttpOperSync(QWidget*) : QObject(nullptr) {}

QtHttpOperSync::~QtHttpOperSync() = default;

bool QtHttpOperSync::ExecuteRequest(emRequestType, const QString&, const char*, HttpProgressCallback, void*,
                                    unsigned char*& data, long long& length, char* errorText)
{
    data = nullptr;
    length = 0;
    if (errorText)
        std::strcpy(errorText, "not available");
    NelvotronLog::getInstance()->printError(QStringLiteral("QtHttpOperSync::ExecuteRequest: not available yet"));
    return false;
}

bool QtHttpOperSync::DownloadFile(const QString&, const QString&, HttpProgressCallback, void*, char* errorText)
{
    if (errorText)
        std::strcpy(errorText, "not available");
    NelvotronLog::getInstance()->printError(QStringLiteral("QtHttpOperSync::DownloadFile: not available yet"));
    return false;
}

void QtHttpOperSync::Cancel()
{
    m_bCancel = true;
}

void QtHttpOperSync::downloadProgress(qlonglong, qlonglong) {}
void QtHttpOperSync::uploadProgress(qlonglong, qlonglong) {}
void QtHttpOperSync::OnError(QNetworkReply::NetworkError) {}
