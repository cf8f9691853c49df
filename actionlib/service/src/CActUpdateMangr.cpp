// CActUpdateMangr: construction, the relays of the workers' signals, destruction and the
// user id.
#include "ActUpdateMangr.h"

#include "GlobalConfig.h"
#include "HttpDownload.h"
#include "HttpTransfer.h"

#include <QEvent>

CActUpdateMangr* g_actupdatemgr = nullptr;

// Drawn in this order when the library loads.
int NOTIFY_MSG_ACTLIB_QUERYLIST_SEND = QEvent::registerEventType(-1);
int NOTIFY_MSG_ACTLIB_QUERYLIST_RECV = QEvent::registerEventType(-1);
int NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS = QEvent::registerEventType(-1);
int NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT = QEvent::registerEventType(-1);
int NOTIFY_MSG_ACTLIB_DOWNLOAD_READY = QEvent::registerEventType(-1);
int NOTIFY_MSG_ACTLIB_SYNCACTION_PROCESS = QEvent::registerEventType(-1);

CActUpdateMangr::CActUpdateMangr() : QObject(nullptr), wqLib::wqObserverSubjectBase()
{
    m_pHttpOperSync = new QtHttpOperSync(nullptr);
    LoadConfig();
    removeRedundantActionFiles();
    removeRedundantActionInfos();

    registerActItemDataMetaType();
    qRegisterMetaType<MapStringDataType>("MapStringDataType");

    m_pHttpTransfer = new HttpTransfer();
    HttpTransfer* t = m_pHttpTransfer;
    connect(t, &HttpTransfer::SigItemDate, this, &CActUpdateMangr::SigItemDate);
    connect(t, &HttpTransfer::SigItemUpdate, this, &CActUpdateMangr::SigItemUpdate);
    connect(t, &HttpTransfer::SigTotalPage, this, &CActUpdateMangr::SigTotalPage);
    connect(t, &HttpTransfer::sigRecordCount, this, &CActUpdateMangr::sigRecordCount);
    connect(t, &HttpTransfer::SigTotalFavorites, this, &CActUpdateMangr::SigTotalFavorites);
    connect(t, &HttpTransfer::SigQueryFailed, this, &CActUpdateMangr::SigQueryFailed);
    connect(t, &HttpTransfer::SigTotalMyUploads, this, &CActUpdateMangr::SigTotalMyUploads);
    connect(t, &HttpTransfer::SigIsCollectResult, this, &CActUpdateMangr::SigIsCollectResult);
    connect(t, &HttpTransfer::SigCancelMyUpload, this, &CActUpdateMangr::SigCancelMyUpload);
    connect(t, &HttpTransfer::SigIsAddDownLoadResult, this, &CActUpdateMangr::SigIsAddDownLoadResult);
    connect(t, &HttpTransfer::SigUploadProgress, this, &CActUpdateMangr::SigUploadProgress);
    connect(t, &HttpTransfer::sigAddRecommendAction, this, &CActUpdateMangr::sigAddRecommendAction);
    connect(t, &HttpTransfer::sigOnAddPromoteItem, this, &CActUpdateMangr::sigOnAddPromoteItem);
    connect(t, &HttpTransfer::sigOnUpdatePromoteData, this, &CActUpdateMangr::sigOnUpdatePromoteData);
    connect(t, &HttpTransfer::sigUploadActionResponse, this, &CActUpdateMangr::sigUploadActionResponse);
    connect(t, &HttpTransfer::sigOnHttpRequestFinished, this, &CActUpdateMangr::sigOnHttpRequestFinished);
    connect(t, &HttpTransfer::sigOnReceivedActionComment, this, &CActUpdateMangr::sigOnReceivedActionComment);
    connect(t, &HttpTransfer::sigOndownLoadImageDone, this, &CActUpdateMangr::sigOndownLoadImageDone);
    connect(t, &HttpTransfer::sigOnDownloadCommentReplierIconDone, this,
            &CActUpdateMangr::sigOnDownloadCommentReplierIconDone);

    m_nUserID = -1;
    m_nVideoUploadID = -1;

    m_pHttpDownload = new HttpDownload(g_sActPath);
    HttpDownload* d = m_pHttpDownload;
    connect(d, &HttpDownload::SigDownloadProgress, this, &CActUpdateMangr::SigDownloadProgress);
    connect(d, &HttpDownload::SigStartDownload, this, &CActUpdateMangr::SigStartDownload);
    connect(d, &HttpDownload::SigHasPausedDownload, this, &CActUpdateMangr::SigHasPausedDownload);
    connect(d, &HttpDownload::SigFinishedDownload, this, &CActUpdateMangr::OnFinishedDownload);
    connect(d, &HttpDownload::SigRefusedDownload, this, &CActUpdateMangr::OnRefusedDownload);
}

CActUpdateMangr::~CActUpdateMangr()
{
    // The workers' threads are stopped and their network objects ended on those threads;
    // then the workers are deleted at once (a deferred delete would never run, as their
    // threads no longer process events). The downloader goes first: a package that
    // completes counts its download through the transport. A worker that Qt still holds
    // after the wait ends by itself when it comes back; its object is left to the end of
    // the process, since a thread object may not go while its thread runs.
    if (m_pHttpDownload) {
        m_pHttpDownload->disconnect(this);
        if (m_pHttpDownload->shutdown())
            delete m_pHttpDownload;
        else
            WorkerShutdown::leaveToProcessEnd(m_pHttpDownload);
        m_pHttpDownload = nullptr;
    }
    if (m_pHttpTransfer) {
        m_pHttpTransfer->disconnect(this);
        if (m_pHttpTransfer->shutdown())
            delete m_pHttpTransfer;
        else
            WorkerShutdown::leaveToProcessEnd(m_pHttpTransfer);
        m_pHttpTransfer = nullptr;
    }
    delete m_pHttpOperSync;
    m_pHttpOperSync = nullptr;
}

bool CActUpdateMangr::stopReplyHandlers()
{
    return !m_pHttpTransfer || m_pHttpTransfer->shutdown();
}

void CActUpdateMangr::SetUserID(int userId)
{
    m_nUserID = userId;
}

int CActUpdateMangr::GetUserID() const
{
    return m_nUserID;
}
