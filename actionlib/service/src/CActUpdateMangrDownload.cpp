// CActUpdateMangr: action package downloads. The hub decides whether a download may
// start and keeps its record; the downloader HttpDownload carries it out on its thread.
#include "ActUpdateMangr.h"

#include "ActionPackagePath.h"
#include "GlobalConfig.h"
#include "HttpDownload.h"
#include "NelvotronLog.h"
#include "PackageFolder.h"

#include <QFileInfo>

int CActUpdateMangr::DownloadAct(const ActItemData& item)
{
    m_sDownloadActFailure.clear();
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
    // Without its record a download could be neither resumed nor kept: the next start takes
    // a package folder that no record names for a leftover.
    if (!AddActInfo(g_sDownloadingActInfoXMLPath, item, &m_sDownloadActFailure)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("DownloadAct: action %1: its downloading record could not be written to %2 (%3); not started")
                .arg(item.actionId)
                .arg(g_sDownloadingActInfoXMLPath, m_sDownloadActFailure));
        return -1;
    }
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

void CActUpdateMangr::OnFinishedDownload(int requestID, ActItemData itemData)
{
    // The downloading record goes only once the downloaded one is written: a package that no
    // record names is deleted at the next start.
    if (!AddActInfo(g_sDownloadedActInfoXMLPath, itemData)) {
        // Never told finished and then lost: it fails now, and can be downloaded again. The
        // package goes first, which frees the room the downloading record's rewrite needs.
        removePackageFolder(actionPackagePath(g_sActPath, itemData.actionPath, itemData.actionId).folder);
        NelvotronLog::getInstance()->printError(
            QStringLiteral("OnFinishedDownload: action %1: its downloaded record could not be written to %2; removed")
                .arg(itemData.actionId)
                .arg(g_sDownloadedActInfoXMLPath));
        OnRefusedDownload(requestID, itemData);
        return;
    }
    // Finished all the same: the next start drops a downloading record of a downloaded action.
    if (!RemoveActInfo(g_sDownloadingActInfoXMLPath, itemData.guid)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("OnFinishedDownload: action %1: its downloading record could not be removed from %2")
                .arg(itemData.actionId)
                .arg(g_sDownloadingActInfoXMLPath));
    }
    emit sigOnDownloadFinish(itemData.actionId);
}

void CActUpdateMangr::OnRefusedDownload(int, ActItemData itemData)
{
    // Nothing of the package is left to resume: the record would only list a download
    // that can never finish.
    RemoveActInfo(g_sDownloadingActInfoXMLPath, itemData.guid);
    emit sigOnDownloadRefused(itemData.actionId);
}
