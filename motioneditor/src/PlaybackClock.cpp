/*
 * Blocks on a wait condition for up to a given number of milliseconds.
 */
#include "PlaybackClock.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

void CSteadyPlaybackClock::waitFor(QWaitCondition& condition, QMutex& mutex, qint64 ms)
{
    // Zero or negative returns at once; the caller holds the mutex.
    if (ms > 0)
        condition.wait(&mutex, QDeadlineTimer(ms, Qt::PreciseTimer));
}
