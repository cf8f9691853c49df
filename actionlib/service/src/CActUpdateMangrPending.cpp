// CActUpdateMangr: operations that are not available yet in this build (uploads, package
// downloads, the blocking queries and the blocking download path). Each logs that it is
// not available and returns its failure value; none fakes a result. Whoever builds one
// moves it out of this file into a file of its own.
#include "ActUpdateMangr.h"

#include "HttpDownload.h"
#include "NelvotronLog.h"

namespace {
void notAvailable(const char* operation)
{
    NelvotronLog::getInstance()->printError(
        QStringLiteral("CActUpdateMangr::%1: not available yet").arg(QLatin1String(operation)));
}
} // namespace

int CActUpdateMangr::saveFileActInfoToServer(const QString&, const ActItemData&, int, int)
{
    notAvailable("saveFileActInfoToServer");
    return -1;
}

int CActUpdateMangr::UploadActionFile(const QString&, qlonglong, int, int)
{
    notAvailable("UploadActionFile");
    return -1;
}

int CActUpdateMangr::UploadActionInfo(const ActItemData&, const QString&, const QString&, qlonglong, int, int)
{
    notAvailable("UploadActionInfo");
    return -1;
}

int CActUpdateMangr::UploadActionImage(emUploadFileType, const QString&, qlonglong, int, int)
{
    notAvailable("UploadActionImage");
    return -1;
}

int CActUpdateMangr::UploadActionDescVideo(const QString&, qlonglong, int, int, QString& videoUrl, INotify*)
{
    videoUrl.clear();
    notAvailable("UploadActionDescVideo");
    return -1;
}

bool CActUpdateMangr::zipFiles(const std::vector<QString>&, const QString&)
{
    notAvailable("zipFiles");
    return false;
}

bool CActUpdateMangr::ActUserLogin(const QString&, const QString&, int&)
{
    notAvailable("ActUserLogin");
    return false;
}

bool CActUpdateMangr::ActUserReg(const QString&, const QString&, int)
{
    notAvailable("ActUserReg");
    return false;
}

bool CActUpdateMangr::QueryActParise(int, int&)
{
    notAvailable("QueryActParise");
    return false;
}

int CActUpdateMangr::DownloadAct(const ActItemData&)
{
    notAvailable("DownloadAct");
    return -1;
}

void CActUpdateMangr::PauseDownload(int actionId)
{
    if (m_pHttpDownload)
        emit m_pHttpDownload->SigToPauseDownload(actionId);
}

int CActUpdateMangr::ResumeDownload(const ActItemData& item)
{
    return m_pHttpDownload ? m_pHttpDownload->ResumeDownload(item) : -1;
}

void CActUpdateMangr::OnFinishedDownload(int, ActItemData)
{
    notAvailable("OnFinishedDownload");
}

void CActUpdateMangr::DownloadProc(void*)
{
    notAvailable("DownloadProc");
}

bool CActUpdateMangr::DownloadFile(const QString&, const QString&, HttpProgressCallback, void*)
{
    notAvailable("DownloadFile");
    return false;
}

void CActUpdateMangr::OnActDownloadNotify(void*, const QString&, long long, long long)
{
}
