#pragma once

#include <memory>

// Estimates the tempo of a piece of music, in beats per minute, from mono float
// samples. The samples may have any scale (the detector works on their envelope).
// Tempos outside the detector's range of about 45 to 190 BPM are not found.
class MiniBPM
{
public:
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
    struct Detector;
    std::unique_ptr<Detector> m_detector;
    float m_sampleRate;
};
