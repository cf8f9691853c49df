/*
 * Queues changes from any thread and runs them on the owner thread in batches. Each change runs
 * only if its record is still alive, otherwise its release runs instead.
 */
#include "RecordHandOver.h"

#include <QCoreApplication>
#include <QMetaObject>

void RecordHandOver::post(Change change)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wake = m_pending.empty();
        m_pending.push_back(std::move(change));
    }
    // One queued call drains everything queued until it runs.
    if (wake)
        QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
}

std::vector<RecordHandOver::Change> RecordHandOver::takePending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Change> pending;
    // Swapping under the lock lets actions run without holding it, so a running action may post
    // again.
    pending.swap(m_pending);
    return pending;
}

void RecordHandOver::runPending()
{
    for (Change& change : takePending()) {
        if (RecordLifetime::alive(change.alive))
            change.action();
        else if (change.releaseUnrun)
            change.releaseUnrun();
    }
}

void RecordHandOver::discardPending()
{
    // Removes the queued runPending call, since everything it would run is released here instead.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    for (Change& change : takePending()) {
        if (change.releaseUnrun)
            change.releaseUnrun();
    }
}
