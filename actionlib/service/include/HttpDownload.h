#pragma once
// HttpDownload: the action-package downloader. It lives on a worker thread of its own,
// GETs a package into its folder inside the action folder, appends the bytes as they
// arrive, reports start, progress, pause and end, and resumes a paused download with a
// byte-range request. The hub CActUpdateMangr creates one and relays its signals.
//
// A package counts as finished only when its reply ended without error and the file holds
// exactly the size the reply announced (or a reply of unknown length ended cleanly). The
// answer is checked at its first data: a fresh download needs 200; a resume needs 206
// whose Content-Range starts at the resume offset, while a 200 to a resume restarts the
// file from 0; any other answer ends the download before a byte is written. A resume
// starts from the size of the partial file on disk.
//
// The package is asked for as it is (identity coding): one that comes encoded all the same
// is refused before a byte is written. A transfer that receives nothing for the idle time
// of the settings ("Replies/idleTimeoutMs", read when the downloader is made) fails as a
// network error does.
//
// A package never grows past the largest size that could be kept (largestKeepablePackage):
// one that announces more is refused before a byte is written, one of unknown length is
// stopped there. A download that ends without a kept package - refused, cut off, stalled,
// short of its announced size, or its file not writable - leaves neither its file nor its
// folder and is reported refused; only a pause keeps the partial file for a resume.

#include "ActItemData.h"
#include "VEXActionLibGlobal.h"
#include "WorkerShutdown.h"

#include <QAtomicInt>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class QFile;
class QNetworkAccessManager;

class VEXACTIONLIB_EXPORT HttpDownload : public QObject
{
    Q_OBJECT
public:
    explicit HttpDownload(const QString& actionFolder);
    ~HttpDownload() override;

    // Starts the download of item's package; its request id, or -1 when that action is
    // already being downloaded or its package URL is not an http(s) URL.
    int DownloadAction(ActItemData item);
    // Fetches the rest of a stopped download, from the end of its partial file on; -1 as
    // for DownloadAction.
    int ResumeDownload(ActItemData item);
    // Whether a download of that action was accepted and has not ended yet (its request
    // may not have gone out).
    bool isDownloading(int nActionID);
    // Quits the worker thread and waits for it.
    void stopThread();
    // Ends every open transfer on the worker thread, then stops it: afterwards the
    // downloader can be deleted from any thread. False when Qt still holds the worker after
    // a bounded wait (WorkerShutdown): no reply is handled all the same, the worker ends
    // the transfers when it comes back, and the downloader must not be deleted.
    bool shutdown();

signals:
    void SigStartDownload(int requestID, ActItemData itemData, qlonglong bytesReceived, qlonglong bytesTotal);
    void SigDownloadProgress(int requestID, int nActionID, qlonglong bytesReceived, qlonglong bytesTotal);
    void SigFinishedDownload(int requestID, ActItemData itemData);
    // A download that ended without a package to keep (see above): neither its file nor
    // its folder is left.
    void SigRefusedDownload(int requestID, ActItemData itemData);
    void SigHasPausedDownload(int nActionID);

    void SigToPauseDownload(int nActionID);
    void SigToResumeDownload(int nRequestID, ActItemData itemData);
    void SigDownloadAction(int nRequestID, ActItemData itemData);
    void SigInit();

protected slots:
    void OnError(QNetworkReply::NetworkError code);
    void OnDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void OnReadyRead();
    void OnPauseDownload(int nActionID);
    void OnFinished();
    void OnResumeDownload(int nRequestID, ActItemData itemData);
    void OnDownloadAction(int nRequestID, ActItemData itemData);
    void OnInit();
    void OnShutdown();

protected:
    // One running transfer, on the worker thread.
    struct Transfer
    {
        QNetworkReply* reply = nullptr;
        int requestId = -1;
        qint64 offset = 0;        // bytes in the file when the reply was asked for (the Range start)
        qint64 expectedSize = -1; // the whole package's size the answer announced; -1 unknown
        bool accepted = false;    // the answer's status was checked and accepted
        bool truncate = false;    // the next write starts the file anew (a 200 answer)
        bool wrote = false;       // some bytes of this reply reached the file
        qint64 sizeBound = 0;     // the most the package file may hold (largestKeepablePackage)
        // The package file, open (unbuffered) from the first write until the transfer
        // ends, so that each block costs one write and the file always holds exactly what
        // was counted.
        std::shared_ptr<QFile> file;
    };

    // The reservation of DownloadAction and ResumeDownload: -1 when refused.
    int reserve(const ActItemData& item);
    void startTransfer(int requestId, ActItemData item, bool resume);
    // Checks the answer's status against the transfer; false when it must be refused.
    static bool acceptAnswer(QNetworkReply* reply, Transfer& transfer);
    // A resume answered 416 for a file that already holds the whole package.
    static bool isWholeAlready(const QNetworkReply* reply, const Transfer& transfer);
    // Appends what the reply has ready to the package file; false when the transfer must end.
    bool storeArrived(QNetworkReply* reply, int actionId, qlonglong bytesReceived, qlonglong bytesTotal);
    // The whole package is in: verify, unpack, count and report.
    void complete(int actionId, const Transfer& transfer, ActItemData item);
    // The download ended without a package to keep: its file and folder go, and it is
    // reported refused.
    void fail(int actionId, const Transfer& transfer, ActItemData item, const QString& why);
    // Removes the transfer's entries when they still belong to reply.
    void dropTransfer(int actionId, QNetworkReply* reply);
    QString packageFile(const ActItemData& item) const;

    QNetworkAccessManager* m_pNetworkManager = nullptr;
    QThread m_workThread;
    QAtomicInt m_nRequestId;
    QString m_strActionFolder;
    int m_nIdleTimeoutMs = 0;
    QMap<int, ActItemData> m_mapItems;          // running downloads by actionId
    // Running replies by actionId; a null reply marks a download asked for whose request
    // has not gone out yet (reserved on the caller's thread, so that a second request for
    // the same action is refused at once).
    QMap<int, QNetworkReply*> m_mapReplies;
    // Guards m_mapReplies, which the caller's thread reads. A standard mutex, so that the
    // thread checkers see the ordering it gives.
    std::mutex m_mutexReplies;
    QMap<int, Transfer> m_mapTransfers;         // worker thread only, by actionId
    // Set by the worker thread when it has ended its transfers: whoever stops the
    // downloader reads it before it touches the worker's members again.
    std::atomic<bool> m_bShutDown{false};
    // Guards the reply slots while a shutdown ends the worker.
    WorkerShutdown m_shutdown;
};
