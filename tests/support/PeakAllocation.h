#pragma once
// The most heap memory in use at once while an instance lives, above what was in use when it
// was made, sampled on a thread of its own. Every build counts: a sanitizer build reads the
// sanitizer's own count of allocated bytes (freed blocks held back by AddressSanitizer do
// not count, as they would in the resident size); any other build counts the bytes the
// program's own allocator hands out (PeakAllocation.cpp; link nelvo_peakallocation).
//
//   PeakAllocation peak;
//   ... the work ...
//   QVERIFY(peak.isAvailable());
//   QVERIFY(peak.stop() < 16 << 20);
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace NelvoTest {
// Bytes of heap in use by the whole process now; -1 when this build cannot tell.
long long heapBytesInUse();
} // namespace NelvoTest

class PeakAllocation
{
public:
    PeakAllocation()
        : m_base(current()), m_peak(m_base), m_sampler([this] {
              while (!m_stop.load(std::memory_order_acquire)) {
                  const long long now = current();
                  if (now > m_peak.load(std::memory_order_relaxed))
                      m_peak.store(now, std::memory_order_relaxed);
                  std::this_thread::sleep_for(std::chrono::microseconds(500));
              }
          })
    {
    }
    ~PeakAllocation() { stop(); }
    PeakAllocation(const PeakAllocation&) = delete;
    PeakAllocation& operator=(const PeakAllocation&) = delete;

    // Whether this build counts its heap (false only where neither a sanitizer nor the
    // counting allocator is there); without it nothing is measured.
    static bool isAvailable() { return NelvoTest::heapBytesInUse() >= 0; }

    // Ends the sampling; the peak in bytes above the start.
    long long stop()
    {
        if (m_sampler.joinable()) {
            m_stop.store(true, std::memory_order_release);
            m_sampler.join();
        }
        const long long peak = m_peak.load(std::memory_order_relaxed);
        return peak > m_base ? peak - m_base : 0;
    }

private:
    static long long current()
    {
        const long long bytes = NelvoTest::heapBytesInUse();
        return bytes > 0 ? bytes : 0;
    }

    const long long m_base;
    std::atomic<long long> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};
