// HttpDownload: construction, the worker thread and shutting down.
#include "HttpDownload.h"

#include "ReplyBounds.h"

#include <QMetaObject>
#include <QNetworkAccessManager>

HttpDownload::HttpDownload(const QString& actionFolder)
    : QObject(nullptr), m_nRequestId(-1), m_strActionFolder(actionFolder),
      m_nIdleTimeoutMs(ReplyBounds::idleTimeoutMs())
{
    registerActItemDataMetaType();
    moveToThread(&m_workThread);
    connect(this, &HttpDownload::SigToPauseDownload, this, &HttpDownload::OnPauseDownload);
    connect(this, &HttpDownload::SigToResumeDownload, this, &HttpDownload::OnResumeDownload);
    connect(this, &HttpDownload::SigInit, this, &HttpDownload::OnInit);
    connect(this, &HttpDownload::SigDownloadAction, this, &HttpDownload::OnDownloadAction);
    m_workThread.start(QThread::InheritPriority);
    emit SigInit();
}

HttpDownload::~HttpDownload()
{
    // A worker that Qt holds is waited for as long as it takes: the thread may not go first.
    if (m_workThread.isRunning() && !shutdown())
        stopThread();
    delete m_pNetworkManager; // only left when the worker never ran its init
    m_pNetworkManager = nullptr;
}

void HttpDownload::OnInit()
{
    if (!m_pNetworkManager)
        m_pNetworkManager = new QNetworkAccessManager();
}

void HttpDownload::stopThread()
{
    m_workThread.quit();
    m_workThread.wait();
}

bool HttpDownload::shutdown()
{
    if (QThread::currentThread() == &m_workThread) {
        m_shutdown.beginOnWorker();
        OnShutdown();
        return true;
    }
    if (!m_shutdown.stop(this, m_workThread))
        return false;
    // Pairs with the store at the end of OnShutdown: Qt's own hand-over is invisible to the
    // thread checkers, this one is not.
    m_bShutDown.load(std::memory_order_acquire);
    return true;
}

void HttpDownload::OnShutdown()
{
    if (m_pNetworkManager) {
        m_pNetworkManager->disconnect();
        for (QNetworkReply* reply : m_pNetworkManager->findChildren<QNetworkReply*>())
            reply->disconnect(this);
        delete m_pNetworkManager;
        m_pNetworkManager = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexReplies);
        m_mapReplies.clear();
    }
    m_mapItems.clear();
    m_mapTransfers.clear();
    m_bShutDown.store(true, std::memory_order_release);
    // Its last act: the thread ends once this call returns.
    m_workThread.quit();
}
