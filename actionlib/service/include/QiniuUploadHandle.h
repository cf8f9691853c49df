#pragma once
// Upload of description videos to the cloud object store.
//
// CQiniuUpoadHandle names each video's object after the user, the action and the file's
// suffix, hands back its public URL before the upload starts, and runs each upload on a
// thread of its own (a CUploadWork), at most two at a time by the callers' asking
// isEnableUpload() first. The hub's UploadActionDescVideo calls, on the GUI thread:
//
//   CQiniuUpoadHandle::createBucketName(actionId, userId, videoPath);
//   const QString scope = CQiniuUpoadHandle::getBucketName(videoPath, userId);
//   QString url;
//   if (!CQiniuUpoadHandle::getQiniuDownloadURL(scope, nullptr, QString(), url)) -> no upload
//   const int id = CQiniuUpoadHandle::getInstance().uploadFile(videoPath, userId, previousId, receiver);
//
// Progress goes to the receiver's INotify::onQiniuNotify on the upload's thread; the end
// comes as sigUploadFinish(id, ok) on the GUI thread, while the upload still counts as
// running (so a listener asking isEnableUpload() still sees it).
//
// Settings (stored value, else the deployment default of nelvotron-defaults.ini): the
// account's access and secret key, the host the objects are published under, and the
// store's upload host. The keys go to the cloud kit and nowhere else. The kit takes the
// settings whenever an upload starts while none runs.

#include "VEXActionLibGlobal.h"

#include "qiniu/base.h"

#include <QAtomicInt>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <shared_mutex>

class INotify;
class QThread;

// The cloud bucket of the description videos.
constexpr char QINIU_BUCKET_NVR[] = "norvane";

// The block count an upload reports with its progress: (file size in whole MiB) / 4 + 1.
// One per thread: each upload's kit callbacks run on its own thread, so concurrent uploads
// each report their own count.
extern thread_local int nBlkcountForQiniuUploadFile;

class VEXACTIONLIB_EXPORT CQiniuUpoadHandle : public QObject
{
    Q_OBJECT
public:
    // Settings keys.
    static const char* const SETTING_ACCESS_KEY; // "Cloud/accessKey"
    static const char* const SETTING_SECRET_KEY; // "Cloud/secretKey"
    static const char* const SETTING_VIDEO_HOST; // "Cloud/videoHost": host[:port] of the public URLs
    static const char* const SETTING_UPLOAD_HOST; // "Cloud/uploadHost": http(s)://host[:port] of the store

    // The one handle, made on first use; lives until the program ends.
    static CQiniuUpoadHandle& getInstance();

    // Stores "norvane:<userId>/<actionId>.<suffix>" as the scope of the next upload.
    static void createBucketName(unsigned long long actionId, int userId, const QString& filePath);
    // The scope createBucketName stored last (the arguments are not used).
    static QString getBucketName(const QString& filePath, int userId);
    // The public URL of the scope's object: "http://" + video host + "/" + the key escaped as
    // a URL path. False, with url empty, when none can be made. mac and domain are not used.
    static bool getQiniuDownloadURL(const QString& scope, Qiniu_Mac* mac, const QString& domain, QString& url);
    // The key: scope with every "norvane:" removed.
    static QString getFileName(const QString& scope);
    // True while fewer than 2 uploads run.
    static bool isEnableUpload();

    // Starts an upload of filePath (GUI thread) and returns its id (0, 1, ...). It does not
    // itself refuse a third upload: callers ask isEnableUpload() first. previousRequestId is
    // not used.
    int uploadFile(const QString& filePath, int userId, int previousRequestId, INotify* receiver);

    int generateRequestID();
    // Hands the account keys to the kit and returns them as a MAC.
    Qiniu_Mac getQiniuMac();
    // Deletes the named objects ("norvane:<key>" or keys) in one request; true when the store
    // deleted them all. The int is not used.
    bool batchDelete(const QStringList& names, int);

    // One upload through the kit, on the calling thread: the token of scope, then the file in
    // blocks. False when the store did not answer 200 or a name is missing.
    static bool uploadQiniuFile(Qiniu_Client* client, const QString& scope, Qiniu_Mac* mac,
                                const QString& filePath, INotify* receiver);

    // Guards the kit's settings globals: an upload's thread holds it shared while it runs,
    // the settings are replaced under it alone. The upload count already keeps the two
    // apart; the lock makes that order one ThreadSanitizer can see (it cannot see a
    // QThread's end), and keeps a late thread from reading half-replaced settings.
    static std::shared_mutex& kitSettingsMutex();

signals:
    void sigUploadFile(QString strFilePath, int nUserID, int nOldRequestID, INotify* pNotifyRecvr = nullptr);
    void sigUploadFinish(int nRequestID, bool bOk);
    void sigDowork();

public slots:
    void onUploadFile(QString strFilePath, int nUserID, int nRequestID, INotify* pNotifyRecvr = nullptr);
    void onUploadFinish(int nRequestID, bool bOk);

private:
    CQiniuUpoadHandle();
    ~CQiniuUpoadHandle() override;

    // Reads the settings into the kit's globals; only while no upload thread runs.
    static void applyKitSettings();
    void deleteTask(int id);

    QMap<int, QThread*> m_tasks;
    QAtomicInt m_nRequestID{-1};

    static int m_nTaskNumUploading;
    static QString m_strBucketName;
};

// The worker of one upload, moved to the upload's own thread.
class CUploadWork : public QObject
{
    Q_OBJECT
public:
    // Copies the scope createBucketName stored last.
    CUploadWork(const QString& filePath, int userId, int requestId, INotify* receiver);

signals:
    void sigUploadFinish(int nRequestID, bool bOk);

public slots:
    void onDowork();

private:
    QString m_filePath;
    int m_userId;
    int m_requestId;
    INotify* m_receiver;
    QString m_bucketScope;
};
