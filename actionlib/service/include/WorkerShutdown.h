#pragma once
// WorkerShutdown: ends a network worker's thread (the transport's, the downloader's) from
// another thread, within a bounded wait where it can.
//
// Qt may hold a worker inside one reply for minutes: a block of 100,000 header lines is
// taken in on the worker's thread in time that grows with the square of the lines, and a
// network manager that goes waits up to 5 s for its own HTTP thread. A worker held there
// has nothing of ours to finish, so the wait ends after a bound; the worker ends its
// network objects and its thread when it comes back, and handles no reply meanwhile. A
// worker inside one of its own reply handlers (writing a picture, unpacking a package) is
// waited for until it is done, however long that takes, so that no file is left half made.

#include "VEXActionLibGlobal.h"

#include <QThread>

#include <atomic>

class QObject;

class VEXACTIONLIB_EXPORT WorkerShutdown
{
public:
    static constexpr int kWaitMs = 2000;

    // Held by every reply slot for its whole run: a slot reached once a shutdown has begun
    // returns at once (handles() false).
    class Handling
    {
    public:
        explicit Handling(WorkerShutdown& shutdown);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;
        bool handles() const { return m_handles; }

    private:
        WorkerShutdown& m_shutdown;
        bool m_handles = false;
    };

    // The thread runs again (started by a later request): replies are handled again, and
    // a worker held by an earlier stop has ended, so the next stop stops the new thread.
    void restart()
    {
        m_held.store(false);
        m_ending.store(false);
    }
    // A shutdown has begun: the worker sends no further request either.
    bool ending() const { return m_ending.load(); }

    // From another thread: queues the worker's slot OnShutdown (it lives on thread), which
    // ends its network objects and quits the thread, and waits for the thread. False when
    // Qt still holds the worker after the bound: the thread then ends by itself later, and
    // the worker must not be deleted. A second call while the worker is held returns false
    // at once, and true once it has ended by itself (its shutdown ran before it ended).
    bool stop(QObject* worker, QThread& thread);
    // On the worker's own thread: replies are no longer handled from here on.
    void beginOnWorker() { m_ending.store(true); }

    // Keeps a worker that a stop gave up on (it may not be deleted while its thread runs)
    // until the process ends, reachable as such: its owner lets go of it, and a leak check
    // at exit must not take it for one.
    static void leaveToProcessEnd(QObject* worker);

private:
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_handling{0};
    // Set and read on the threads that stop and restart the worker (the GUI thread, the
    // downloader's).
    std::atomic<bool> m_held{false};
};
