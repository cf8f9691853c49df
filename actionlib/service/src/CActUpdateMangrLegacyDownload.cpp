// CActUpdateMangr: the blocking download path, which reports to the hub's observers. Every
// download of the program goes through DownloadAct; this path stores its package where
// DownloadAct would.
#include "ActUpdateMangr.h"

#include "ActionPackagePath.h"
#include "GlobalConfig.h"
#include "LegacyDownload.h"
#include "LocalFileName.h"
#include "PackageFolder.h"
#include "ZipFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <climits>

void CActUpdateMangr::DownloadProc(void* param)
{
    auto* block = static_cast<ActDownloadProcParam*>(param);
    if (!block)
        return;
    ActItemData& item = block->item;
    AddActInfo(g_sDownloadingActInfoXMLPath, item);
    NotifyObservers(NOTIFY_MSG_ACTLIB_DOWNLOAD_READY, 0, 1, reinterpret_cast<long>(&item));
    if (!QDir(g_sActPath).exists() && !QDir().mkpath(g_sActPath))
        return;
    const ActionPackagePath location = actionPackagePath(g_sActPath, item.actionPath, item.actionId);
    const bool ok = location.valid && createPackageFolder(location.folder)
        && DownloadFile(item.actionPath, location.file, &CActUpdateMangr::OnActDownloadNotify, param);
    if (ok) {
        // The finished record names its package, or the next start would drop it.
        item.localPath = location.file;
        item.hasDownloaded = QFileInfo(location.file).size();
        RemoveActInfo(g_sDownloadingActInfoXMLPath, item.guid);
        AddActInfo(g_sDownloadedActInfoXMLPath, item);
    }
    NotifyObservers(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, 0, ok ? 1 : 0, reinterpret_cast<long>(&item));
}

bool CActUpdateMangr::DownloadFile(const QString& url, const QString& savePath, HttpProgressCallback callback,
                                   void* param)
{
    if (!m_pHttpOperSync || !isFetchableUrl(QUrl(url, QUrl::TolerantMode)))
        return false;
    char errorText[255] = {0};
    if (!m_pHttpOperSync->DownloadFile(url, savePath, callback, param, errorText))
        return false;
    // Only a ".zip" package that unpacks counts as downloaded; one that does not is removed.
    if (!isZipPackage(savePath))
        return false;
    if (UnZipFile(savePath, nullptr))
        return true;
    QFile::remove(savePath);
    return false;
}

void CActUpdateMangr::OnActDownloadNotify(void* param, const QString&, long long total, long long received)
{
    // The last reported percentage, shared by every download of this path (all on the
    // GUI thread).
    static int nCurCtrlPos = 0;
    auto* block = static_cast<ActDownloadProcParam*>(param);
    // Without a total there is no percentage (and an infinite one cast to int is undefined).
    if (!block || total <= 0)
        return;
    const double percent = double(received) * 100.0 / double(total);
    const int pos = int(qMin(percent, double(INT_MAX)));
    if (pos < 1)
        nCurCtrlPos = 0;
    if (percent - nCurCtrlPos >= 1) {
        nCurCtrlPos = pos;
        if (g_actupdatemgr)
            g_actupdatemgr->NotifyObservers(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, 0, uint(block->item.actionId), pos);
    }
}
