// HttpDownload: receiving a package. Each block is appended to the package file as it
// arrives (the file always matches the stored count, so a pause can be resumed); the
// answer is checked before the first byte is written and the file never grows past what
// could be kept; the package counts as finished only when the reply ended cleanly with the
// whole file on disk. Any other end leaves nothing of the package.
#include "HttpDownload.h"

#include "ActUpdateMangr.h"
#include "ActionPackagePath.h"
#include "NelvotronLog.h"
#include "PackageFolder.h"
#include "ReplyBounds.h"
#include "ZipFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>

namespace {

const qint64 kCopyChunk = 64 * 1024;

int actionIdOf(const QNetworkReply* reply)
{
    return reply->request().attribute(QNetworkRequest::Attribute(QNetworkRequest::User + 3)).toInt();
}

void logRefusal(int actionId, const QString& why)
{
    NelvotronLog::getInstance()->printError(QStringLiteral("HttpDownload: action %1: %2").arg(actionId).arg(why));
}

// "bytes first-last/total" (total may be "*": -1).
bool parseContentRange(const QByteArray& header, qint64& first, qint64& total)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes "))
        return false;
    const int dash = value.indexOf('-');
    const int slash = value.indexOf('/');
    if (dash < 0 || slash < dash)
        return false;
    bool okFirst = false;
    bool okLast = false;
    first = value.mid(6, dash - 6).trimmed().toLongLong(&okFirst);
    value.mid(dash + 1, slash - dash - 1).trimmed().toLongLong(&okLast);
    const QByteArray totalText = value.mid(slash + 1).trimmed();
    bool okTotal = true;
    total = totalText == "*" ? -1 : totalText.toLongLong(&okTotal);
    return okFirst && okLast && okTotal;
}


} // namespace

bool HttpDownload::acceptAnswer(QNetworkReply* reply, Transfer& transfer)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        // The whole package from its first byte: a fresh download, or a server that
        // ignored the Range of a resume. Either way the file starts anew.
        transfer.truncate = true;
        transfer.offset = 0;
        transfer.expectedSize = ReplyBounds::announcedLength(reply);
        return true;
    }
    if (status == 206 && transfer.offset > 0) {
        qint64 first = -1;
        qint64 total = -1;
        if (!parseContentRange(reply->rawHeader("Content-Range"), first, total) || first != transfer.offset)
            return false;
        const qint64 length = ReplyBounds::announcedLength(reply);
        transfer.expectedSize = total >= 0 ? total : (length >= 0 ? transfer.offset + length : -1);
        return true;
    }
    return false;
}

void HttpDownload::OnDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (bytesReceived == 0 || !reply || reply->bytesAvailable() == 0)
        return;
    if (!storeArrived(reply, actionIdOf(reply), bytesReceived, bytesTotal))
        reply->abort(); // reports its error and finishes: the entries go, nothing is finished
}

void HttpDownload::OnReadyRead()
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply->bytesAvailable() == 0)
        return;
    // The reply's own total is not known here: the answer's announced size stands for it.
    if (!storeArrived(reply, actionIdOf(reply), reply->bytesAvailable(), -1))
        reply->abort();
}

bool HttpDownload::storeArrived(QNetworkReply* reply, int actionId, qlonglong bytesReceived, qlonglong bytesTotal)
{
    auto found = m_mapTransfers.find(actionId);
    if (found == m_mapTransfers.end() || found->reply != reply)
        return false;
    Transfer& transfer = found.value();
    ActItemData& item = m_mapItems[actionId];
    if (isWholeAlready(reply, transfer)) {
        reply->readAll(); // the 416 page; the file stays as it is
        return true;
    }
    if (!transfer.accepted) {
        const QByteArray coding = ReplyBounds::contentCoding(reply);
        if (!coding.isEmpty()) {
            // Asked for as it is: the package could only be had by inflating it, to any size.
            logRefusal(actionId, QStringLiteral("the package came encoded (%1) although the identity coding was "
                                                "asked for; nothing written")
                                     .arg(QString::fromLatin1(coding.left(32))));
            return false;
        }
        if (!acceptAnswer(reply, transfer)) {
            logRefusal(actionId, QStringLiteral("the server answered %1 %2 to a request from byte %3; nothing written")
                                     .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                                     .arg(QString::fromLatin1(reply->rawHeader("Content-Range")))
                                     .arg(transfer.offset));
            return false;
        }
        if (transfer.expectedSize > transfer.sizeBound) {
            logRefusal(actionId, QStringLiteral("the package announces %1 bytes, more than one that can be kept "
                                                "(%2); nothing written")
                                     .arg(transfer.expectedSize)
                                     .arg(transfer.sizeBound));
            return false;
        }
        transfer.accepted = true;
        if (transfer.truncate)
            item.hasDownloaded = 0;
    }
    const QString path = packageFile(item);
    if (!transfer.file) {
        if (!QFileInfo::exists(path)) {
            if (bytesTotal < 0)
                bytesTotal = transfer.expectedSize;
            item.actionSize = bytesTotal;
            item.localPath = path;
            emit SigStartDownload(transfer.requestId, item, bytesReceived, bytesTotal);
        }
        auto file = std::make_shared<QFile>(path);
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
            | (transfer.truncate ? QIODevice::Truncate : QIODevice::Append);
        if (!file->open(mode)) {
            logRefusal(actionId, QStringLiteral("cannot open %1: %2").arg(path, file->errorString()));
            return false;
        }
        transfer.file = file;
        transfer.truncate = false;
    }
    // Copied through one buffer: no block of the reply is gathered in memory first.
    char buffer[kCopyChunk];
    qint64 stored = 0;
    for (;;) {
        const qint64 n = reply->read(buffer, kCopyChunk);
        if (n <= 0)
            break;
        if (item.hasDownloaded + stored + n > transfer.sizeBound) {
            // A package of unknown length (or one longer than it said): past this it can
            // never be kept, so not another byte goes to the disk.
            logRefusal(actionId, QStringLiteral("the package grows past %1 bytes, more than one that can be kept")
                                     .arg(transfer.sizeBound));
            return false;
        }
        if (transfer.file->write(buffer, n) != n) {
            // A full disk, say: stop rather than retry without end.
            logRefusal(actionId, QStringLiteral("writing %1 failed: %2").arg(path, transfer.file->errorString()));
            return false;
        }
        stored += n;
    }
    transfer.wrote = transfer.wrote || stored > 0;
    item.hasDownloaded += stored;
    emit SigDownloadProgress(transfer.requestId, actionId, item.hasDownloaded, item.actionSize);
    return true;
}

