#include "WorkerShutdown.h"

#include "NelvotronLog.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <vector>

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
    if (m_held.load()) {
        if (thread.isRunning())
            return false;
        // It came back, ran the shutdown queued for it and ended: nothing is left to do. Its
        // thread is not started again for nothing: the owner's acquire after this call
        // orders what the old thread wrote before the owner's reads, not a new thread's.
        m_held.store(false);
        return true;
    }
    if (!thread.isRunning())
        thread.start(QThread::InheritPriority);
    // By name: the call carries nothing of this thread's for the worker to read.
    QMetaObject::invokeMethod(worker, "OnShutdown", Qt::QueuedConnection);
    while (!thread.wait(kWaitMs)) {
        if (m_handling.load() == 0) {
            m_held.store(true);
            NelvotronLog::getInstance()->printError(
                QStringLiteral("%1: Qt holds the worker past %2 ms; its thread ends by itself")
                    .arg(QLatin1String(worker->metaObject()->className()))
                    .arg(kWaitMs));
            return false;
        }
    }
    return true;
}

void WorkerShutdown::leaveToProcessEnd(QObject* worker)
{
    // Never destroyed: a list destroyed with the other statics at exit would drop the
    // workers before the leak check that follows it.
    static std::mutex* const mutex = new std::mutex;
    static std::vector<QObject*>* const left = new std::vector<QObject*>;
    const std::lock_guard<std::mutex> lock(*mutex);
    left->push_back(worker);
}
