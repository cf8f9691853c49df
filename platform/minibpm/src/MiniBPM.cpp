#include "MiniBPM.h"

#include <BPMDetect.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <type_traits>
#include <vector>

static_assert(std::is_same<soundtouch::SAMPLETYPE, float>::value,
              "SoundTouch must be built with float samples");

namespace {
// Below this there is too little signal to find beats in.
constexpr float kMinSampleRate = 1000.0f;
constexpr float kMaxSampleRate = 1.0e7f;
// SoundTouch's detector refuses rates below about 8 kHz (it decimates by at least 8 to
// reach 1 kHz); slower runs, such as every third frame of a 22050 Hz track, are fed to it
// with each sample repeated, which keeps the envelope and so the beat.
constexpr int kMinDetectorRate = 8000;
// The detector may overwrite its input, so samples go through a scratch block.
constexpr int kBlockFrames = 8192;
} // namespace

struct MiniBPM::Detector
{
    Detector(int rate, int repeat)
        : bpm(1, rate * repeat)
        , repeat(repeat)
        , block(size_t(kBlockFrames) * size_t(repeat))
    {
    }
    soundtouch::BPMDetect bpm;
    int repeat;
    std::vector<float> block;
    bool fed = false;
};

MiniBPM::MiniBPM(float sampleRate)
    : m_sampleRate(sampleRate)
{
}

MiniBPM::~MiniBPM() = default;

void MiniBPM::reset()
{
    m_detector.reset();
}

void MiniBPM::process(const float* samples, int nsamples)
{
    if (!samples || nsamples <= 0 || !std::isfinite(m_sampleRate) || m_sampleRate < kMinSampleRate
        || m_sampleRate > kMaxSampleRate)
        return;
    try {
        if (!m_detector) {
            const int rate = static_cast<int>(m_sampleRate);
            m_detector.reset(new Detector(rate, (kMinDetectorRate + rate - 1) / rate));
        }
        Detector& d = *m_detector;
        for (int done = 0; done < nsamples;) {
            const int n = std::min(kBlockFrames, nsamples - done);
            if (d.repeat == 1) {
                std::copy(samples + done, samples + done + n, d.block.begin());
            } else {
                for (int i = 0; i < n; ++i)
                    std::fill_n(d.block.begin() + ptrdiff_t(i) * d.repeat, d.repeat, samples[done + i]);
            }
            d.bpm.inputSamples(d.block.data(), n * d.repeat);
            done += n;
        }
        d.fed = true;
    } catch (const std::exception&) {
        m_detector.reset(); // the detector's own refusal means: no tempo
    }
}

double MiniBPM::estimateTempo()
{
    if (!m_detector || !m_detector->fed)
        return 0.0;
    float bpm = 0.0f;
    try {
        bpm = m_detector->bpm.getBpm();
    } catch (const std::exception&) {
        bpm = 0.0f;
    }
    m_detector.reset();
    return std::isfinite(bpm) && bpm > 0.0f ? static_cast<double>(bpm) : 0.0;
}

double MiniBPM::estimateTempoOfSamples(const float* samples, int nsamples)
{
    reset();
    process(samples, nsamples);
    return estimateTempo();
}
