#pragma once

#include <QPointF>

// The waveform the wave band draws: one point for every third sample frame of the
// decoded PCM, x in seconds, y the mean of the frame's channels in 16-bit sample units.
// The points are read from the PCM when asked for instead of being stored: a stored
// point takes 16 bytes for 12 bytes of stereo audio, so an hour of music would need more
// memory for its waveform than for its sound.
class WavePoints
{
public:
    // Frames between two points: drawing and tempo estimation work on a third of the data.
    static constexpr int kFrameStride = 3;

    WavePoints() = default;
    // The points of the whole frames of pcm[0, bytes): samples 16-bit signed or 32-bit
    // float (bitsPerSample 16 or 32), `channels` per frame, host byte order; a trailing
    // partial frame is not read. Any other layout has no points. The PCM is not copied and
    // must stay in place while the points are read.
    WavePoints(const void* pcm, quint64 bytes, int channels, int bitsPerSample, long sampleRate);

    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    double x(int index) const { return double(quint64(index) * kFrameStride) * m_secondsPerFrame; }
    double y(int index) const;
    QPointF at(int index) const { return QPointF(x(index), y(index)); }
    QPointF operator[](int index) const { return at(index); }
    QPointF last() const { return at(m_count - 1); }
    // The y of the points [first, first + count) as floats, for the tempo estimator.
    void copyY(int first, int count, float* out) const;

    // How many points frames of PCM give.
    static quint64 pointsOfFrames(quint64 frames) { return (frames + kFrameStride - 1) / kFrameStride; }

private:
    template <typename Sample>
    double mean(const unsigned char* frame) const;

    const unsigned char* m_pcm = nullptr;
    int m_channels = 0;
    int m_bitsPerSample = 0;
    quint64 m_frameBytes = 0;
    double m_secondsPerFrame = 0.0;
    // Float samples run from -1 to 1; this brings the channel mean to 16-bit units.
    double m_channelWeight = 0.0;
    int m_count = 0;
};
