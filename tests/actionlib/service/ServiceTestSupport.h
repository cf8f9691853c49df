#pragma once
// Shared set-up of the client tests: a loopback web service that checks the configured
// signing constant, the client pointed at it, and a capture of every log line.
#include "ActItemData.h"
#include "CConfigs.h"
#include "CIniConfig.h"
#include "LoopbackWebService.h"
#include "NelvoTest.h"
#include "RequestEnvelope.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QtTest>

#include <mutex>
#include <type_traits>

namespace ServiceTest {

// Starts service with the client's own signing constant and stores its address as the
// web-service address, so that a hub made afterwards talks to it.
inline bool startService(LoopbackWebService& service)
{
    // The loopback needs no network bearer plugin. Without plugin folders (the platform
    // plugin is loaded already) the first network manager starts no D-Bus thread of Qt's,
    // whose uninstrumented hand-overs ThreadSanitizer would report as races.
    QCoreApplication::setLibraryPaths(QStringList());
    service.setSigningConstant(RequestEnvelope::signingConstant());
    if (!service.start())
        return false;
    CIniConfig::getInstance()->setValueServer(service.baseUrl());
    return true;
}

// The address of a port of 127.0.0.1 where a connection is refused.
inline QString refusingUrl()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(NelvoTest::refusingPort());
}

inline void useActionFolder(const QString& folder)
{
    CIniConfig::getInstance()->setValueActPath(folder);
}

// Before each test of replies: no request seen, no reply scripted, no picture stored.
inline void startAfresh(LoopbackWebService& service)
{
    service.clearRequests();
    service.clearScripts();
    QDir(CConfigs::getLocalPreviewImgDir()).removeRecursively();
    QDir(CConfigs::getLocalDetailedImageDir()).removeRecursively();
}

// The actions a spy on SigItemDate recorded for a request.
inline QList<ActItemData> itemsOf(const QSignalSpy& spy, int requestId)
{
    QList<ActItemData> items;
    for (const QList<QVariant>& call : spy) {
        if (call.at(0).toInt() == requestId)
            items << call.at(1).value<ActItemData>();
    }
    return items;
}

// Records a signal as QSignalSpy does, but on the test's own thread: the signal reaches the
// spy through a queued connection. A QSignalSpy on a worker's signal appends on the
// worker thread while the test reads it.
template <typename Sender, typename... Args>
class ThreadSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <typename Object>
    ThreadSpy(const Object* sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) { append(QList<QVariant>{QVariant::fromValue(std::decay_t<Args>(args))...}); },
            Qt::QueuedConnection);
    }
};

// Every message written through Qt's message handler while an instance lives. Worker
// threads log at any moment, so the capture is reached only under one process-wide lock
// (a standard one, whose ordering ThreadSanitizer sees).
class LogCapture
{
public:
    LogCapture()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        current() = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QStringList lines() const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        return m_lines;
    }
    bool contains(const QString& text) const
    {
        for (const QString& line : lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const std::lock_guard<std::mutex> lock(mutex());
        if (LogCapture* capture = current())
            capture->m_lines << message;
    }
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace ServiceTest
