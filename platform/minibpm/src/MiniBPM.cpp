#include "MiniBPM.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Below this there is too little signal to find beats in.
constexpr float kMinSampleRate = 1000.0f;
constexpr float kMaxSampleRate = 1.0e7f;
// Onset values per second: a beat of the fastest tempo spans some 120 of them, and the
// autocorrelation of an hour of music stays cheap.
constexpr double kTargetEnvelopeRate = 400.0;
// Loudness is measured over this long (seconds): the period of a 50 Hz bass note.
constexpr double kLoudnessWindow = 0.02;
// A shorter period whose correlation comes this close to the strongest one is the beat;
// the strongest is then a half-bar or bar of it. Quieter off-beats (hi-hats between the
// beats) stay well below this share.
constexpr double kSubdivisionShare = 0.75;
// The period is refined on its multiples up to this one: a peak found k periods away
// pins the period k times more finely.
constexpr int kMaxRefineMultiple = 4;

// Sum of a[i] * b[i]. Eight running sums keep the multiply-adds independent, which is
// several times faster than one sum and no less exact.
double dot(const float* a, const float* b, size_t n)
{
    float s[8] = {};
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            s[k] += a[i + size_t(k)] * b[i + size_t(k)];
    double sum = 0.0;
    for (float part : s)
        sum += double(part);
    for (; i < n; ++i)
        sum += double(a[i]) * double(b[i]);
    return sum;
}

// Mean product of the envelope with itself shifted by lag: all lags weigh alike, however
// much of the envelope overlaps.
double correlation(const std::vector<float>& x, int lag)
{
    const size_t n = x.size() - size_t(lag);
    return dot(x.data(), x.data() + lag, n) / double(n);
}

// Where the parabola through three neighbouring values peaks, relative to the middle one.
double peakOffset(double left, double middle, double right)
{
    const double curvature = left - 2.0 * middle + right;
    if (!(curvature < 0.0))
        return 0.0;
    return std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5);
}

// The best lag near `centre` (within `reach`), refined between whole lags; 0 when the
// envelope is too short to hold it.
double refinedPeak(const std::vector<float>& x, double centre, int reach)
{
    const int first = int(std::floor(centre)) - reach;
    const int last = int(std::ceil(centre)) + reach;
    if (first < 2 || size_t(last) + 1 >= x.size() / 2)
        return 0.0;
    int best = first;
    double bestValue = correlation(x, first);
    for (int lag = first + 1; lag <= last; ++lag) {
        const double value = correlation(x, lag);
        if (value > bestValue) {
            bestValue = value;
            best = lag;
        }
    }
    return best + peakOffset(correlation(x, best - 1), bestValue, correlation(x, best + 1));
}

// Blurs the envelope with the binomial kernel 1 4 6 4 1 (the ends repeat outward).
void smooth(std::vector<float>& x)
{
    const size_t n = x.size();
    if (n < 3)
        return;
    const std::vector<float> in(x);
    auto v = [&](ptrdiff_t i) { return in[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))]; };
    for (size_t i = 0; i < n; ++i) {
        const ptrdiff_t j = ptrdiff_t(i);
        x[i] = (v(j - 2) + 4.0f * v(j - 1) + 6.0f * v(j) + 4.0f * v(j + 1) + v(j + 2)) / 16.0f;
    }
}

} // namespace

MiniBPM::MiniBPM(float sampleRate)
{
    if (std::isfinite(sampleRate) && sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate) {
        m_hop = std::max(1, int(std::lround(double(sampleRate) / kTargetEnvelopeRate)));
        m_envelopeRate = double(sampleRate) / m_hop;
        m_window.assign(size_t(std::max(1L, std::lround(kLoudnessWindow * m_envelopeRate))), 0.0);
    }
}

MiniBPM::~MiniBPM() = default;

