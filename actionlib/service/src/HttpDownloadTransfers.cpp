// HttpDownload: asking for downloads and resumes, pausing, and ending transfers.
#include "HttpDownload.h"

#include "ActionPackagePath.h"
#include "NelvotronLog.h"
#include "PackageFolder.h"
#include "ReplyBounds.h"
#include "ZipFunctions.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// What a reply may hold before this thread has written it to the package file.
const qint64 kReadBufferSize = 1024 * 1024;

} // namespace

QString HttpDownload::packageFile(const ActItemData& item) const
{
    return actionPackagePath(m_strActionFolder, item.actionPath, item.actionId).file;
}

int HttpDownload::reserve(const ActItemData& item)
{
    const ActionPackagePath location = actionPackagePath(m_strActionFolder, item.actionPath, item.actionId);
    if (!location.valid) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("HttpDownload: action %1 has no http(s) package address").arg(item.actionId));
        return -1;
    }
    {
        // A second transfer of one action would append to the same file twice over.
        std::lock_guard<std::mutex> lock(m_mutexReplies);
        if (m_mapReplies.contains(item.actionId))
            return -1;
        m_mapReplies.insert(item.actionId, nullptr);
    }
    const int requestId = m_nRequestId.fetchAndAddOrdered(1) + 1;
    createPackageFolder(location.folder);
    if (!m_workThread.isRunning())
        m_workThread.start(QThread::InheritPriority);
    return requestId;
}

bool HttpDownload::isDownloading(int nActionID)
{
    std::lock_guard<std::mutex> lock(m_mutexReplies);
    return m_mapReplies.contains(nActionID);
}

int HttpDownload::DownloadAction(ActItemData item)
{
    const int requestId = reserve(item);
    if (requestId >= 0)
        emit SigDownloadAction(requestId, item);
    return requestId;
}

int HttpDownload::ResumeDownload(ActItemData item)
{
    const int requestId = reserve(item);
    if (requestId >= 0)
        emit SigToResumeDownload(requestId, item);
    return requestId;
}

void HttpDownload::OnDownloadAction(int nRequestID, ActItemData itemData)
{
    startTransfer(nRequestID, itemData, false);
}

void HttpDownload::OnResumeDownload(int nRequestID, ActItemData itemData)
{
    startTransfer(nRequestID, itemData, true);
}

void HttpDownload::startTransfer(int requestId, ActItemData item, bool resume)
{
    if (m_shutdown.ending())
        return; // the downloader is shutting down: nothing new goes out
    {
        std::lock_guard<std::mutex> lock(m_mutexReplies);
        if (!m_mapReplies.contains(item.actionId) || m_mapReplies.value(item.actionId) != nullptr)
            return; // ended while it waited (the downloader was shut down)
    }
    if (!m_pNetworkManager)
        OnInit(); // the thread was stopped and started again
    Transfer transfer;
    transfer.requestId = requestId;
    transfer.sizeBound = largestKeepablePackage();
    if (resume) {
        // The file is the truth: a stored count can lag behind it after a crash.
        const QFileInfo partial(packageFile(item));
        transfer.offset = partial.isFile() ? partial.size() : 0;
        item.hasDownloaded = transfer.offset;
    }
    QNetworkRequest request(QUrl(item.actionPath, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::Attribute(QNetworkRequest::User + 1), requestId);
    request.setAttribute(QNetworkRequest::Attribute(QNetworkRequest::User + 3), item.actionId);
    if (transfer.offset > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer.offset) + "-");
    ReplyBounds::prepare(request, m_nIdleTimeoutMs);
    QNetworkReply* reply = m_pNetworkManager->get(request);
    // Without a bound Qt gathers the whole package in memory as fast as the network gives
    // it; bounded, it waits until this thread has written what it holds. Progress reports
    // are spaced out by Qt, so the data is taken as soon as it is there.
    reply->setReadBufferSize(kReadBufferSize);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpDownload::OnError);
    connect(reply, &QNetworkReply::readyRead, this, &HttpDownload::OnReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpDownload::OnDownloadProgress);
    connect(reply, &QNetworkReply::finished, this, &HttpDownload::OnFinished);
    transfer.reply = reply;
    m_mapItems[item.actionId] = item;
    m_mapTransfers[item.actionId] = transfer;
    std::lock_guard<std::mutex> lock(m_mutexReplies);
    m_mapReplies[item.actionId] = reply;
}

void HttpDownload::OnPauseDownload(int nActionID)
{
    QNetworkReply* reply = nullptr;
    {
        // Work reaches this thread in the order it was asked for, so a request asked for
        // before this pause has gone out by now. A reservation without a reply is a
        // download asked for after the pause: it is not running yet, and stays.
        std::lock_guard<std::mutex> lock(m_mutexReplies);
        reply = m_mapReplies.value(nActionID, nullptr);
        if (!reply)
            return;
        m_mapReplies.remove(nActionID);
    }
    // Taken off before the abort, which reports an error and finishes at once: so that
    // error is a pause, not a failure, and the partial file and the downloading record
    // stay for a resume.
    m_mapTransfers.remove(nActionID);
    m_mapItems.remove(nActionID);
    reply->abort();
    emit SigHasPausedDownload(nActionID);
}

void HttpDownload::OnError(QNetworkReply::NetworkError code)
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const int actionId = reply->request().attribute(QNetworkRequest::Attribute(QNetworkRequest::User + 3)).toInt();
    auto transfer = m_mapTransfers.constFind(actionId);
    // Qt reports the 416 of a resume whose file is already whole as an error; the finish
    // completes that download. Any other error of a running transfer (a pause has taken
    // its transfer off already) ends the download for good: a broken or stalled
    // connection, or a refusal of ours that aborted the reply.
    if (transfer != m_mapTransfers.constEnd() && transfer->reply == reply) {
        if (isWholeAlready(reply, transfer.value()))
            return;
        fail(actionId, transfer.value(), m_mapItems.value(actionId),
             QStringLiteral("the transfer ended: %1 (%2)").arg(reply->errorString()).arg(int(code)));
    }
    dropTransfer(actionId, reply);
    reply->deleteLater();
}

void HttpDownload::dropTransfer(int actionId, QNetworkReply* reply)
{
    auto transfer = m_mapTransfers.constFind(actionId);
    if (transfer != m_mapTransfers.constEnd() && transfer->reply == reply) {
        m_mapTransfers.remove(actionId);
        m_mapItems.remove(actionId);
    }
    std::lock_guard<std::mutex> lock(m_mutexReplies);
    auto entry = m_mapReplies.find(actionId);
    if (entry != m_mapReplies.end() && entry.value() == reply)
        m_mapReplies.erase(entry);
}
