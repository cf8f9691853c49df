#pragma once
// The time source of the playback thread: a monotonic "milliseconds since the run began"
// and a timed wait on the playback condition. Playback takes it as a seam so that its
// timing can be driven by a virtual clock.
#include <QElapsedTimer>
#include <QtGlobal>

class QMutex;
class QWaitCondition;

class IPlaybackClock
{
public:
    virtual ~IPlaybackClock() = default;
    // Marks the beginning of a run.
    virtual void restart() = 0;
    // Whole milliseconds since the last restart.
    virtual qint64 elapsedMs() = 0;
    // Called with mutex locked: waits on condition for at most ms milliseconds or until
    // woken, and returns with mutex locked again. May return early (spurious wake-up).
    virtual void waitFor(QWaitCondition& condition, QMutex& mutex, qint64 ms) = 0;
};

// Wall-clock time of the machine (monotonic).
class CSteadyPlaybackClock : public IPlaybackClock
{
public:
    void restart() override { m_timer.start(); }
    qint64 elapsedMs() override { return m_timer.isValid() ? m_timer.elapsed() : 0; }
    void waitFor(QWaitCondition& condition, QMutex& mutex, qint64 ms) override;

private:
    QElapsedTimer m_timer;
};
