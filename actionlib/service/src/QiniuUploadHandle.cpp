// CQiniuUpoadHandle: object names, public URLs, the upload threads and their count.
#include "QiniuUploadHandle.h"

#include "CIniConfig.h"
#include "FileDirHandle.h"
#include "INotify.h"
#include "NelvotronLog.h"

#include "qiniu/rio.h"
#include "qiniu/rs.h"

#include <QThread>

#include <vector>

static_assert(INotify::UPLOAD_BLOCK_SIZE == QINIU_RIO_BLOCK_SIZE,
              "the progress percentage must cut files as the kit does");

const char* const CQiniuUpoadHandle::SETTING_ACCESS_KEY = "Cloud/accessKey";
const char* const CQiniuUpoadHandle::SETTING_SECRET_KEY = "Cloud/secretKey";
const char* const CQiniuUpoadHandle::SETTING_VIDEO_HOST = "Cloud/videoHost";
const char* const CQiniuUpoadHandle::SETTING_UPLOAD_HOST = "Cloud/uploadHost";

int CQiniuUpoadHandle::m_nTaskNumUploading = 0;
QString CQiniuUpoadHandle::m_strBucketName;

namespace {

QString cloudSetting(const char* key)
{
    CIniConfig* config = CIniConfig::getInstance();
    const QString name = QLatin1String(key);
    const QString stored = config->storedValue(name);
    return stored.isEmpty() ? config->defaultValue(name) : stored;
}

// The texts the kit's globals point at; replaced only while no upload thread runs.
struct KitSettings
{
    QByteArray accessKey;
    QByteArray secretKey;
    QByteArray uploadHost;
};

KitSettings& kitSettings()
{
    static KitSettings settings;
    return settings;
}

} // namespace

CQiniuUpoadHandle::CQiniuUpoadHandle()
{
    // The kit's process-wide set-up, before any upload; torn down when the handle goes.
    Qiniu_Global_Init(0);
    connect(this, &CQiniuUpoadHandle::sigUploadFile, this, &CQiniuUpoadHandle::onUploadFile);
}

CQiniuUpoadHandle::~CQiniuUpoadHandle()
{
    // Only at the program's end: let running uploads finish before the kit is torn down.
    for (QThread* thread : m_tasks) {
        thread->quit();
        thread->wait();
        delete thread;
    }
    m_tasks.clear();
    Qiniu_Global_Cleanup();
}

CQiniuUpoadHandle& CQiniuUpoadHandle::getInstance()
{
    static CQiniuUpoadHandle handle;
    return handle;
}

void CQiniuUpoadHandle::createBucketName(unsigned long long actionId, int userId, const QString& filePath)
{
    const QString suffix = CFileDirHandle::getFileSuffix(filePath);
    m_strBucketName = QLatin1String(QINIU_BUCKET_NVR) + QLatin1Char(':') + QString::number(userId)
        + QLatin1Char('/') + QString::number(actionId) + QLatin1Char('.') + suffix;
}

QString CQiniuUpoadHandle::getBucketName(const QString&, int)
{
    return m_strBucketName;
}

QString CQiniuUpoadHandle::getFileName(const QString& scope)
{
    QString key = scope;
    key.remove(QLatin1String(QINIU_BUCKET_NVR) + QLatin1Char(':'), Qt::CaseSensitive);
    return key;
}

bool CQiniuUpoadHandle::getQiniuDownloadURL(const QString& scope, Qiniu_Mac*, const QString&, QString& url)
{
    url.clear();
    const QByteArray host = cloudSetting(SETTING_VIDEO_HOST).toUtf8();
    const QByteArray key = getFileName(scope).toUtf8();
    char* made = Qiniu_RS_MakeBaseUrl(host.constData(), key.constData());
    if (!made)
        return false;
    url = QString::fromLatin1(made);
    Qiniu_Free(made);
    return !url.isEmpty();
}

bool CQiniuUpoadHandle::isEnableUpload()
{
    return m_nTaskNumUploading < 2;
}

std::shared_mutex& CQiniuUpoadHandle::kitSettingsMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

