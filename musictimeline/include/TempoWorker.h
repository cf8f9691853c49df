#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MiniBPM;

// Estimates the tempo on a worker thread while the music is still being decoded, so that
// the estimate (the slowest step of a load) overlaps the decoding instead of following it.
// Samples are handed over in runs, in order; the result equals one estimate over all runs.
class TempoWorker
{
public:
    explicit TempoWorker(float sampleRate);
    // Abandons a run that was not finished and waits for the thread.
    ~TempoWorker();

    TempoWorker(const TempoWorker&) = delete;
    TempoWorker& operator=(const TempoWorker&) = delete;

    void push(std::vector<float> samples);
    // Waits until every run is processed; the estimate in beats per minute (0 for none).
    double finish();

private:
    void run();

    std::unique_ptr<MiniBPM> m_estimator;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<float>> m_queue;
    bool m_closed = false;
    bool m_abandoned = false;
    std::thread m_thread;
};
