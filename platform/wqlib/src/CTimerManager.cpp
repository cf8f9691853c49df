/*
 * A process-wide set of one-shot timers keyed by an int id; each emits sigTimeout(id) once. The
 * timer is removed before the signal, so a slot may add the same id again.
 */
#include "CTimerManager.h"

#include <QTimer>

CTimerManager::CTimerManager(QObject* parent) : QObject(parent)
{
}

CTimerManager* CTimerManager::getInstance()
{
    // Made once and never deleted; it has no parent.
    static CTimerManager* instance = new CTimerManager;
    return instance;
}

void CTimerManager::addTimer(int id, int ms)
{
    QTimer* timer = m_timers.value(id, nullptr);
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, id] {
            removeTimer(id);
            emit sigTimeout(id);
        });
        m_timers.insert(id, timer);
    }
    // Adding an id that is still waiting restarts its timer with the new interval instead of
    // making a second one.
    timer->start(ms);
}

void CTimerManager::removeTimer(int id)
{
    if (QTimer* timer = m_timers.take(id)) {
        timer->stop();
        // deleteLater, since this runs from inside the timer's own timeout.
        timer->deleteLater();
    }
}

bool CTimerManager::isActive(int id) const
{
    const QTimer* timer = m_timers.value(id, nullptr);
    return timer && timer->isActive();
}
