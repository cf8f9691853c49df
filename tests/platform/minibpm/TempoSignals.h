#pragma once
// Music of a known tempo for the tempo tests, as mono float samples.
#include <cmath>
#include <cstddef>
#include <vector>

namespace TempoSignals {

// A click track: a short decaying 1 kHz burst on every beat, over a little noise so that
// the envelope is never flat.
inline std::vector<float> clickTrack(double bpm, float rate, double seconds, float scale)
{
    std::vector<float> samples(size_t(seconds * rate));
    const double beat = 60.0 / bpm;
    unsigned noise = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        const double sinceBeat = std::fmod(t, beat);
        double v = sinceBeat < 0.03 ? std::sin(2 * M_PI * 1000 * t) * std::exp(-sinceBeat * 150) : 0.0;
        noise = noise * 1103515245u + 12345u;
        v += 0.01 * (double((noise >> 16) & 0x7fff) / 16384.0 - 1.0);
        samples[i] = float(v) * scale;
    }
    return samples;
}

// A drum loop: a kick with a falling pitch on beats one and three, a snare (noise over a
// tone) on two and four, and a closed hi-hat on every eighth note at `hat` times the
// kick's level. The hi-hats repeat twice as fast as the beat and the kick and snare only
// every other beat, so both halving and doubling the tempo are within reach.
inline std::vector<float> drumLoop(double bpm, float rate, double seconds, double hat)
{
    std::vector<float> samples(size_t(seconds * rate));
    const double beat = 60.0 / bpm;
    unsigned noise = 777;
    auto random = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return double((noise >> 16) & 0x7fff) / 16384.0 - 1.0;
    };
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        const long beatIndex = long(t / beat);
        const double sinceBeat = t - double(beatIndex) * beat;
        const double sinceEighth = std::fmod(t, beat / 2);
        double v = 0.0;
        if (beatIndex % 2 == 0) {
            const double pitch = 50 + 100 * std::exp(-sinceBeat * 30);
            v += 0.9 * std::sin(2 * M_PI * pitch * sinceBeat) * std::exp(-sinceBeat * 12);
        } else {
            v += 0.5 * random() * std::exp(-sinceBeat * 25)
                + 0.4 * std::sin(2 * M_PI * 190 * sinceBeat) * std::exp(-sinceBeat * 20);
        }
        v += hat * random() * std::exp(-sinceEighth * 120);
        v += 0.003 * random();
        samples[i] = float(v * 20000);
    }
    return samples;
}

} // namespace TempoSignals
