// QtHttpOperSync: one request at a time, waited for on a local event loop.
#include "QtHttpOperSync.h"

#include "HttpTransfer.h"
#include "NelvotronLog.h"
#include "ReplyBounds.h"
#include "ZipFunctions.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <cstdlib>
#include <cstring>

namespace {

void setErrorText(char* errorText, const char* text)
{
    // Callers hand a buffer of 255 bytes; the texts written here are far shorter.
    if (errorText)
        std::strcpy(errorText, text);
}

// The most bytes an answer may hold: a POST's is a JSON reply of the service; a GET's is a
// package, which may not be larger than what a package may unpack to (nor than one array
// holds).
qint64 answerLimit(emRequestType type)
{
    if (type != 0)
        return ReplyBounds::positiveSetting(HttpTransfer::JSON_REPLY_LIMIT_KEY, HttpTransfer::kDefaultJsonReplyLimit);
    return qMin<qint64>(ReplyBounds::positiveSetting(UNPACK_LIMIT_SETTING, UNPACK_LIMIT_DEFAULT_MIB), 1024) * 1024
        * 1024;
}

} // namespace

QtHttpOperSync::QtHttpOperSync(QWidget*) : QObject(nullptr) {}

QtHttpOperSync::~QtHttpOperSync() = default;

bool QtHttpOperSync::ExecuteRequest(emRequestType type, const QString& url, const char* body,
                                    HttpProgressCallback callback, void* param, unsigned char*& data,
                                    long long& length, char* errorText)
{
    data = nullptr;
    length = 0;
    if (m_pEventLoop) {
        // The wait lets GUI events run; one of them asking for a second request would
        // overwrite the objects of the first.
        setErrorText(errorText, "request in progress");
        return false;
    }
    m_bCancel = false;
    m_bProgressReported = false;
    m_nTotal = 0;
    const qint64 limit = answerLimit(type);
    m_pManager = new QNetworkAccessManager();
    m_pRequest = new QNetworkRequest(QUrl(url));
    m_pEventLoop = new QEventLoop();
    // No redirect is followed: a request (and a POST body with its signature) never goes
    // anywhere the caller did not name. A redirect answer is a failure, below.
    m_pRequest->setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The answer as it is, and no wait without end.
    ReplyBounds::prepare(*m_pRequest, ReplyBounds::idleTimeoutMs());
    QByteArray answer;
    // Takes what the reply has ready into the answer; false (and the reply aborted) when
    // the answer came encoded or announces or holds more than the limit.
    const auto collect = [&]() {
        if (!m_pReply->isOpen())
            return true;
        const bool encoded = !ReplyBounds::contentCoding(m_pReply).isEmpty();
        const qint64 announced = m_pReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (encoded || announced > limit || answer.size() + m_pReply->bytesAvailable() > limit) {
            m_bError = true;
            setErrorText(errorText, encoded ? "answer encoded" : "answer too large");
            m_pReply->abort();
            return false;
        }
        answer += m_pReply->readAll();
        return true;
    };
    if (type != 0) {
        const QByteArray bytes = body ? QByteArray(body) : QByteArray();
        m_pRequest->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        m_pRequest->setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
        m_pRequest->setRawHeader("Connection", "Keep-Alive");
        m_pReply = m_pManager->post(*m_pRequest, bytes);
        connect(m_pReply, &QNetworkReply::uploadProgress, this, &QtHttpOperSync::uploadProgress);
    } else {
        m_pReply = m_pManager->get(*m_pRequest);
        connect(m_pReply, &QNetworkReply::downloadProgress, this, &QtHttpOperSync::downloadProgress);
    }
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &QtHttpOperSync::OnError);
    // The end of the reply also ends a wait that no progress report would end; every piece
    // of the answer ends it too, so that the answer is taken (and bounded) as it arrives.
    connect(m_pReply, &QNetworkReply::finished, m_pEventLoop, &QEventLoop::quit);
    connect(m_pReply, &QNetworkReply::readyRead, m_pEventLoop, &QEventLoop::quit);
    // Qt reads no further ahead than the wait loop takes; a JSON request also has an end
    // (a GET is a package, which a slow link must still bring).
    ReplyBounds::bound(m_pReply, type != 0 ? ReplyBounds::requestTimeoutMs() : 0);
    m_bError = false;

    while (m_pReply && !m_bCancel) {
        if (m_bError || m_pReply->isFinished() || !m_pReply->isReadable())
            break;
        if (m_pEventLoop->exec() != 0) {
            // The application is quitting: no event runs any more, so neither the answer
            // nor a time-out could end this wait. It ends as a cancelled one does.
            m_bCancel = true;
            break;
        }
        if (!collect())
            break;
        // Reported after each progress report (not after each piece read in between).
        if (type == 0 && !m_bError && callback && m_bProgressReported)
            callback(param, url, m_nTotal, answer.size());
        m_bProgressReported = false;
    }
    if (!m_bError)
        collect();
    // A redirect that was not followed leaves its own page as the answer: no answer at all.
    const int status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        m_bError = true;

    bool result = false;
    data = static_cast<unsigned char*>(std::malloc(size_t(qMax(1, answer.size()))));
    if (!data) {
        m_bError = true;
        setErrorText(errorText, "memory alloc failed");
    } else if (!answer.isEmpty()) {
        std::memcpy(data, answer.constData(), size_t(answer.size()));
    }
    if (!m_bError) {
        length = answer.size();
        result = true;
    }
    delete m_pReply;
    m_pReply = nullptr;
    delete m_pManager;
    m_pManager = nullptr;
    delete m_pRequest;
    m_pRequest = nullptr;
    delete m_pEventLoop;
    m_pEventLoop = nullptr;

    if (!result || m_bCancel) {
        // The caller frees only what a successful request returns.
        std::free(data);
        data = nullptr;
        length = 0;
        return false;
    }
    return true;
}

bool QtHttpOperSync::DownloadFile(const QString& url, const QString& savePath, HttpProgressCallback callback,
                                  void* param, char* errorText)
{
    unsigned char* data = nullptr;
    long long length = 0;
    if (!ExecuteRequest(0, url, nullptr, callback, param, data, length, errorText)) {
        NelvotronLog::getInstance()->printError(QStringLiteral("Http request error: ")
                                                + QString::fromUtf8(errorText ? errorText : ""));
        return false;
    }
    bool written = false;
    QFile file(savePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        written = file.write(reinterpret_cast<const char*>(data), length) == length;
        file.close();
        if (!written)
            file.remove(); // half a file is no download
    } else {
        NelvotronLog::getInstance()->printError(QStringLiteral("Failed to open file %1 to write").arg(savePath));
    }
    std::free(data);
    return written;
}

void QtHttpOperSync::Cancel()
{
    m_bCancel = true;
    if (m_pEventLoop)
        m_pEventLoop->quit();
}

void QtHttpOperSync::downloadProgress(qlonglong, qlonglong bytesTotal)
{
    m_nTotal = bytesTotal;
    m_bProgressReported = true;
    if (m_pEventLoop)
        m_pEventLoop->quit();
}

void QtHttpOperSync::uploadProgress(qlonglong, qlonglong bytesTotal)
{
    m_nTotal = bytesTotal;
    if (m_pEventLoop)
        m_pEventLoop->quit();
}

void QtHttpOperSync::OnError(QNetworkReply::NetworkError)
{
    // The reply ends by itself after reporting its error (aborting it from inside its own
    // report is refused by Qt); the wait ends here, and the reply goes with the request.
    m_bError = true;
    if (m_pEventLoop)
        m_pEventLoop->quit();
}
