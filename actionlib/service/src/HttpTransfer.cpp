// HttpTransfer: construction, the worker thread, request ids and the issuing operations.
#include "HttpTransfer.h"

#include "NelvotronLog.h"
#include "RecordHandOver.h"
#include "ReplyBounds.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>

const char* const HttpTransfer::JSON_REPLY_LIMIT_KEY = "Replies/jsonMaxBytes";
const char* const HttpTransfer::PICTURE_REPLY_LIMIT_KEY = "Replies/pictureMaxBytes";

HttpTransfer::HttpTransfer()
    : QObject(nullptr), m_nRequestId(-1),
      m_nJsonReplyLimit(ReplyBounds::positiveSetting(JSON_REPLY_LIMIT_KEY, kDefaultJsonReplyLimit)),
      m_nPictureReplyLimit(ReplyBounds::positiveSetting(PICTURE_REPLY_LIMIT_KEY, kDefaultPictureReplyLimit)),
      m_nIdleTimeoutMs(ReplyBounds::idleTimeoutMs()), m_nRequestTimeoutMs(ReplyBounds::requestTimeoutMs())
{
    registerActItemDataMetaType();
    qRegisterMetaType<MapStringDataType>("MapStringDataType");

    connect(this, &HttpTransfer::SigInit, this, &HttpTransfer::OnInit);
    // Queued ahead of the request signal, so an abort always runs before the new post.
    connect(this, &HttpTransfer::SigAbortReply, this, &HttpTransfer::OnAbortReply);
    connect(this, &HttpTransfer::SigPostQueryActList, this, &HttpTransfer::OnPostQueryActList);
    connect(this, &HttpTransfer::SigPostQueryRecommendList, this, &HttpTransfer::onPostQueryRecommendList);
    connect(this, &HttpTransfer::sigPostQueryBusinessPromoteData, this, &HttpTransfer::slotOnPostQueryBusinessPromoteData);
    connect(this, &HttpTransfer::sigPostQueryRankActionData, this, &HttpTransfer::slotOnPostQueryRankActionData);
    connect(this, &HttpTransfer::sigPostQueryActionComment, this, &HttpTransfer::slotOnPostQueryActionComment);
    connect(this, &HttpTransfer::sigPostAddActionComment, this, &HttpTransfer::slotOnPostAddActionComment);
    connect(this, &HttpTransfer::sigPostDownloadImage, this, &HttpTransfer::slotOnPostDownloadImage);
    connect(this, &HttpTransfer::SigPostQueryFavorites, this, &HttpTransfer::OnPostQueryFavorites);
    connect(this, &HttpTransfer::SigPostQueryCreateActions, this, &HttpTransfer::OnPostQueryCreateActions);
    connect(this, &HttpTransfer::SigPostUploadData, this, &HttpTransfer::OnPostUploadData);
    connect(this, &HttpTransfer::SigPostCollectAction, this, &HttpTransfer::OnPostCollectAction);
    connect(this, &HttpTransfer::SigPostCancelCollect, this, &HttpTransfer::OnPostCancelCollect);
    connect(this, &HttpTransfer::SigPostQueryIsCollected, this, &HttpTransfer::OnPostQueryIsCollected);
    connect(this, &HttpTransfer::SigPostAddDownLoadCount, this, &HttpTransfer::OnPostAddDownloadCount);
    connect(this, &HttpTransfer::SigPostDeleteCreateActions, this, &HttpTransfer::OnPostDeleteCreateActions);
    connect(this, &HttpTransfer::sigOnPraiseAction, this, &HttpTransfer::slotOnPraiseAction);
    connect(this, &HttpTransfer::sigOnDownloadReplierIcon, this, &HttpTransfer::slotOnDownloadReplierIcon);

    m_pNetworkManager = nullptr;
    // Stays on this thread (no parent), where the pages use the records handed out.
    m_pHandOver = new RecordHandOver();
    // Runs on the worker thread, as its last act (see stopThread).
    connect(
        &m_workThread, &QThread::finished, this,
        [this] { m_workerFinished.fetch_add(1, std::memory_order_release); }, Qt::DirectConnection);
    moveToThread(&m_workThread);
    m_workThread.start(QThread::InheritPriority);
    emit SigInit();
}

HttpTransfer::~HttpTransfer()
{
    // The owner shuts the transport down first; a running thread here would be fatal.
    // Without it, the worker still ends its network objects and records itself, and a
    // worker that Qt holds is waited for as long as it takes.
    if ((m_workThread.isRunning() || m_pNetworkManager) && !shutdown())
        stopThread();
    delete m_pNetworkManager; // only left when the worker never ran its init
    m_pNetworkManager = nullptr;
    // Drops the changes still queued for handed-out records with it.
    delete m_pHandOver;
    m_pHandOver = nullptr;
}

void HttpTransfer::OnInit()
{
    if (!m_pNetworkManager)
        m_pNetworkManager = new QNetworkAccessManager();
}

int HttpTransfer::nextRequestId()
{
    QMutexLocker lock(&m_mutexRequestId);
    return m_nRequestId.fetchAndAddOrdered(1) + 1;
}

int HttpTransfer::createUnusedRequestID()
{
    return nextRequestId();
}

void HttpTransfer::prepareIssue(int previousId, bool abortsPrevious)
{
    if (!m_workThread.isRunning()) {
        // What the last worker thread wrote (its shutdown, perhaps after a stop gave up on
        // it) comes before what the new one reads.
        m_workerFinished.load(std::memory_order_acquire);
        m_shutdown.restart();
        m_workThread.start(QThread::InheritPriority);
    }
    if (abortsPrevious && previousId != -1)
        emit SigAbortReply(previousId);
}

