#pragma once
// HttpDownload: the action-package downloader. It lives on a worker thread of its own,
// GETs a package into its folder inside the action folder, appends the bytes as they
// arrive, reports start, progress, pause and end, and resumes a stopped download with a
// byte-range request. The hub CActUpdateMangr creates one and relays its signals.

#include "ActItemData.h"
#include "VEXActionLibGlobal.h"

#include <QAtomicInt>
#include <QMap>
#include <QMutex>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QThread>

class QNetworkAccessManager;

class VEXACTIONLIB_EXPORT HttpDownload : public QObject
{
    Q_OBJECT
public:
    explicit HttpDownload(const QString& actionFolder);
    ~HttpDownload() override;

    // Starts the download of item's package; its request id, or -1 when that action is
    // already being downloaded (or downloads are not available).
    int DownloadAction(ActItemData item);
    // Fetches the rest of a stopped download from item.hasDownloaded on.
    int ResumeDownload(ActItemData item);
    // Quits the worker thread and waits for it.
    void stopThread();
    // Ends every open transfer on the worker thread, then stops it: afterwards the
    // downloader can be deleted from any thread.
    void shutdown();

signals:
    void SigStartDownload(int requestID, ActItemData itemData, qlonglong bytesReceived, qlonglong bytesTotal);
    void SigDownloadProgress(int requestID, int nActionID, qlonglong bytesReceived, qlonglong bytesTotal);
    void SigFinishedDownload(int requestID, ActItemData itemData);
    void SigHasPausedDownload(int nActionID);

    void SigToPauseDownload(int nActionID);
    void SigToResumeDownload(int nRequestID, ActItemData itemData);
    void SigDownloadAction(int nRequestID, ActItemData itemData);
    void SigInit();

protected slots:
    void OnError(QNetworkReply::NetworkError code);
    void OnDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void OnPauseDownload(int nActionID);
    void OnFinished();
    void OnResumeDownload(int nRequestID, ActItemData itemData);
    void OnDownloadAction(int nRequestID, ActItemData itemData);
    void OnInit();
    void OnShutdown();

protected:
    QNetworkAccessManager* m_pNetworkManager = nullptr;
    QThread m_workThread;
    QAtomicInt m_nRequestId;
    QString m_strActionFolder;
    QMap<int, ActItemData> m_mapItems;          // running downloads by actionId
    QMap<int, QNetworkReply*> m_mapReplies;     // running replies by actionId
    QMutex m_mutexReplies;                      // guards m_mapReplies (read on the caller's thread)
};
