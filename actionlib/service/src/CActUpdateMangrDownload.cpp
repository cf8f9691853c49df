// CActUpdateMangr: action package downloads. The hub decides whether a download may
// start and keeps its record; the downloader HttpDownload carries it out on its thread.
#include "ActUpdateMangr.h"

#include "ActionPackagePath.h"
#include "GlobalConfig.h"
#include "HttpDownload.h"
#include "NelvotronLog.h"

#include <QFileInfo>

int CActUpdateMangr::DownloadAct(const ActItemData& item)
{
    const ActionPackagePath location = actionPackagePath(g_sActPath, item.actionPath, item.actionId);
    if (!location.valid || !m_pHttpDownload) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("DownloadAct: action %1 has no http(s) package address").arg(item.actionId));
        return -1;
    }
    // A download of it that runs, even one still waiting for its first data, is refused
    // before anything changes: its record is no stale one.
    if (m_pHttpDownload->isDownloading(item.actionId))
        return -1;
    const bool packageExists = QFileInfo::exists(location.file);
    // Records of this very download whose package is gone are stale: they must not block it.
    if (!packageExists) {
        RemoveActInfo(g_sDownloadingActInfoXMLPath, item.guid);
        RemoveActInfo(g_sDownloadedActInfoXMLPath, item.guid);
    }
    std::vector<ActItemData> downloading;
    QMap<int, ActItemData> downloaded;
    GetDownloadingActList(downloading);
    GetDownloadedActList(downloaded);
    if (packageExists || containItem(item, downloading) || downloaded.contains(item.actionId))
        return -1;
    AddActInfo(g_sDownloadingActInfoXMLPath, item);
    emit SigStartDownload(-1, item, 0, -1);
    return m_pHttpDownload->DownloadAction(item);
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

void CActUpdateMangr::OnFinishedDownload(int, ActItemData itemData)
{
    RemoveActInfo(g_sDownloadingActInfoXMLPath, itemData.guid);
    AddActInfo(g_sDownloadedActInfoXMLPath, itemData);
    emit sigOnDownloadFinish(itemData.actionId);
}

void CActUpdateMangr::OnRefusedDownload(int, ActItemData itemData)
{
    // Nothing of the package is left to resume: the record would only list a download
    // that can never finish.
    RemoveActInfo(g_sDownloadingActInfoXMLPath, itemData.guid);
    emit sigOnDownloadRefused(itemData.actionId);
}