void HttpTransfer::OnAbortReply(int nRequestID)
{
    // The entry stays: the aborted reply reports through OnError and OnFinished, which
    // remove it. Marked, so that it is not taken for a failure: its asker gave it up.
    QNetworkReply* reply = m_mapReplies.value(nRequestID, nullptr);
    if (reply && reply->isRunning()) {
        reply->setProperty(kSupersededProperty, true);
        reply->abort();
    }
}

void HttpTransfer::stopThread()
{
    m_workThread.quit();
    m_workThread.wait();
    // Whatever the worker wrote is now the caller's to read and destroy.
    m_workerFinished.load(std::memory_order_acquire);
}

bool HttpTransfer::shutdown()
{
    if (QThread::currentThread() == &m_workThread) {
        m_shutdown.beginOnWorker();
        OnShutdown();
        return true;
    }
    const bool stopped = m_shutdown.stop(this, m_workThread);
    // Changes queued for records before the stop are dropped: the pages may now delete them.
    // A worker given up on handles no further reply, so it queues none after this either;
    // a banner or scheme it announced goes with its announcement, which nobody will take.
    m_pHandOver->discardPending();
    if (!stopped)
        return false;
    // Whatever the worker wrote is now the caller's to read and destroy.
    m_workerFinished.load(std::memory_order_acquire);
    return true;
}

void HttpTransfer::OnShutdown()
{
    // Replies are children of the manager: deleting it ends every open transfer without
    // reporting, on the thread the network objects live on.
    if (m_pNetworkManager) {
        m_pNetworkManager->disconnect();
        for (QNetworkReply* reply : m_pNetworkManager->findChildren<QNetworkReply*>())
            reply->disconnect(this);
        delete m_pNetworkManager;
        m_pNetworkManager = nullptr;
    }
    m_mapReplies.clear();
    m_mapReplyBytes.clear();
    m_waitingPictures.clear();
    m_nPicturesOpen = 0;
    m_picturesOpenByHost.clear();
    m_pictureAskers.clear();
    releaseHeldRecords();
    // Its last act: the thread ends once this call returns.
    m_workThread.quit();
}

int HttpTransfer::postQueryActList(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit SigPostQueryActList(id, url, data);
    return id;
}

int HttpTransfer::postQueryRecommendList(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit SigPostQueryRecommendList(id, url, data);
    return id;
}

int HttpTransfer::postQueryBusinessPromoteData(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit sigPostQueryBusinessPromoteData(id, url, data);
    return id;
}

int HttpTransfer::postQueryRankActionData(const QString& url, const QString& data, int previousId, int schemeId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit sigPostQueryRankActionData(id, schemeId, url, data);
    return id;
}

int HttpTransfer::postQueryActionComment(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit sigPostQueryActionComment(id, url, data);
    return id;
}

int HttpTransfer::postAddActionComment(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit sigPostAddActionComment(id, url, data);
    return id;
}

int HttpTransfer::postDownloadImage(const QString& imageUrl, const QString& targetFolder, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit sigPostDownloadImage(id, imageUrl, targetFolder);
    return id;
}

int HttpTransfer::postQueryFavorites(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit SigPostQueryFavorites(id, url, data);
    return id;
}

int HttpTransfer::postQueryCreateActions(const QString& url, const QString& data, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit SigPostQueryCreateActions(id, url, data);
    return id;
}

int HttpTransfer::postUploadData(const QString& requestType, const QString& url, const MapStringDataType& fields,
                                 qlonglong actionId, int userId, int previousId)
{
    prepareIssue(previousId, true);
    const int id = nextRequestId();
    emit SigPostUploadData(requestType, id, url, fields, actionId, userId);
    QString param;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const int zero = it.value().indexOf('\0');
        param += QStringLiteral("[%1->%2]").arg(it.key(),
                                                QString::fromLatin1(zero < 0 ? it.value() : it.value().left(zero)));
    }
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("[uploadData] requestType: %1, serverUrl: %2, actionOriginalId: %3, userId: %4\n")
            .arg(requestType, url, QString::number(actionId), QString::number(userId))
        + QStringLiteral("param: %1").arg(param));
    return id;
}

int HttpTransfer::postCollectAction(const QString& url, const QString& data, int actionId)
{
    prepareIssue(-1, false);
    const int id = nextRequestId();
    emit SigPostCollectAction(id, url, data, actionId);
    return id;
}

int HttpTransfer::postCancelCollect(const QString& url, const QString& data, int actionId)
{
    prepareIssue(-1, false);
    const int id = nextRequestId();
    emit SigPostCancelCollect(id, url, data, actionId);
    return id;
}

int HttpTransfer::postQueryIsCollected(const QString& url, const QString& data, int actionId)
{
    prepareIssue(-1, false);
    const int id = nextRequestId();
    emit SigPostQueryIsCollected(id, url, data, actionId);
    return id;
}

int HttpTransfer::postAddDownLoadCount(const QString& url, const QString& data, int actionId)
{
    prepareIssue(-1, false);
    const int id = nextRequestId();
    emit SigPostAddDownLoadCount(id, url, data, actionId);
    return id;
}

int HttpTransfer::postDeleteCreateActions(const QString& url, const QString& data, int actionId)
{
    prepareIssue(-1, false);
    const int id = nextRequestId();
    emit SigPostDeleteCreateActions(id, url, data, actionId);
    return id;
}

int HttpTransfer::postPraiseAction(const QString& url, const QString& data)
{
    prepareIssue(-1, false);
    const int id = nextRequestId();
    emit sigOnPraiseAction(id, url, data);
    return id;
}

void HttpTransfer::downloadReplierIcon(const QString& iconUrl)
{
    prepareIssue(-1, false);
    emit sigOnDownloadReplierIcon(iconUrl);
}
