/*
 * Downloads a web address into a local file without blocking, through a QNetworkAccessManager.
 * ExecuteRequest starts a GET and returns at once; readyRead writes each arriving piece into the
 * file, and httpFinish closes the file, deletes it on failure and emits requestResultSignal.
 * Between these calls the object keeps the current reply, the target file and three flags
 * (cancelled, write failed, refused), any of which turns an otherwise error-free finish into a
 * failure. Only one download runs at a time: starting another drops the one still running.
 */
#include "QtHttpOper.h"

#include "LocalFileName.h"
#include "ReplyBounds.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <cstring>

QtHttpOper::QtHttpOper(QWidget* parent) : QWidget(parent), m_pManager(new QNetworkAccessManager(this)) {}

QtHttpOper::~QtHttpOper()
{
    dropReply();
    delete m_pFile;
}

bool QtHttpOper::DownloadFile(const QString& url, const QString& savePath, char* errorText)
{
    return ExecuteRequest(0, url, savePath.toUtf8().constData(), errorText);
}

bool QtHttpOper::ExecuteRequest(emRequestType type, const QString& url, const char* data, char* errorText)
{
    // Any type other than 0 starts nothing and still reports success.
    if (type != 0)
        return true;
    // Only web addresses: a file: or data: address would copy local data into the file.
    if (!isFetchableUrl(QUrl(url, QUrl::TolerantMode))) {
        if (errorText)
            std::strcpy(errorText, "unsupported url");
        return false;
    }
    // A download still running would otherwise keep writing into the new file.
    dropReply();
    // Reset for each download, so a failure of the previous one cannot fail this one.
    m_bCancelled = false;
    m_bWriteFailed = false;
    m_bRefused = false;
    delete m_pFile;
    m_pFile = new QFile(QString::fromUtf8(data ? data : ""));
    if (!m_pFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (errorText)
            std::strcpy(errorText, "file create failed");
        return false;
    }
    m_request.setUrl(QUrl(url, QUrl::TolerantMode));
    ReplyBounds::prepare(m_request, ReplyBounds::idleTimeoutMs());
    // The reply stays here until httpFinish or dropReply hands it to deleteLater.
    m_pReply = m_pManager->get(m_request);
    connect(m_pReply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(downloadProgress(qlonglong, qlonglong)));
    connect(m_pReply, SIGNAL(readyRead()), this, SLOT(readyRead()));
    connect(m_pReply, SIGNAL(finished()), this, SLOT(httpFinish()));
    return true;
}

void QtHttpOper::Cancel()
{
    m_bCancelled = true;
    if (m_pReply)
        m_pReply->abort();
    // The abort above also ends in httpFinish, which then reports failure because m_bCancelled is
    // set.
    emit requestResultSignal(false, nullptr, 0);
}

void QtHttpOper::readyRead()
{
    if (!m_pReply || !m_pFile)
        return;
    if (!ReplyBounds::contentCoding(m_pReply).isEmpty()) {
        // Asked for as it is: an encoded body is not the file.
        if (!m_bRefused) {
            // The flag keeps later readyRead calls from aborting again; httpFinish reads it to
            // fail the download.
            m_bRefused = true;
            m_pReply->abort();
        }
        return;
    }
    const QByteArray bytes = m_pReply->readAll();
    // A short write aborts only once; the partial file is removed in httpFinish.
    if (m_pFile->write(bytes) != bytes.size() && !m_bWriteFailed) {
        m_bWriteFailed = true;
        m_pReply->abort();
    }
}

void QtHttpOper::httpFinish()
{
    if (!m_pReply)
        return;
    const bool ok = !m_bCancelled && !m_bWriteFailed && !m_bRefused && m_pReply->error() == QNetworkReply::NoError;
    if (m_pFile) {
        m_pFile->flush();
        m_pFile->close();
        // Every failure, including cancel, refusal and a short write, deletes what was written.
        if (!ok)
            m_pFile->remove();
        delete m_pFile;
        m_pFile = nullptr;
    }
    m_pReply->deleteLater();
    m_pReply = nullptr;
    emit requestResultSignal(ok, nullptr, 0);
}

void QtHttpOper::downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    emit downloadProgressSignal(m_pFile ? QFileInfo(m_pFile->fileName()).fileName() : QString(), bytesReceived,
                                bytesTotal);
}

void QtHttpOper::dropReply()
{
    if (!m_pReply)
        return;
    // Disconnecting first keeps the aborted reply's finished signal from reaching httpFinish,
    // which would close and remove the file of the next download.
    m_pReply->disconnect(this);
    m_pReply->abort();
    m_pReply->deleteLater();
    m_pReply = nullptr;
}