void MiniBPM::reset()
{
    m_inHop = 0;
    m_energy = 0.0;
    std::fill(m_window.begin(), m_window.end(), 0.0);
    m_windowNext = 0;
    m_windowEnergy = 0.0;
    m_previousLevel = 0.0;
    m_haveLevel = false;
    m_onsets.clear();
}

void MiniBPM::process(const float* samples, int nsamples)
{
    if (!samples || nsamples <= 0 || !usable())
        return;
    // The onset strength of each hop is how much its loudness (RMS) rose over the hop
    // before: beats are where sound starts, not where it is loud.
    for (int i = 0; i < nsamples; ++i) {
        const double x = std::isfinite(samples[i]) ? double(samples[i]) : 0.0;
        m_energy += x * x;
        if (++m_inHop < m_hop)
            continue;
        m_windowEnergy += m_energy - m_window[m_windowNext];
        m_window[m_windowNext] = m_energy;
        m_windowNext = (m_windowNext + 1) % m_window.size();
        const double level = std::sqrt(std::max(0.0, m_windowEnergy) / double(m_hop * m_window.size()));
        if (m_haveLevel)
            m_onsets.push_back(float(std::max(0.0, level - m_previousLevel)));
        m_previousLevel = level;
        m_haveLevel = true;
        m_energy = 0.0;
        m_inHop = 0;
    }
}

double MiniBPM::estimateTempo()
{
    std::vector<float> onsets;
    onsets.swap(m_onsets);
    reset();
    if (!usable())
        return 0.0;

    const int n = int(onsets.size());
    const int minLag = std::max(2, int(std::floor(60.0 * m_envelopeRate / kMaxBpm)));
    const int maxLag = std::min(int(std::ceil(60.0 * m_envelopeRate / kMinBpm)), n / 2 - 2);
    if (maxLag <= minLag)
        return 0.0; // shorter than two beats of the slowest tempo

    // A beat whose period is no whole number of onset values lands on alternating
    // neighbours; a slight blur keeps its correlation peak whole.
    smooth(onsets);
    double mean = 0.0;
    for (float v : onsets)
        mean += double(v);
    mean /= n;
    for (float& v : onsets)
        v = float(double(v) - mean);
    if (!(correlation(onsets, 0) > 0.0))
        return 0.0; // silence, or a level that never changes

    // Correlations of every candidate period, and one either side for the refinement.
    const int firstLag = minLag - 1;
    std::vector<double> ac(size_t(maxLag - firstLag + 2));
    for (int lag = firstLag; lag <= maxLag + 1; ++lag)
        ac[size_t(lag - firstLag)] = correlation(onsets, lag);
    auto at = [&](int lag) { return ac[size_t(lag - firstLag)]; };

    int best = minLag;
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        if (at(lag) > at(best))
            best = lag;
    if (!(at(best) > 0.0))
        return 0.0; // nothing repeats

    // The strongest period may span two, three or four beats of a steady pulse: the
    // shortest fraction of it that repeats nearly as strongly is the beat.
    int beat = best;
    for (int parts = 2; double(best) / parts >= minLag - 1; ++parts) {
        const int centre = int(std::lround(double(best) / parts));
        int peak = -1;
        for (int lag = std::max(firstLag, centre - 1); lag <= std::min(maxLag + 1, centre + 1); ++lag)
            if (peak < 0 || at(lag) > at(peak))
                peak = lag;
        if (peak >= minLag && peak < beat && at(peak) >= kSubdivisionShare * at(best))
            beat = peak;
    }

    double period = beat + peakOffset(at(beat - 1), at(beat), at(beat + 1));
    for (int multiple = kMaxRefineMultiple; multiple >= 2; --multiple) {
        const double peak = refinedPeak(onsets, period * multiple, 2);
        if (peak > 0.0) {
            period = peak / multiple;
            break;
        }
    }
    return 60.0 * m_envelopeRate / period;
}

double MiniBPM::estimateTempoOfSamples(const float* samples, int nsamples)
{
    reset();
    process(samples, nsamples);
    return estimateTempo();
}
