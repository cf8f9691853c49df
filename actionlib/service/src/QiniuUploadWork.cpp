// CUploadWork and the upload through the cloud kit, on the upload's own thread.
#include "QiniuUploadHandle.h"

#include "FileDirHandle.h"
#include "INotify.h"
#include "NelvotronLog.h"

#include "qiniu/rio.h"
#include "qiniu/rs.h"

#include <QDebug>
#include <QDir>

thread_local int nBlkcountForQiniuUploadFile = 0;

namespace {

// Block step reported by the kit on the upload's thread.
void QiniuNotify(void* receiver, int blockIndex, int blockSize, Qiniu_Rio_BlkputRet* blockResult)
{
    const int offset = blockResult ? int(blockResult->offset) : 0;
    qDebug("nodify: %d, size: %d, off: %d", blockIndex, blockSize, offset);
    if (receiver) {
        auto* notify = static_cast<INotify*>(receiver);
        notify->onQiniuNotify(notify, nBlkcountForQiniuUploadFile, blockIndex, blockSize, offset);
    }
}

// A failed block; the upload then ends with the same error. The receiver is not told.
void notifyErr(void*, int blockIndex, int blockSize, Qiniu_Error error)
{
    const char* message = error.message ? error.message : "";
    qDebug("nodify: %d, size: %d, err: %d errmsg: %s", blockIndex, blockSize, error.code, message);
    NelvotronLog::getInstance()->printDebug(QStringLiteral("qiniu notifyErr:")
                                            + QStringLiteral("err id: %1\n").arg(error.code)
                                            + QStringLiteral("message:") + QString::fromUtf8(message));
}

} // namespace

bool CQiniuUpoadHandle::uploadQiniuFile(Qiniu_Client* client, const QString& scope, Qiniu_Mac* mac,
                                        const QString& filePath, INotify* receiver)
{
    if (!client)
        return false;
    NelvotronLog* log = NelvotronLog::getInstance();
    const QString key = getFileName(scope);
    if (key.isEmpty()) {
        log->printError(QStringLiteral("CQiniuUpoadHandle::uploadQiniuFile:pszUploadName is empty"));
        return false;
    }
    if (scope.isEmpty()) {
        log->printError(QStringLiteral("CQiniuUpoadHandle::uploadQiniuFile:pszBucketName is empty"));
        return false;
    }
    if (filePath.isEmpty()) {
        log->printError(QStringLiteral("CQiniuUpoadHandle::uploadQiniuFile:pszLocalFilePath is empty"));
        return false;
    }

    const QByteArray scopeText = scope.toUtf8();
    Qiniu_RS_PutPolicy policy{};
    policy.scope = scopeText.constData();
    policy.expires = 600;
    char* token = Qiniu_RS_PutPolicy_Token(&policy, mac);

    nBlkcountForQiniuUploadFile =
        int(CFileDirHandle::dBToMB(CFileDirHandle::getFileSize(filePath)) / 4 + 1);

    Qiniu_Rio_PutExtra extra{};
    extra.bucket = scopeText.constData();
    extra.notifyRecvr = receiver;
    extra.notify = &QiniuNotify;
    extra.notifyErr = &notifyErr;
    Qiniu_Rio_PutRet result{};
    const QByteArray keyText = key.toUtf8();
    const QByteArray localPath = QDir::toNativeSeparators(filePath).toUtf8();
    const Qiniu_Error err =
        Qiniu_Rio_PutFile(client, &result, token, keyText.constData(), localPath.constData(), &extra);
    Qiniu_Free(token);

    const bool ok = err.code == 200;
    if (!ok)
        log->printDebug(QStringLiteral("CQiniuUpoadHandle::uploadQiniuFile:")
                        + QStringLiteral("err id: %1\n").arg(err.code) + QStringLiteral("message:")
                        + QString::fromUtf8(err.message ? err.message : ""));
    log->printDebug(QStringLiteral("CQiniuUpoadHandle::uploadQiniuFile %1").arg(ok ? 1 : 0));
    return ok;
}

CUploadWork::CUploadWork(const QString& filePath, int userId, int requestId, INotify* receiver)
    : m_filePath(filePath)
    , m_userId(userId)
    , m_requestId(requestId)
    , m_receiver(receiver)
    , m_bucketScope(CQiniuUpoadHandle::getBucketName(filePath, userId))
{
}

void CUploadWork::onDowork()
{
    bool ok = false;
    {
        // The handle gave the kit the account keys before this thread started; the kit reads
        // them and the hosts throughout the upload.
        std::shared_lock<std::shared_mutex> settingsLock(CQiniuUpoadHandle::kitSettingsMutex());
        Qiniu_Mac mac;
        mac.accessKey = QINIU_ACCESS_KEY;
        mac.secretKey = QINIU_SECRET_KEY;
        Qiniu_Client client;
        Qiniu_Client_InitMacAuth(&client, 1024, &mac);
        ok = CQiniuUpoadHandle::uploadQiniuFile(&client, m_bucketScope, nullptr, m_filePath, m_receiver);
        Qiniu_Client_Cleanup(&client);
    }
    // Logged before the end is announced: whoever hears of the end may check the log or be
    // gone, and this thread touches nothing after it.
    NelvotronLog::getInstance()->printDebug(QStringLiteral("CUploadWork::onDowork() %1").arg(ok ? 1 : 0));
    emit sigUploadFinish(m_requestId, ok);
}
