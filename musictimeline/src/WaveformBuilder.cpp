/*
 * Builds waveform points as PCM arrives. Each call to append is given the whole buffer from its
 * start, and it resumes at m_nextFrame, so it adds only the points for the new frames. takePoints
 * hands the points over and resets the builder for a new track, and build does all of this in one
 * pass.
 */
#include "WaveformBuilder.h"

#include "MemoryAdvice.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// A QVector cannot hold more; the decoder's length cap keeps real music far below.
constexpr quint64 kMaxPoints = quint64(std::numeric_limits<int>::max()) / sizeof(QPointF);
} // namespace

WaveformBuilder::WaveformBuilder(int channels, int bitsPerSample, long sampleRate)
    : m_channels(channels)
    , m_bitsPerSample(bitsPerSample)
{
    if (channels > 0 && sampleRate > 0 && (bitsPerSample == 16 || bitsPerSample == 32)) {
        m_frameBytes = quint64(channels) * quint64(bitsPerSample / 8);
        m_secondsPerFrame = 1.0 / double(sampleRate);
    }
}

void WaveformBuilder::reserveFrames(quint64 frames)
{
    // Rounds up: 10 frames with a stride of 3 need points at frames 0, 3, 6 and 9, so four.
    const quint64 points = (frames + kFrameStride - 1) / kFrameStride;
    if (isValid() && points <= kMaxPoints && points > quint64(m_points.capacity())) {
        m_points.reserve(int(points));
        adviseHugePages(m_points.data(), size_t(m_points.capacity()) * sizeof(QPointF));
    }
}

int WaveformBuilder::append(const void* pcm, quint64 bytes)
{
    // The returned value is the index of the first point this call added, which is the old size;
    // invalid input adds no points.
    const int first = m_points.size();
    if (!isValid() || !pcm)
        return first;
    const quint64 frames = bytes / m_frameBytes; // whole frames only
    if (m_bitsPerSample == 16)
        appendFrames<qint16>(static_cast<const unsigned char*>(pcm), frames, 1.0);
    else // float samples in [-1, 1] scaled to 16-bit units
        appendFrames<float>(static_cast<const unsigned char*>(pcm), frames, 32768.0);
    return first;
}

template <typename Sample>
void WaveformBuilder::appendFrames(const unsigned char* pcm, quint64 frames, double toSampleUnits)
{
    // Frames that are already covered, or a buffer shorter than before, add nothing.
    if (m_nextFrame >= frames)
        return;
    const quint64 room = kMaxPoints - quint64(m_points.size());
    // Counts the points from m_nextFrame to the end, rounded up and capped by the room left under
    // kMaxPoints. For example, 10 frames starting from frame 6 give two points, at frames 6 and 9.
    const quint64 count = std::min((frames - m_nextFrame + kFrameStride - 1) / kFrameStride, room);
    const int first = m_points.size();
    m_points.resize(first + int(count)); // then written in place: far cheaper than append
    QPointF* out = m_points.data() + first;

    const double channelWeight = toSampleUnits / double(m_channels);
    // m_nextFrame ends on the first frame after the last point taken, which can lie past the
    // buffer's end; the next append resumes there.
    for (quint64 i = 0; i < count; ++i, m_nextFrame += kFrameStride) {
        const unsigned char* frame = pcm + m_nextFrame * m_frameBytes;
        double sum = 0.0;
        for (int c = 0; c < m_channels; ++c) {
            Sample s;
            std::memcpy(&s, frame + size_t(c) * sizeof(Sample), sizeof(Sample)); // PCM need not be aligned
            sum += double(s);
        }
        out[i] = QPointF(double(m_nextFrame) * m_secondsPerFrame, sum * channelWeight);
    }
}

QVector<QPointF> WaveformBuilder::takePoints()
{
    QVector<QPointF> out;
    out.swap(m_points);
    m_nextFrame = 0;
    return out;
}

QVector<QPointF> WaveformBuilder::build(const void* pcm, quint64 bytes, int channels,
                                        int bitsPerSample, long sampleRate)
{
    WaveformBuilder builder(channels, bitsPerSample, sampleRate);
    if (!builder.isValid())
        return {};
    builder.reserveFrames(bytes / builder.m_frameBytes);
    builder.append(pcm, bytes);
    return builder.takePoints();
}