void CQiniuUpoadHandle::applyKitSettings()
{
    std::unique_lock<std::shared_mutex> lock(kitSettingsMutex());
    KitSettings& settings = kitSettings();
    settings.accessKey = cloudSetting(SETTING_ACCESS_KEY).toUtf8();
    settings.secretKey = cloudSetting(SETTING_SECRET_KEY).toUtf8();
    settings.uploadHost = cloudSetting(SETTING_UPLOAD_HOST).toUtf8();
    QINIU_ACCESS_KEY = settings.accessKey.constData();
    QINIU_SECRET_KEY = settings.secretKey.constData();
    QINIU_UP_HOST = settings.uploadHost.constData();
    // One store: its upload host also takes the management requests.
    QINIU_RS_HOST = settings.uploadHost.constData();
}

int CQiniuUpoadHandle::generateRequestID()
{
    return m_nRequestID.fetchAndAddOrdered(1) + 1;
}

Qiniu_Mac CQiniuUpoadHandle::getQiniuMac()
{
    // The globals are read by running uploads: they change only while none runs.
    if (m_nTaskNumUploading <= 0)
        applyKitSettings();
    Qiniu_Mac mac;
    mac.accessKey = QINIU_ACCESS_KEY;
    mac.secretKey = QINIU_SECRET_KEY;
    return mac;
}

int CQiniuUpoadHandle::uploadFile(const QString& filePath, int userId, int, INotify* receiver)
{
    if (m_nTaskNumUploading < 0)
        m_nTaskNumUploading = 0;
    // No upload thread is alive when the count is 0 (each ends before its count drops), so
    // the kit's globals can take the current settings.
    if (m_nTaskNumUploading == 0)
        applyKitSettings();
    ++m_nTaskNumUploading;
    const int id = generateRequestID();
    emit sigUploadFile(filePath, userId, id, receiver);
    return id;
}

void CQiniuUpoadHandle::onUploadFile(QString strFilePath, int nUserID, int nRequestID, INotify* pNotifyRecvr)
{
    NelvotronLog::getInstance()->printDebug(QStringLiteral("CQiniuUpoadHandle::onUploadFile: %1").arg(strFilePath));
    auto* thread = new QThread;
    auto* worker = new CUploadWork(strFilePath, nUserID, nRequestID, pNotifyRecvr);
    worker->moveToThread(thread);
    m_tasks[nRequestID] = thread;
    // Queued to the GUI thread as one call, which tells the listeners and then counts the
    // upload as ended: no other event comes between the two.
    connect(worker, &CUploadWork::sigUploadFinish, this, &CQiniuUpoadHandle::onUploadFinish);
    // This worker runs once, when its own thread starts; the worker goes with its thread.
    connect(thread, &QThread::started, worker, &CUploadWork::onDowork);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
}

void CQiniuUpoadHandle::onUploadFinish(int nRequestID, bool bOk)
{
    // Listeners hear of the end while the upload still counts as running.
    emit sigUploadFinish(nRequestID, bOk);
    if (m_nTaskNumUploading > 0)
        --m_nTaskNumUploading;
    deleteTask(nRequestID);
}

void CQiniuUpoadHandle::deleteTask(int id)
{
    const auto task = m_tasks.find(id);
    if (task == m_tasks.end())
        return;
    QThread* thread = task.value();
    m_tasks.erase(task);
    thread->quit();
    thread->wait();
    thread->deleteLater();
}

bool CQiniuUpoadHandle::batchDelete(const QStringList& names, int)
{
    if (names.isEmpty())
        return false;
    Qiniu_Mac mac = getQiniuMac();
    Qiniu_Client client;
    Qiniu_Client_InitMacAuth(&client, 1024, &mac);

    std::vector<QByteArray> keys;
    keys.reserve(size_t(names.size()));
    std::vector<Qiniu_RS_EntryPath> entries;
    for (const QString& name : names) {
        keys.push_back(getFileName(name).toUtf8());
        entries.push_back(Qiniu_RS_EntryPath{QINIU_BUCKET_NVR, keys.back().constData()});
    }
    std::vector<Qiniu_RS_BatchItemRet> results(entries.size());
    const Qiniu_Error err = Qiniu_RS_BatchDelete(&client, results.data(), entries.data(), int(entries.size()));
    for (const Qiniu_RS_BatchItemRet& result : results)
        if (result.code != 200)
            qDebug("error: %s\n", result.error ? result.error : "");
    const bool ok = err.code == 200;
    Qiniu_Client_Cleanup(&client);
    return ok;
}
