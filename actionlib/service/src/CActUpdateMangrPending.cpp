// CActUpdateMangr: operations that are not available yet in this build (uploads and the
// blocking queries). Each logs that it is not available and returns its failure value;
// none fakes a result. Whoever builds one moves it out of this file into a file of its own.
#include "ActUpdateMangr.h"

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
