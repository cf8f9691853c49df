#pragma once
// QtHttpOperSync: one HTTP request at a time, waited for on a local event loop, so that
// the caller gets the whole answer as a result (the GUI keeps processing events
// meanwhile). Used by the hub's blocking account and praise-count queries.
//
// The answer is bounded as every reply of the web-service client is: asked for in the
// identity coding (an encoded one is refused), at most "Replies/jsonMaxBytes" for a POST
// (a package's unpack limit for a GET), read as it arrives, and given up after
// "Replies/idleTimeoutMs" without traffic or, for a POST, once "Replies/requestTimeoutMs"
// have passed; the settings are read for each request. Such an answer fails as a network
// error does.

#include "VEXActionLibGlobal.h"

#include <QNetworkReply>
#include <QObject>
#include <QString>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkRequest;
class QWidget;

// 0: GET (download); any other value: POST of a JSON body.
typedef int emRequestType;

// Progress callback: (param, url, total bytes, bytes received so far).
typedef void (*HttpProgressCallback)(void* param, const QString& url, long long total, long long received);

class VEXACTIONLIB_EXPORT QtHttpOperSync : public QObject
{
    Q_OBJECT
public:
    explicit QtHttpOperSync(QWidget* parent = nullptr); // the parent is not used
    ~QtHttpOperSync() override;

    // Runs the request; on success data is a malloc'ed block of length bytes holding the
    // whole answer (the caller free()s it). errorText, when given, gets a short error text.
    bool ExecuteRequest(emRequestType type, const QString& url, const char* body, HttpProgressCallback callback,
                        void* param, unsigned char*& data, long long& length, char* errorText);
    // GET into a file.
    bool DownloadFile(const QString& url, const QString& savePath, HttpProgressCallback callback, void* param,
                      char* errorText);
    void Cancel();

private slots:
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void uploadProgress(qlonglong bytesSent, qlonglong bytesTotal);
    void OnError(QNetworkReply::NetworkError code);

private:
    bool m_bCancel = false;
    bool m_bError = false;
    bool m_bProgressReported = false; // a download progress report came since the last wake
    QNetworkAccessManager* m_pManager = nullptr;
    QNetworkReply* m_pReply = nullptr;
    QNetworkRequest* m_pRequest = nullptr;
    QEventLoop* m_pEventLoop = nullptr;
    qint64 m_nTotal = 0;
};
