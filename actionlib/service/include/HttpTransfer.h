#pragma once
// HttpTransfer: the asynchronous transport of the web-service client. Every request is
// numbered by one counter (first id 0), handed to a worker thread of the transport's own
// through a queued signal, posted there, and its reply is collected, dispatched by its
// request type and turned into result signals (emitted on the worker thread; the hub
// CActUpdateMangr relays them to the GUI thread).
//
// Request attributes (read back from the reply's request):
//   User+1 request id, User+2 request type, User+3 action id, User+4 recommend id,
//   User+5 scheme id, User+6 promotion image type, User+7 target folder.
//
// Files are split along the jobs: HttpTransfer.cpp (thread, ids, issuing),
// HttpTransferPosting.cpp (posting slots and image requests), HttpTransferPictures.cpp
// (the pictures' turns, one fetch for all who ask), HttpTransferReplies.cpp
// (reply collection, dispatch, completion and errors), HttpTransferActionRecords.cpp
// (action lists, favourites, details), HttpTransferResults.cpp (result codes, comments,
// stored images), HttpTransferUpload.cpp (multipart uploads), HttpTransferRecommend.cpp
// (banners), HttpTransferPromote.cpp (promotion schemes and rankings) and
// HttpTransferHandOver.cpp (records handed to the GUI thread).
//
// Banners and schemes are built on the worker thread and handed to the pages by pointer:
// sigAddRecommendAction, sigOnAddPromoteItem and sigOnUpdatePromoteData are emitted on the
// thread that made the transport (the GUI thread). From then on the worker never touches
// the records: later image paths and ranking rows are built on the worker and applied on
// that thread, and only to records still alive. The transport is deleted on that thread.

#include "ActionLibTypes.h"
#include "ActItemData.h"
#include "PromotionRecords.h"
#include "RecommendActItemData.h"
#include "RecordLifetime.h"
#include "VEXActionLibGlobal.h"
#include "WorkerShutdown.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;
class RecordHandOver;

// Request attribute numbers.
enum emHttpAttribute {
    eAttrRequestId = QNetworkRequest::User + 1,
    eAttrRequestType = QNetworkRequest::User + 2,
    eAttrActionId = QNetworkRequest::User + 3,
    eAttrRecommendId = QNetworkRequest::User + 4,
    eAttrSchemeId = QNetworkRequest::User + 5,
    eAttrImageType = QNetworkRequest::User + 6,
    eAttrTargetFolder = QNetworkRequest::User + 7,
};

class VEXACTIONLIB_EXPORT HttpTransfer : public QObject
{
    Q_OBJECT
public:
    HttpTransfer();
    ~HttpTransfer() override;

    // ---- issuing (any thread; a request issued on the worker thread runs at once) ----
    int postQueryActList(const QString& url, const QString& data, int previousId);
    int postQueryRecommendList(const QString& url, const QString& data, int previousId);
    int postQueryBusinessPromoteData(const QString& url, const QString& data, int previousId);
    int postQueryRankActionData(const QString& url, const QString& data, int previousId, int schemeId);
    int postQueryActionComment(const QString& url, const QString& data, int previousId);
    int postAddActionComment(const QString& url, const QString& data, int previousId);
    int postDownloadImage(const QString& imageUrl, const QString& targetFolder, int previousId);
    int postQueryFavorites(const QString& url, const QString& data, int previousId);
    int postQueryCreateActions(const QString& url, const QString& data, int previousId);
    int postUploadData(const QString& requestType, const QString& url, const MapStringDataType& fields,
                       qlonglong actionId, int userId, int previousId);
    int postCollectAction(const QString& url, const QString& data, int actionId);
    int postCancelCollect(const QString& url, const QString& data, int actionId);
    int postQueryIsCollected(const QString& url, const QString& data, int actionId);
    int postAddDownLoadCount(const QString& url, const QString& data, int actionId);
    int postDeleteCreateActions(const QString& url, const QString& data, int actionId);
    int postPraiseAction(const QString& url, const QString& data);
    void downloadReplierIcon(const QString& iconUrl);

    // The next id of the counter, with no request.
    int createUnusedRequestID();
    // Quits the worker thread and waits for it; a later request starts it again.
    void stopThread();
    // Ends every open reply and the network manager on the worker thread, stops the thread,
    // and forgets the banners and schemes handed out (those never handed out are deleted):
    // after it no reply handler runs and no record is touched, so the pages may delete
    // theirs. A later request starts the thread again.
    // False when Qt still holds the worker after a bounded wait (WorkerShutdown): no reply
    // handler runs all the same, and the worker ends the rest when it comes back; the
    // transport must then not be deleted, its owner leaves it to the end of the process.
    bool shutdown();

