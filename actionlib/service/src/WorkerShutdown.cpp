#include "WorkerShutdown.h"

#include "NelvotronLog.h"

#include <QMetaObject>
#include <QObject>

WorkerShutdown::Handling::Handling(WorkerShutdown& shutdown) : m_shutdown(shutdown)
{
    // Counted before the check: a shutdown that begins after the check sees this handler
    // running and waits for it.
    m_shutdown.m_handling.fetch_add(1);
    m_handles = !m_shutdown.m_ending.load();
}

WorkerShutdown::Handling::~Handling()
{
    m_shutdown.m_handling.fetch_sub(1);
}

bool WorkerShutdown::stop(QObject* worker, QThread& thread)
{
    m_ending.store(true);
    if (m_held) {
        if (thread.isRunning())
            return false;
        m_held = false; // it came back and ended by itself
    }
    if (!thread.isRunning())
        thread.start(QThread::InheritPriority);
    // By name: the call carries nothing of this thread's for the worker to read.
    QMetaObject::invokeMethod(worker, "OnShutdown", Qt::QueuedConnection);
    while (!thread.wait(kWaitMs)) {
        if (m_handling.load() == 0) {
            m_held = true;
            NelvotronLog::getInstance()->printError(
                QStringLiteral("%1: Qt holds the worker past %2 ms; its thread ends by itself")
                    .arg(QLatin1String(worker->metaObject()->className()))
                    .arg(kWaitMs));
            return false;
        }
    }
    return true;
}
