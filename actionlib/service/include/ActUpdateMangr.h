#pragma once
// CActUpdateMangr: the single client of the maker's web service. Exactly one exists,
// published through g_actupdatemgr: the program's main creates it before the main window
// and deletes it after the event loop. Its request operations return a request id at once;
// results arrive later as its signals, on the GUI thread (the workers' signals are relayed).
// A caller keeps the id of its last request to recognise its own results, and passes it
// as the previous id of its next request of the same kind (which aborts the older one).
//
// The operations are split over files by job: CActUpdateMangr.cpp (construction, relays,
// user id), CActUpdateMangrQueries.cpp (lists, recommendations, comments, favourites,
// images), CActUpdateMangrActions.cpp (favour, download count, delete, praise),
// CActUpdateMangrRecords.cpp (local download records and the start-up clean-up), and the
// files of the uploads, package downloads and blocking queries.

#include "ActionLibTypes.h"
#include "ActItemData.h"
#include "PromotionRecords.h"
#include "QtHttpOperSync.h"
#include "RecommendActItemData.h"
#include "VEXActionLibGlobal.h"
#include "wqObserver.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <vector>

class CMarkup;
class HttpDownload;
class HttpTransfer;
class INotify;

class VEXACTIONLIB_EXPORT CActUpdateMangr : public QObject, public wqLib::wqObserverSubjectBase
{
    Q_OBJECT
public:
    CActUpdateMangr();
    ~CActUpdateMangr() override;

    // Stops the transport's reply handlers: open replies are ended, no further result
    // arrives, and no banner or scheme handed out is touched again. The shell calls it
    // before it deletes the pages that own those records. A later request starts the
    // transport again. False when Qt still holds the worker after the bounded wait: the
    // handlers are stopped all the same, but its thread ends only when Qt lets it go, and
    // only a request after that starts the transport again (a call then returns true).
    bool stopReplyHandlers();

    // ---- user id (-1: nobody logged in) ----
    void SetUserID(int userId);
    int GetUserID() const;

    // ---- queries: each returns the new request id ----
    int QueryActList(int group, int actionSonType, int page, int pageSize, int previousId, int countryCode);
    int QueryCreateActions(int previousId, int actionSonType, int page, int pageSize);
    int QueryActListProc(const SQUERYACTLISTPARA& para);
    int QueryRecommendList(int recommendType, int countryCode, int previousId, const QString& language);
    int queryBusinessPromoteData(int previousId);
    int queryRankActionData(int previousId, int schemeId);
    int queryActionComment(int actionId, int page, int previousId);
    // The comments one page of queryActionComment asks for: the service pages them by ten.
    static constexpr int kCommentsPerPage = 10;
    int addActionComment(int actionId, int userId, int replyCommentId, const QString& text,
                         Constants::emCommentType type, int previousId);
    int QueryFavorites(int previousId);
    // -1 when there is no transport.
    int queryDownloadImage(const QString& imageUrl, QString targetFolder, int previousId);
    void downloadReplierIcon(const QString& iconUrl);

    // ---- one action's state: the action id travels with the request; nothing is aborted ----
    int FavourAction(int userId, int actionId);
    int UnfavourAction(int userId, int actionId);
    int QueryActFavour(int userId, int actionId);
    // Called on the package downloader's thread: keeps no shared state.
    int AddDownLoadCount(int actionId);
    int DeleteCreateActions(int actionId);
    int pariseAction(int userId, int actionId);

    // ---- uploads ----
    int saveFileActInfoToServer(const QString& zipPath, const ActItemData& item, int userId, int previousId);
    int UploadActionFile(const QString& zipPath, qlonglong actionId, int userId, int previousId);
    int UploadActionInfo(const ActItemData& item, const QString& coverUrl, const QString& descriptionUrl,
                         qlonglong actionId, int userId, int previousId);
    int UploadActionImage(emUploadFileType type, const QString& imagePath, qlonglong actionId, int userId,
                          int previousId);
    // The cloud upload's id, or -1 when no public address could be made (videoUrl empty).
    int UploadActionDescVideo(const QString& videoPath, qlonglong actionId, int userId, int, QString& videoUrl,
                              INotify* receiver);
    static bool zipFiles(const std::vector<QString>& files, const QString& zipPath);

    // ---- blocking queries (wait on a local event loop) ----
    bool ActUserLogin(const QString& userName, const QString& password, int& userId);
    bool ActUserReg(const QString& userName, const QString& password, int type);
    bool QueryActParise(int actionId, int& praiseCount);
    // Why the last ActUserLogin or ActUserReg gave false: true when the service answered
    // with its verdict (a refusal); false when no usable answer came - no connection, no
    // answer in time, an error status, an answer too large, encoded, not JSON or without a
    // verdict, or a cancelled wait.
    bool LastAccountQueryRefused() const { return m_bAccountRefused; }
    // Ends the wait of the blocking query that runs now (the user gave up): it returns
    // false at once. Without one, nothing happens.
    void CancelBlockingQuery();

    // ---- package downloads ----
    // -1 when refused (the package exists or a record names the action), or when it cannot
    // start (LastDownloadActFailure says why).
    int DownloadAct(const ActItemData& item);
    // Why the last DownloadAct could not start: the reason its downloading record could not
    // be written (the system's, such as "No space left on device"). Empty when it started,
    // or was refused because the action is downloaded or under way, or has no package address.
    QString LastDownloadActFailure() const { return m_sDownloadActFailure; }
    void PauseDownload(int actionId);
    int ResumeDownload(const ActItemData& item);

