#pragma once

#include <QPointF>
#include <QVector>

// Turns interleaved PCM into the waveform the wave band draws: one point for every third
// sample frame, x in seconds, y the mean of the frame's channels in 16-bit sample units.
// The PCM may arrive in pieces while it is decoded.
class WaveformBuilder
{
public:
    // Frames between two points: drawing and tempo estimation work on a third of the data.
    static constexpr int kFrameStride = 3;

    // Samples are 16-bit signed or 32-bit float (bitsPerSample 16 or 32), `channels` per
    // frame, host byte order. Any other layout makes an invalid builder that adds nothing.
    WaveformBuilder(int channels, int bitsPerSample, long sampleRate);

    bool isValid() const { return m_frameBytes > 0; }
    // Room for the points of this many frames, to spare regrowth.
    void reserveFrames(quint64 frames);
    // Adds the points of the whole frames of pcm[0, bytes) that earlier calls did not see.
    // pcm is the whole PCM from its first byte (it may have moved since the last call); a
    // trailing partial frame waits for the next call. Answers the index of the first new
    // point.
    int append(const void* pcm, quint64 bytes);

    const QVector<QPointF>& points() const { return m_points; }
    QVector<QPointF> takePoints();

    // All points of a PCM buffer at once; empty for an invalid layout.
    static QVector<QPointF> build(const void* pcm, quint64 bytes, int channels,
                                  int bitsPerSample, long sampleRate);

private:
    template <typename Sample>
    void appendFrames(const unsigned char* pcm, quint64 frames, double toSampleUnits);

    int m_channels;
    int m_bitsPerSample;
    quint64 m_frameBytes = 0;
    double m_secondsPerFrame = 0.0;
    quint64 m_nextFrame = 0; // frame of the next point
    QVector<QPointF> m_points;
};
