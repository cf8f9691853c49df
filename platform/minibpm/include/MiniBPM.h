#pragma once

#include <cstddef>
#include <vector>

// Estimates the tempo of a piece of music, in beats per minute, from mono float
// samples of any rate from 1 kHz up and of any scale. The music is reduced to an onset
// envelope of about 400 values a second while it is fed; the estimate then looks for the
// strongest beat period between kMinBpm and kMaxBpm in that envelope's autocorrelation.
// Slower or faster music is answered by a multiple or a fraction of its tempo that lies in
// the range.
class MiniBPM
{
public:
    static constexpr double kMinBpm = 48.0;
    static constexpr double kMaxBpm = 195.0;

    explicit MiniBPM(float sampleRate);
    ~MiniBPM();

    MiniBPM(const MiniBPM&) = delete;
    MiniBPM& operator=(const MiniBPM&) = delete;

    // Feeds the next run of samples; runs may be of any length (the result does not
    // depend on how the music is cut). The samples are not changed.
    void process(const float* samples, int nsamples);
    // The tempo of everything fed since construction or the last reset, or 0 when none
    // can be found (too short, silent, nothing fed, or a sample rate too low to analyse).
    // Ends the run: the next process() starts a new one.
    double estimateTempo();
    void reset();

    // reset(), process() and estimateTempo() in one call.
    double estimateTempoOfSamples(const float* samples, int nsamples);

private:
    bool usable() const { return m_hop > 0; }

    double m_envelopeRate = 0.0; // onset values per second
    int m_hop = 0;               // samples per onset value; 0 for an unusable rate
    int m_inHop = 0;             // samples of the current hop seen so far
    double m_energy = 0.0;       // their summed squares
    // Summed squares of the last few hops: the loudness is taken over a window long
    // enough to hold a period of a bass note, so that its waveform does not ripple.
    std::vector<double> m_window;
    size_t m_windowNext = 0;
    double m_windowEnergy = 0.0;
    double m_previousLevel = 0.0;
    bool m_haveLevel = false;
    std::vector<float> m_onsets;
};
