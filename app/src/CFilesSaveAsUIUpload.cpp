// The Save As dialog's upload road: save, write the ".hts" beside the project, pack the
// music copy and the ".hts" as "<temp>/<id>/<id>.zip", hand the package to the hub, and
// follow that request's progress, its answer and the time-out.
#include "CFilesSaveAsUI.h"

#include "ActItemData.h"
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CMessageBox.h"
#include "CTimerManager.h"
#include "FileDirHandle.h"
#include "HtsParser.h"
#include "NelvotronLog.h"
#include "ProjectHtsFile.h"
#include "Util.h"
#include "VEXLogin.h"
#include "wqObserver.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace {

const char* const kUploadRequestType = "HttpRequestUploadActionFile";
const char* const kSuccessCode = "0000";

// The action's length in whole seconds from the robot file's trailer; 0 when unreadable.
qint64 htsSeconds(const QString& htsPath)
{
    char* data = nullptr;
    const qint64 length = CFileDirHandle::read(htsPath, &data, 0);
    std::unique_ptr<char[]> owned(data);
    if (length <= 0 || !data)
        return 0;
    int seconds = 0;
    CHtsParser::getActTotalTime(data, length, seconds);
    return seconds;
}

bool answeredSuccess(const QByteArray& reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    return document.isObject()
           && document.object().value(QStringLiteral("info")).toString() == QLatin1String(kSuccessCode);
}

} // namespace

void CFilesSaveAsUI::onSaveAndUpLoadClicked()
{
    if (!m_pDatas)
        return;
    if (!g_userinfo.m_bLogin) {
        wqLib::NotifyObservers(NOTIFY_MSG_LOGIN_REQUEST, 0, 0, 0);
        return;
    }
    m_listFiles.clear();
    if (!runInputChecks(true))
        return;
    if (!startUpload())
        showMessageUploadResult(false);
    m_listFiles.clear();
}

bool CFilesSaveAsUI::startUpload()
{
    if (!m_pMotionEditor || !g_actupdatemgr)
        return false;

    m_pDatas->nSaveType = 2;
    if (!saveFile(m_pMotionEditor, *m_pDatas))
        return false;
    m_bSaved = true;
    if (!m_pDatas->strMusicPath.isEmpty())
        m_listFiles.append(m_pDatas->strMusicPath);

    const QString hts = robotFileBesideProject(*m_pDatas);
    if (!writeEditorHts(m_pMotionEditor, hts))
        return false;
    m_listFiles.append(hts);

    if (m_pDatas->nActionID < 1)
        m_pDatas->nActionID = QDateTime::currentMSecsSinceEpoch();
    const qint64 actionId = m_pDatas->nActionID;

    ActItemData item;
    item.actionName = m_pDatas->strFileName;
    item.actionSonType = 4;
    item.actionDesciber = tr("Action info is empty");
    item.actionOriginalId = actionId;
    item.actionTime = htsSeconds(hts);

    const QString idText = QString::number(actionId);
    const QString folder = CFileDirHandle::getFilePath(CConfigs::getLocalTempDir(), idText);
    std::vector<QString> package;
    for (const QString& file : qAsConst(m_listFiles)) {
        const QString target =
            CFileDirHandle::getFilePath(folder, idText + QLatin1Char('.') + CFileDirHandle::getFileSuffix(file));
        if (!CFileDirHandle::copyFile(file, target, true))
            return false;
        package.push_back(target);
    }
    if (package.empty())
        return false;

    const QString zipPath = CFileDirHandle::getFilePath(folder, QString()) + QString::asprintf("%lld.zip", actionId);
    if (!CActUpdateMangr::zipFiles(package, zipPath))
        return false;
    item.actionSize = CUtil::GetFileSize(zipPath);

    // One connection of each, however often the user presses: every press would otherwise
    // add another report of the same answer.
    connect(g_actupdatemgr, &CActUpdateMangr::SigUploadProgress, this, &CFilesSaveAsUI::OnUploadProgress,
            Qt::UniqueConnection);
    connect(g_actupdatemgr, &CActUpdateMangr::sigUploadActionResponse, this, &CFilesSaveAsUI::OnUploadResponse,
            Qt::UniqueConnection);
    connect(CTimerManager::getInstance(), &CTimerManager::sigTimeout, this, &CFilesSaveAsUI::onTimerout,
            Qt::UniqueConnection);

    // The new request replaces the open one (the hub aborts it), and so does its time-out.
    if (m_bUploadOpen)
        CTimerManager::getInstance()->removeTimer(m_nRequestID);
    m_bUploadOpen = false;
    m_nMaxPercent = 0;
    m_nRequestID = g_actupdatemgr->saveFileActInfoToServer(zipPath, item, g_actupdatemgr->GetUserID(), m_nRequestID);
    if (m_nRequestID < 0)
        return false;
    m_bUploadOpen = true;
    CTimerManager::getInstance()->addTimer(m_nRequestID, kUploadTimeoutMs);
    return true;
}

void CFilesSaveAsUI::OnUploadProgress(QString sRequestType, int nRequestID, qlonglong nActionID,
                                      qlonglong bytesUploaded, qlonglong bytesTotal)
{
    if (nRequestID != m_nRequestID || sRequestType != QLatin1String(kUploadRequestType) || bytesTotal <= 0)
        return;
    const int percent = static_cast<int>(static_cast<double>(bytesUploaded) / static_cast<double>(bytesTotal) * 100.0);
    if (percent <= m_nMaxPercent)
        return;
    m_nMaxPercent = percent;
    NelvotronLog::getInstance()->printDebug(QString::asprintf("UploadType:%s, ActionID:%lld, Percent:%d%%",
                                                              qPrintable(sRequestType), nActionID, percent));
    // All bytes sent is not yet stored: the service's answer decides (OnUploadResponse).
}

void CFilesSaveAsUI::OnUploadResponse(const QString& sRequestType, int nRequestID, qlonglong,
                                      const QByteArray& bytesData)
{
    if (!m_bUploadOpen || nRequestID != m_nRequestID || sRequestType != QLatin1String(kUploadRequestType))
        return;
    CTimerManager::getInstance()->removeTimer(m_nRequestID);
    m_bUploadOpen = false;
    endUpload(answeredSuccess(bytesData));
}

void CFilesSaveAsUI::onTimerout(int nTimerID)
{
    // The request stays open: a late answer still reports its outcome.
    if (m_bUploadOpen && m_nRequestID >= 0 && nTimerID == m_nRequestID)
        showMessageUploadResult(false);
}

void CFilesSaveAsUI::endUpload(bool success)
{
    showMessageUploadResult(success);
    if (success)
        accept();
    if (m_bReleased)
        deleteLater();
}

void CFilesSaveAsUI::showMessageUploadResult(bool success)
{
    if (success)
        CMessageBox::information(this, QString(), tr("Upload completed"), QMessageBox::Ok);
    else
        CMessageBox::warning(this, tr("Warning"), tr("File upload failed"), QMessageBox::Ok);
}

void CFilesSaveAsUI::releaseWhenIdle()
{
    // The record and the editor belong to the main window, which may go (or replace its
    // editor) before a late answer arrives.
    m_pDatas = nullptr;
    m_pMotionEditor = nullptr;
    m_bReleased = true;
    if (!m_bUploadOpen) {
        deleteLater();
        return;
    }
    // Without the hub no answer can come any more.
    if (g_actupdatemgr)
        connect(g_actupdatemgr, &QObject::destroyed, this, &QObject::deleteLater, Qt::UniqueConnection);
}
