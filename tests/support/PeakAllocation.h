#pragma once
// The most heap memory in use at once while an instance lives, above what was in use when it
// was made. It reads the sanitizers' own count of allocated bytes (freed blocks held back by
// AddressSanitizer do not count, as they would in the resident size) on a thread of its own.
//
//   PeakAllocation peak;
//   ... the work ...
//   QVERIFY(peak.isAvailable());
//   QVERIFY(peak.stop() < 16 << 20);
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

// Provided by the sanitizer runtimes; weak, so that a build without one still links.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

class PeakAllocation
{
public:
    PeakAllocation()
        : m_base(current()), m_peak(m_base), m_sampler([this] {
              while (!m_stop.load(std::memory_order_acquire)) {
                  const std::size_t now = current();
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

    // False in a build without a sanitizer: then nothing is measured.
    static bool isAvailable() { return __sanitizer_get_current_allocated_bytes != nullptr; }

    // Ends the sampling; the peak in bytes above the start.
    long long stop()
    {
        if (m_sampler.joinable()) {
            m_stop.store(true, std::memory_order_release);
            m_sampler.join();
        }
        const std::size_t peak = m_peak.load(std::memory_order_relaxed);
        return peak > m_base ? static_cast<long long>(peak - m_base) : 0;
    }

private:
    static std::size_t current() { return isAvailable() ? __sanitizer_get_current_allocated_bytes() : 0; }

    const std::size_t m_base;
    std::atomic<std::size_t> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};
