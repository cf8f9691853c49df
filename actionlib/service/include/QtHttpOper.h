#pragma once
// QtHttpOper: an asynchronous GET into a file, reporting progress and its result by
// signals. Nothing in the program creates one; it is kept for callers outside it. The file
// is asked for in the identity coding (one that comes encoded is refused), and a transfer
// that receives nothing for "Replies/idleTimeoutMs" fails.

#include "QtHttpOperSync.h"
#include "VEXActionLibGlobal.h"

#include <QNetworkRequest>
#include <QString>
#include <QWidget>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

class VEXACTIONLIB_EXPORT QtHttpOper : public QWidget
{
    Q_OBJECT
public:
    explicit QtHttpOper(QWidget* parent = nullptr);
    ~QtHttpOper() override;

    // GET url into savePath (truncated). True when the request went out; the outcome comes
    // with requestResultSignal.
    bool DownloadFile(const QString& url, const QString& savePath, char* errorText);
    // Type 0: GET url into the file whose UTF-8 path is data. Other types do nothing.
    bool ExecuteRequest(emRequestType type, const QString& url, const char* data, char* errorText);
    void Cancel();

signals:
    void downloadProgressSignal(QString sFilePath, qlonglong bytesReceived, qlonglong bytesTotal);
    // True only when the whole answer reached the file; a failed or cancelled download
    // leaves no file behind.
    void requestResultSignal(bool bRet, char* pData, int nDataLen);

private slots:
    void readyRead();
    void httpFinish();
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

private:
    void dropReply();

    QNetworkAccessManager* m_pManager = nullptr;
    QNetworkRequest m_request;
    QNetworkReply* m_pReply = nullptr;
    QFile* m_pFile = nullptr;
    bool m_bCancelled = false;
    bool m_bWriteFailed = false;
    bool m_bRefused = false; // the answer came encoded
};
