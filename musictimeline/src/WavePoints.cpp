/*
 * Gives a waveform view of decoded PCM without copying it. Each point is every kFrameStride-th
 * frame, and its y is the mean of that frame's channels in 16-bit units, worked out on demand. The
 * object keeps only a pointer, so the buffer must outlive it.
 */
#include "WavePoints.h"

#include <algorithm>
#include <cstring>
#include <limits>

WavePoints::WavePoints(const void* pcm, quint64 bytes, int channels, int bitsPerSample,
                       long sampleRate)
{
    if (!pcm || channels <= 0 || sampleRate <= 0 || (bitsPerSample != 16 && bitsPerSample != 32))
        return;
    m_pcm = static_cast<const unsigned char*>(pcm);
    m_channels = channels;
    m_bitsPerSample = bitsPerSample;
    m_frameBytes = quint64(channels) * quint64(bitsPerSample / 8);
    m_secondsPerFrame = 1.0 / double(sampleRate);
    // Float samples in [-1, 1] are scaled by 32768 to 16-bit units, and dividing by the channel
    // count turns the sum in mean into an average: 16-bit channels of 100 and 300 give 400 × 0.5 =
    // 200.
    m_channelWeight = (bitsPerSample == 16 ? 1.0 : 32768.0) / double(channels);
    // The decoder's length limit keeps real music far below an int's worth of points.
    m_count = int(std::min<quint64>(pointsOfFrames(bytes / m_frameBytes),
                                    quint64(std::numeric_limits<int>::max())));
}

template <typename Sample>
double WavePoints::mean(const unsigned char* frame) const
{
    double sum = 0.0;
    for (int c = 0; c < m_channels; ++c) {
        Sample s;
        std::memcpy(&s, frame + size_t(c) * sizeof(Sample), sizeof(Sample)); // PCM need not be aligned
        sum += double(s);
    }
    return sum * m_channelWeight;
}

double WavePoints::y(int index) const
{
    // With a stride of 3 and 4-byte frames, point 10 starts at byte 10 × 3 × 4 = 120.
    const unsigned char* frame = m_pcm + quint64(index) * kFrameStride * m_frameBytes;
    return m_bitsPerSample == 16 ? mean<qint16>(frame) : mean<float>(frame);
}

void WavePoints::copyY(int first, int count, float* out) const
{
    const quint64 step = kFrameStride * m_frameBytes;
    const unsigned char* frame = m_pcm + quint64(first) * step;
    if (m_bitsPerSample == 16) {
        for (int i = 0; i < count; ++i, frame += step)
            out[i] = float(mean<qint16>(frame));
    } else {
        for (int i = 0; i < count; ++i, frame += step)
            out[i] = float(mean<float>(frame));
    }
}