void HttpDownload::OnFinished()
{
    const WorkerShutdown::Handling handling(m_shutdown);
    if (!handling.handles())
        return;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    const int actionId = actionIdOf(reply);
    auto found = m_mapTransfers.find(actionId);
    if (found == m_mapTransfers.end() || found->reply != reply) {
        dropTransfer(actionId, reply);
        return;
    }
    const bool wholeAlready = isWholeAlready(reply, found.value());
    if (!wholeAlready && reply->error() != QNetworkReply::NoError) {
        dropTransfer(actionId, reply);
        return;
    }
    // What is still buffered belongs to the package too.
    const bool stored = wholeAlready || reply->bytesAvailable() == 0
        || storeArrived(reply, actionId, reply->bytesAvailable(), ReplyBounds::announcedLength(reply));
    Transfer transfer = m_mapTransfers.value(actionId);
    if (wholeAlready)
        transfer.expectedSize = transfer.offset;
    // No data at all is no package; a resume holds its earlier part.
    if (stored && (wholeAlready || (transfer.accepted && (transfer.wrote || transfer.offset > 0))))
        complete(actionId, transfer, m_mapItems.value(actionId));
    else
        fail(actionId, transfer, m_mapItems.value(actionId), QStringLiteral("the reply ended without a package"));
    // Only now does the action stop running: no second transfer of it can start while its
    // package is checked and unpacked.
    dropTransfer(actionId, reply);
}

bool HttpDownload::isWholeAlready(const QNetworkReply* reply, const Transfer& transfer)
{
    // A resume of a file that already holds the whole package (the stop came between the
    // last block and the finish): the server answers 416 with the size the file has.
    if (transfer.offset <= 0 || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 416)
        return false;
    const QByteArray range = reply->rawHeader("Content-Range").trimmed();
    bool ok = false;
    return range.startsWith("bytes */") && range.mid(8).toLongLong(&ok) == transfer.offset && ok;
}

void HttpDownload::complete(int actionId, const Transfer& transfer, ActItemData item)
{
    if (transfer.file)
        transfer.file->close();
    const QString path = packageFile(item);
    const qint64 size = QFileInfo(path).size();
    if (transfer.expectedSize >= 0 && size != transfer.expectedSize) {
        fail(actionId, transfer, item,
             QStringLiteral("the package holds %1 of the %2 bytes announced").arg(size).arg(transfer.expectedSize));
        return;
    }
    item.localPath = path;
    item.hasDownloaded = size;
    if (item.actionSize <= 0)
        item.actionSize = size;
    if (isZipPackage(path) && !UnZipFile(path, nullptr)) {
        // Not an archive, too large, damaged, or the disk is full: no action to record, and
        // the package and its folder would only hold the disk.
        fail(actionId, transfer, item, QStringLiteral("the package could not be unpacked"));
        return;
    }
    if (g_actupdatemgr)
        g_actupdatemgr->AddDownLoadCount(actionId);
    emit SigFinishedDownload(transfer.requestId, item);
}

void HttpDownload::fail(int actionId, const Transfer& transfer, ActItemData item, const QString& why)
{
    // What a failed download leaves is no package and would never become one: kept, its
    // file would block the action's next download, and its row would wait for good.
    if (transfer.file)
        transfer.file->close();
    const QString path = packageFile(item);
    QFile::remove(path);
    removeEmptyPackageFolder(QFileInfo(path).path());
    logRefusal(actionId, why + QStringLiteral("; removed"));
    item.localPath = path;
    emit SigRefusedDownload(transfer.requestId, item);
}
