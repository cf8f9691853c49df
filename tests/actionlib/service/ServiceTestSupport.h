#pragma once
// Shared set-up of the client tests: a loopback web service that checks the configured
// signing constant, the client pointed at it, and a capture of every log line.
#include "CIniConfig.h"
#include "LoopbackWebService.h"
#include "RequestEnvelope.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtTest>

namespace ServiceTest {

// Starts service with the client's own signing constant and stores its address as the
// web-service address, so that a hub made afterwards talks to it.
inline bool startService(LoopbackWebService& service)
{
    service.setSigningConstant(RequestEnvelope::signingConstant());
    if (!service.start())
        return false;
    CIniConfig::getInstance()->setValueServer(service.baseUrl());
    return true;
}

inline void useActionFolder(const QString& folder)
{
    CIniConfig::getInstance()->setValueActPath(folder);
}

// Every message written through Qt's message handler while an instance lives.
class LogCapture
{
public:
    LogCapture()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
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
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (LogCapture* capture = instance()) {
            QMutexLocker lock(&capture->m_mutex);
            capture->m_lines << message;
        }
    }
    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace ServiceTest