    // Fills item from one action object of a reply (absent keys leave fields as they are).
    static void getActItemData(const QJsonObject& object, ActItemData& item);

    // Settings: the most bytes a JSON reply and a picture may hold; a reply is read as it
    // arrives, and one that passes its limit is aborted and fails as a network error does.
    // Read when the transport is made (stored value, else the deployment default, else the
    // default here), as are the idle time-out "Replies/idleTimeoutMs" after which a request
    // that receives nothing fails alike, and the request time-out "Replies/requestTimeoutMs"
    // after which a JSON or picture request that has not ended fails alike (uploads have
    // none). Every request asks for the identity coding; an answer that comes encoded all
    // the same is refused like one past its limit.
    static const char* const JSON_REPLY_LIMIT_KEY;    // "Replies/jsonMaxBytes"
    static const char* const PICTURE_REPLY_LIMIT_KEY; // "Replies/pictureMaxBytes"
    static constexpr qint64 kDefaultJsonReplyLimit = 4 * 1024 * 1024;
    static constexpr qint64 kDefaultPictureReplyLimit = 32 * 1024 * 1024;
    // Records read from a reply whose request named no page size (the favourites, say).
    static constexpr int kRecordsWithoutPageSize = 1000;

signals:
    // Work handed to the worker thread.
    void SigInit();
    void SigAbortReply(int nRequestID);
    void SigPostQueryActList(int nNewRequestID, QString serverURL, QString data);
    void SigPostQueryRecommendList(int nNewRequestID, QString strServerURL, QString data);
    void sigPostQueryBusinessPromoteData(int nNewRequestID, QString strServerURL, QString data);
    void sigPostQueryRankActionData(int nNewRequestID, int nSchemeID, QString strServerURL, QString strInParam);
    void sigPostQueryActionComment(int nNewRequestID, QString strServerURL, QString strParam);
    void sigPostAddActionComment(int nNewRequestId, QString strServerUrl, QString strParam);
    void sigPostDownloadImage(int nNewRequestId, QString strImageUrl, QString strDownloadPath);
    void SigPostQueryFavorites(int nNewRequestID, QString serverURL, QString data);
    void SigPostQueryCreateActions(int nNewRequestID, QString serverURL, QString data);
    void SigPostUploadData(QString sRequestType, int nNewRequestID, QString sServerURL,
                           MapStringDataType mapData, qlonglong nActionID, int nUserID);
    void SigPostCollectAction(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void SigPostCancelCollect(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void SigPostQueryIsCollected(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void SigPostAddDownLoadCount(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void SigPostDeleteCreateActions(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void sigOnPraiseAction(int nNewRequestID, QString strServerURL, QString strData);
    void sigOnDownloadReplierIcon(QString strUrl);

    // Results (worker thread).
    void SigItemDate(int requestID, ActItemData itemData, int nTotalPage);
    void SigItemUpdate();
    void SigTotalPage(int requestID, int nTotalPage);
    void sigRecordCount(int requestID, int nTotalRecordCount);
    void SigTotalFavorites(int requestID, int nTotals);
    // A list, my-uploads or favourites query got no usable answer: no connection, an HTTP
    // error, no answer within the idle time-out or a reply that cannot be read. Not sent
    // for a query that a later one superseded.
    void SigQueryFailed(int requestID);
    void SigTotalMyUploads(int requestID, int nTotals);
    void SigIsCollectResult(int requestID, int nActionID, int nRet);
    void SigCancelMyUpload(int requestID, int nActionID, int nRet);
    void SigIsAddDownLoadResult(int requestID, int nActionID, int nRet);
    void SigUploadProgress(const QString& sRequestType, int nRequestID, qlonglong nActionID,
                           qlonglong bytesUploaded, qlonglong bytesTotal);
    void sigAddRecommendAction(RecommendActItemData* pRecommendItem);
    void sigOnAddPromoteItem(BusinessPromoteData* pPromoteItem);
    void sigOnUpdatePromoteData(BusinessPromoteData* pPromoteItem);
    void sigUploadActionResponse(const QString& sRequestType, int nRequestID, qlonglong nActionID,
                                 const QByteArray& bytesData);
    void sigOnHttpRequestFinished(int nRequestId, const QByteArray& baResponse);
    void sigOnReceivedActionComment(const QByteArray& data);
    void sigOndownLoadImageDone(int nRequestId);
    void sigOnDownloadCommentReplierIconDone();
    void sigPraiseActionResult(int nRequestId, int nRet);

protected slots:
    void OnInit();
    void OnAbortReply(int nRequestID);
    void OnPostQueryActList(int nNewRequestID, QString serverURL, QString data);
    void onPostQueryRecommendList(int nNewRequestID, QString strServerURL, QString data);
    void slotOnPostQueryBusinessPromoteData(int nNewRequestID, QString strServerURL, QString data);
    void slotOnPostQueryRankActionData(int nNewRequestID, int nSchemeID, QString strServerURL, QString strInParam);
    void slotOnPostQueryActionComment(int nNewRequestID, QString strServerURL, QString strParam);
    void slotOnPostAddActionComment(int nNewRequestId, QString strServerUrl, QString strParam);
    void slotOnPostDownloadImage(int nNewRequestId, QString strImageUrl, QString strDownloadPath);
    void OnPostQueryFavorites(int nNewRequestID, QString serverURL, QString data);
    void OnPostQueryCreateActions(int nNewRequestID, QString serverURL, QString data);
    void OnPostUploadData(QString sRequestType, int nNewRequestID, QString sServerURL,
                          MapStringDataType mapData, qlonglong nActionID, int nUserID);
    void OnPostCollectAction(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void OnPostCancelCollect(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void OnPostQueryIsCollected(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void OnPostAddDownloadCount(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void OnPostDeleteCreateActions(int nNewRequestID, QString serverURL, QString data, int nActionID);
    void slotOnPraiseAction(int nNewRequestID, QString strServerURL, QString strData);
    void slotOnDownloadReplierIcon(QString strReplierIconUrl);

    // Reply side.
    void OnFinished();
    void OnError(QNetworkReply::NetworkError code);
    void OnDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    // Takes the bytes a reply has ready into its own entry of m_mapReplyBytes, refusing
    // it as soon as it announces or holds more than its limit, or comes encoded.
    void readyRead();
    void OnUploadProgress(qlonglong bytesSent, qlonglong bytesTotal);
    void OnShutdown();

protected:
    // Draws the next id under the mutex (callable on any thread).
    int nextRequestId();
    // Starts the worker thread when it is not running; aborts the open reply of previousId.
    void prepareIssue(int previousId, bool abortsPrevious);

    // One JSON POST of the posting slots; keepReply puts it in m_mapReplies.
    QNetworkReply* postJson(int requestId, const QString& url, const QString& data, const QString& requestType,
                            const QMap<int, QVariant>& extraAttributes, bool keepReply, bool collectBytes);
    // GETs an http(s) image into folder unless its file exists there. A picture already on
    // its way to that file (or waiting for its turn) is not asked for again: this asker
    // gets the same answer. While kPicturesAtOnce pictures, or kPicturesPerHost from its
    // host, are on their way, it waits its turn.
    void requestNetworkImage(const QString& url, const QString& folder, const QMap<int, QVariant>& attributes);
    void connectDownloadReply(QNetworkReply* reply);
    void connectUploadReply(QNetworkReply* reply);
    // Gathers the reply's bytes for it alone as they arrive (readyRead); with reportsThem,
    // OnFinished reports them (uploads, added comments) instead of their being dispatched.
    void collectReplyBytes(QNetworkReply* reply, bool reportsThem);
    // The bytes gathered for the reply and what it still holds; none when that is more
    // than its bounds allow (the reply is then refused).
    QByteArray takeReplyBytes(QNetworkReply* reply);
    void resetResp();

    // The request type a reply carries, up to its first NUL.
    static QString requestTypeOf(const QNetworkReply* reply);
    static QString requestTypeOf(const QNetworkRequest& request);
    // Dispatch of a complete reply by its type (worker thread), a picture's to every asker;
    // false when it is no answer (an HTTP status other than 2xx), which then fails.
    bool dispatchReply(QNetworkReply* reply, const QByteArray& bytes);
    // The answer's bytes to the handler of the request's type, by its attributes.
    void dispatchAnswer(const QNetworkRequest& request, const QByteArray& bytes);
    // The byte limit of a reply: a picture's or a JSON reply's.
    qint64 replyLimit(const QNetworkReply* reply) const;
    // Aborts a reply that passed its limit; it then fails through OnError and OnFinished.
    void refuseReply(QNetworkReply* reply, const QString& why);
    // Refuses the reply when it came encoded or announces or holds (`held` bytes) more than
    // its limit; false when it was refused.
    bool keepsWithinBounds(QNetworkReply* reply, qint64 held);
    // A preview picture that did not arrive: the page shows the action again without it.
    void reportPreviewFailed(int nRequestID, int nActionID);

    // Action records (lists, favourites, details).
    void HandleActionListData(int nRequestID);
    void HandleFavoritesData(int nRequestID);
    void HandleActionDetail(int nRequestID, int nActionID);
    void downLoadPreviewImage(int nRequestID, ActItemData& itemData);
    void HandlePrevewImageData(int, int nActionID);
    void HandleMyUploadsData(int nRequestID);
    void HandleCreateActionsData(int nRequestID);
    void reportListAction(int nRequestID, ActItemData item, int totalPage);
    // How many records a reply to the request is read for: the page size it asked for, or
    // a bound of its own when it named none.
    int askedRecords(int nRequestID) const;
    // Logs, once per reply, the records past what was asked.
    static void logIgnoredRecords(const char* handler, int ignored, int asked);
    // The records of `available` that are read; the rest are logged as ignored.
    int recordsToRead(const char* handler, int nRequestID, int available);
    void requestActionDetail(int nRequestID, int actionId);

    // Recommendations, promotions and rankings.
    void handleRecommendListData(int nRequestID);
    void recoverRecommendActionDataFromJsonString(const QJsonObject& reply, int);
    void downloadRecommendSubjectImage(int nRecommendID);
    void saveLocalRecommendImage(int nRecommendID, const QByteArray& bytes);
    void handleBusinessPromoteData(int nRequestID);
    // Points the scheme at the picture's local file and fetches it unless it is there;
    // true when the file was on disk already.
    bool downloadBusinessPromoteImage(int nSchemeID, const QString& url, Constants::emActivityImageType type);
    void saveLocalPromoteImage(int nSchemeID, const QByteArray& bytes, Constants::emActivityImageType type);
    void handleRankActionData(int nRequestID, int nSchemeID);
    void downloadUserImage(int nSchemeID, ActItemData& itemData);
    void saveLocalUserImage(int nSchemeID, const QString& url, const QByteArray& bytes);
    // Only for banners not yet handed out: the action records belong to the banner.
    ActItemData* findActionItem(int nRecommendID, int nActionID);

    // What the worker knows of a banner or scheme it built.
    struct HeldRecord
    {
        RecordLifetime::Watch alive;
        bool handedOut = false;  // announced: from then on only the GUI thread touches it
        QString image;           // a banner's image, a scheme's cover image
        QString detailedImage;   // a scheme's detailed image
    };
    // Keeps a new banner or scheme under its id; a replaced record that was never handed
    // out is deleted (it belongs to nobody else).
    void holdBanner(RecommendActItemData* banner);
    void holdScheme(BusinessPromoteData* scheme);
    // Runs a change now while the worker still owns the record; an announcement, and any
    // change after it, runs on the owner thread if the record is still alive then. The
    // first announcement hands the record out; releaseUnannounced deletes it should that
    // announcement never run (the transport stopped first).
    void withRecord(HeldRecord& held, const std::function<void()>& action, bool announces,
                    const std::function<void()>& releaseUnannounced = {});
    void announceBanner(int nRecommendID);
    void announceScheme(int nSchemeID);
    // Deletes the records never handed out and forgets all (worker thread, or stopped).
    void releaseHeldRecords();
    // The scheme held under the id, unless the pages have deleted it since (then the id is
    // free for a new scheme); null when none.
    BusinessPromoteData* liveScheme(int nSchemeID) const;

    // Result replies, comments and stored images.
    void HandleCollectActionData(int nRequestID, int nActionID);
    void HandleCancelCollectData(int nRequestID, int nActionID);
    void HandleIsCollectData(int nRequestID, int nActionID);
    void HandleAddDownLoad(int nRequestID, int nActionID);
    void HandleCancelMyUploadData(int nRequestID, int nActionID);
    void HandleDeleteCreateActionsData(int nRequestID, int nActionID);
    void handlePraiseActionResult(int nRequestID);
    void handleActionCommentData(int nRequestID);
    void saveImageFile(int nRequestID, const QString& targetPath);
    void saveLocalCommentReplierIcon(int nRequestID, const QString& iconUrl);

    // The preview-picture and detailed-picture folders (worker thread).
    const QString& previewFolder();
    const QString& detailedFolder();

    // A request that ended without an answer its handler could take (no connection, an
    // HTTP error, no bytes): result requests answer -1, list queries report the failure.
    void answerUnansweredRequest(const QString& requestType, int nRequestID, int nActionID);

    // Takes the reply bytes of a handler's request out of m_mapResponseData (false: none).
    bool takeResponse(int nRequestID, QByteArray& bytes);

protected:
    QNetworkAccessManager* m_pNetworkManager = nullptr;
    QThread m_workThread;
    // Released by the worker thread as it finishes, acquired by stopThread() after the wait
    // and before a request starts the thread again: Qt's own hand-over is invisible to
    // ThreadSanitizer, this one is not.
    std::atomic<int> m_workerFinished{0};
    // Guards the reply slots while a shutdown ends the worker.
    WorkerShutdown m_shutdown;
    QMutex m_mutexRequestId;
    QAtomicInt m_nRequestId;
    QMap<int, QByteArray> m_mapRequestData;
    QMap<int, QByteArray> m_mapResponseData;
    QMap<int, ActItemData> m_mapActItems;
    QMap<int, RecommendActItemData*> m_mapRecommendItems;
    QMap<int, BusinessPromoteData*> m_mapPromoteItems;
    QMap<int, QByteArray> m_mapPreviewImageData;
    QMap<int, QByteArray> m_mapDetailData;
    QMap<int, int> m_mapTotalPages;
    QMap<int, QNetworkReply*> m_mapReplies;
    // Bytes that readyRead collected, per reply, so that overlapping requests never mix
    // their answers.
    QHash<QNetworkReply*, QByteArray> m_mapReplyBytes;
    QMap<int, HeldRecord> m_mapRecommendStates; // by recommend id, beside m_mapRecommendItems
    QMap<int, HeldRecord> m_mapPromoteStates;   // by scheme id, beside m_mapPromoteItems
    // Lives on the thread that made the transport; runs the changes of handed-out records.
    RecordHandOver* m_pHandOver = nullptr;
    QString m_strPreviewFolder;
    QString m_strDetailedFolder;
    qint64 m_nJsonReplyLimit = kDefaultJsonReplyLimit;
    qint64 m_nPictureReplyLimit = kDefaultPictureReplyLimit;
    int m_nIdleTimeoutMs = 0;
    int m_nRequestTimeoutMs = 0;
    // Set on a reply that a later request superseded (OnAbortReply): its end is no failure.
    static constexpr const char* kSupersededProperty = "nelvoSuperseded";

    // Qt sets aside room for the whole of a picture that announces its length (up to the
    // picture limit) as soon as its headers are in (ReplyBounds::readWhole), and keeps it
    // until the reply is deleted. So that a list of pictures served from as many hosts or
    // ports cannot set aside the limit times their number, only kPicturesAtOnce picture
    // replies live at once. So that a slow host cannot hold every turn, nor every
    // connection Qt opens to a host that serves the lists too (six), each host has at most
    // kPicturesPerHost of them. The other pictures wait their turn in the order they were
    // asked for, costing nothing (worker thread).
    static constexpr int kPicturesAtOnce = 12;
    static constexpr int kPicturesPerHost = 4;
    struct WaitingPicture
    {
        QString url;
        QString target; // the file it is fetched into
        QMap<int, QVariant> attributes;
        QString host; // what Qt opens its connections to
    };
    // Takes a turn for the picture and GETs it.
    void startPicture(const WaitingPicture& picture);
    // A picture reply is gone, and with it the room Qt set aside for it: the next pictures
    // waiting whose host has a turn free take it.
    void endPictureTurn(const QString& host);
    // The picture's other askers get its answer as if each had fetched it.
    void answerPictureAskers(QNetworkReply* reply, const QByteArray& bytes);
    // The picture's other askers, once its reply ended without an answer for them: a
    // preview is reported without its picture, as its own failed fetch would be.
    void failPictureAskers(QNetworkReply* reply);
    QList<WaitingPicture> m_waitingPictures;
    int m_nPicturesOpen = 0;
    QHash<QString, int> m_picturesOpenByHost;
    // By target file, the pictures on their way or waiting, each with the askers that came
    // after the first (fetched once, answered to all).
    QHash<QString, QList<WaitingPicture>> m_pictureAskers;
};
