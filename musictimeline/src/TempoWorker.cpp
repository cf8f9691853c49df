/*
 * Runs a tempo estimator on a thread of its own: push queues sample blocks under the mutex and
 * wakes the thread, run processes them in queue order, and finish closes the queue, waits for the
 * thread to drain it, then reads the estimate.
 */
#include "TempoWorker.h"

#include "MiniBPM.h"

TempoWorker::TempoWorker(float sampleRate)
    : m_estimator(new MiniBPM(sampleRate))
    , m_thread(&TempoWorker::run, this)
{
}

TempoWorker::~TempoWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Abandoning makes run return with blocks still queued, so destruction does not wait for
        // them to be processed.
        m_abandoned = true;
        m_closed = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void TempoWorker::push(std::vector<float> samples)
{
    if (samples.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return;
        m_queue.push_back(std::move(samples));
    }
    m_wake.notify_one();
}

double TempoWorker::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second finish, once the thread has been joined, returns 0.0 instead of an estimate.
        if (m_closed && !m_thread.joinable())
            return 0.0;
        m_closed = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    return m_estimator->estimateTempo();
}

void TempoWorker::run()
{
    for (;;) {
        std::vector<float> samples;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closed || !m_queue.empty(); });
            if (m_abandoned || m_queue.empty())
                return; // closed and drained, or no longer wanted
            samples = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_estimator->process(samples.data(), int(samples.size()));
    }
}