    // ---- local download records ("downloadinginfo.xml", "downloadedinfo.xml") ----
    // The records of unfinished downloads in ascending actionId; false when unread.
    static bool GetDownloadingActList(std::vector<ActItemData>& list);
    // The records of finished downloads by actionId; false when unread.
    static bool GetDownloadedActList(QMap<int, ActItemData>& map);
    static bool RemoveDownloadingActInfo(const QString& guid);
    static bool RemoveDownloadedActInfo(const QString& guid);
    // Rewrites every attribute but the GUID of the downloading record with item's guid.
    static bool UpdateDownloadingActInfo(const ActItemData& item);
    static bool AddDownloadingActInfo(const ActItemData& item);
    static bool AddDownloadedActInfo(const ActItemData& item);
    static bool getActList(const QString& path, QMap<int, ActItemData>& map);
    // Appends item's record; a record of the same action already in the file gives way to
    // it. On failure error (when given) receives the reason.
    static bool AddActInfo(const QString& path, const ActItemData& item, QString* error = nullptr);
    static bool RemoveActInfo(const QString& path, const QString& guid);
    static void getXMLData(const CMarkup& doc, ActItemData& item);
    static void setXMLData(CMarkup& doc, const ActItemData& item);

    // ---- the blocking download path (nothing in the program calls it) ----
    void DownloadProc(void* param);
    bool DownloadFile(const QString& url, const QString& savePath, HttpProgressCallback callback, void* param);
    static void OnActDownloadNotify(void* param, const QString& url, long long total, long long received);

signals:
    void SigItemDate(int requestID, ActItemData itemData, int nTotalPage);
    void SigItemUpdate();
    void sigAddRecommendAction(RecommendActItemData* pRecommendItem);
    void sigOnAddPromoteItem(BusinessPromoteData* pPromoteItem);
    void sigOnUpdatePromoteData(BusinessPromoteData* pPromoteItem);
    void sigOnDownloadCommentReplierIconDone();
    void sigOnReceivedActionComment(const QByteArray& data);
    void SigTotalPage(int requestID, int nTotalPage);
    void sigRecordCount(int requestID, int nTotalRecordCount);
    void SigTotalFavorites(int requestID, int nTotals);
    void SigQueryFailed(int requestID);
    void SigTotalMyUploads(int requestID, int nTotals);
    void SigIsCollectResult(int requestID, int nActionID, int nRet);
    void SigCancelMyUpload(int requestID, int nActionID, int nRet);
    void SigStartDownload(int requestID, ActItemData itemData, qlonglong bytesReceived, qlonglong bytesTotal);
    void SigDownloadProgress(int requestID, int nActionID, qlonglong bytesReceived, qlonglong bytesTotal);
    void SigHasPausedDownload(int nActionID);
    void SigIsAddDownLoadResult(int requestID, int nActionID, int nRet);
    void SigUploadProgress(const QString& sRequestType, int nRequestID, qlonglong nActionID,
                           qlonglong bytesUploaded, qlonglong bytesTotal);
    void sigUploadActionResponse(const QString& sRequestType, int nRequestID, qlonglong nActionID,
                                 const QByteArray& bytesData);
    void sigOnDownloadFinish(int nActionID);
    // A download that ended without a package to keep (refused, cut off, or not writable):
    // its downloading record is gone, and so are the package file and its folder.
    void sigOnDownloadRefused(int nActionID);
    void sigOnHttpRequestFinished(int nRequestId, const QByteArray& baResponse);
    void sigOndownLoadImageDone(int nRequestId);

protected slots:
    void OnFinishedDownload(int requestID, ActItemData itemData);
    void OnRefusedDownload(int requestID, ActItemData itemData);

protected:
    // Start-up clean-up: package folders no record names, finished records whose package
    // is gone, and downloading records of actions that are downloaded.
    static void removeRedundantActionFiles();
    static void removeRedundantActionInfos();

    QtHttpOperSync* m_pHttpOperSync = nullptr;
    HttpTransfer* m_pHttpTransfer = nullptr;
    HttpDownload* m_pHttpDownload = nullptr;
    int m_nUserID = -1;
    int m_nVideoUploadID = -1;
    bool m_bAccountRefused = false;
    QString m_sDownloadActFailure;
};

// The one client of the process; null before main creates it and after main deletes it.
VEXACTIONLIB_EXPORT extern CActUpdateMangr* g_actupdatemgr;

// Observer message ids of the action library, drawn from Qt's event-type registry when
// the library loads.
VEXACTIONLIB_EXPORT extern int NOTIFY_MSG_ACTLIB_QUERYLIST_SEND;
VEXACTIONLIB_EXPORT extern int NOTIFY_MSG_ACTLIB_QUERYLIST_RECV;
VEXACTIONLIB_EXPORT extern int NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS;
VEXACTIONLIB_EXPORT extern int NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT;
VEXACTIONLIB_EXPORT extern int NOTIFY_MSG_ACTLIB_DOWNLOAD_READY;
VEXACTIONLIB_EXPORT extern int NOTIFY_MSG_ACTLIB_SYNCACTION_PROCESS;
