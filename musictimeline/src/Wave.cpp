#include "Wave.h"

#include "CConfigs.h"
#include "MemoryAdvice.h"
#include "NelvotronLog.h"
#include "TempoWorker.h"
#include "WaveformBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Bytes asked of the decoder per read. A multiple of every frame size (2 channels of 4
// bytes) so that reads end on whole frames.
constexpr size_t kReadChunk = size_t(1) << 18;
// The decoder's length is only an estimate (a crafted header can claim anything), so the
// first allocation never exceeds this; the buffer doubles from there as data arrives.
constexpr quint64 kMaxInitialBytes = quint64(64) << 20;

// Closes the decoder's stream on every way out of a load.
struct StreamCloser
{
    mpg123_handle* handle;
    ~StreamCloser() { mpg123_close(handle); }
};

} // namespace

Wave::Wave(QObject* parent)
    : QObject(parent)
{
    mpg123_init();
    m_decoder = mpg123_new(nullptr, nullptr);
}

Wave::~Wave()
{
    if (m_decoder)
        mpg123_delete(m_decoder);
    mpg123_exit();
    freePcm();
    m_points.clear();
}

int Wave::GetAvgByteRate() const
{
    return int(qint64(m_bitsPerSample) * m_sampleRate * m_channels / 8);
}

int Wave::GetTime() const
{
    const int byteRate = GetAvgByteRate();
    return byteRate > 0 ? int(m_pcmBytes / quint64(byteRate)) : 0;
}

void Wave::freePcm()
{
    std::free(m_pcm);
    m_pcm = nullptr;
    m_pcmBytes = 0;
    m_samples = 0;
}

void Wave::ReleaseData()
{
    freePcm();
    m_points.clear();
}

bool Wave::LoadData(const QByteArray& path)
{
    m_wavePath.clear();
    freePcm();
    m_bitRate = 0;
    // The points, the length and the tempo describe the PCM; a refused load must not leave
    // those of the previous music beside the new PCM.
    m_points.clear();
    m_seconds = 0;
    m_tempo = 0;
    m_loadError = LoadError::None;

    const QString filePath = QString::fromUtf8(path);
    if (!m_decoder || mpg123_open(m_decoder, path.constData()) != MPG123_OK) {
        m_loadError = LoadError::OpenFailed;
        m_title = QFileInfo(filePath).fileName();
        return false;
    }
    StreamCloser closer{m_decoder};

    int channels = 0;
    int encoding = 0;
    long rate = 0;
    if (mpg123_getformat(m_decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        m_loadError = LoadError::OpenFailed;
        m_title = QFileInfo(filePath).fileName();
        return false;
    }
    m_sampleRate = rate;
    m_channels = channels;
    m_encoding = encoding;
    if (encoding == MPG123_ENC_FLOAT_32) {
        m_bitsPerSample = 32;
    } else if (encoding == MPG123_ENC_SIGNED_16) {
        m_bitsPerSample = 16;
    } else {
        m_bitsPerSample = 0;
        m_loadError = LoadError::FormatUnsupported;
        m_title = QFileInfo(filePath).fileName();
        return false;
    }

    // The waveform is built and the tempo estimated while the data arrive: the tempo on a
    // worker thread (the points hold every third frame, so it sees a third of the rate).
    WaveformBuilder waveform(m_channels, m_bitsPerSample, m_sampleRate);
    TempoWorker tempo(float(m_sampleRate / WaveformBuilder::kFrameStride));
    const bool ok = decodeToWave(filePath, waveform, tempo);
    m_samples = m_pcmBytes / (quint64(m_channels) * quint64(m_bitsPerSample / 8));

    mpg123_frameinfo info;
    if (m_loadError != LoadError::TooLong && m_loadError != LoadError::OutOfMemory
        && mpg123_info(m_decoder, &info) == MPG123_OK && info.layer == 3) {
        if (info.vbr == MPG123_VBR)
            m_bitRate = CalculaBitRate();
        else if (info.vbr == MPG123_CBR)
            m_bitRate = info.bitrate;
    }
    if (m_bitRate > kMaxBitRate) {
        // The working copy and the PCM stay, as the timeline reports the rate.
        m_loadError = LoadError::BitRateTooHigh;
        return false;
    }

    m_title = QFileInfo(filePath).fileName();
    if (m_loadError == LoadError::TooLong || m_loadError == LoadError::OutOfMemory)
        return false; // nothing of the music was kept
    m_points = waveform.takePoints();
    pickMP3BMP(tempo);
    return ok;
}

// Decodes the open stream into the PCM buffer and the WAV working copy, feeding the
// waveform and the tempo as it goes. False (with the reason in m_loadError) when the
// music is not usable.
bool Wave::decodeToWave(const QString& mp3Path, WaveformBuilder& waveform, TempoWorker& tempo)
{
    // Base name up to the first dot: "my.song.mp3" works on "my.wav". QFileInfo gives a
    // bare name, so the MP3's path cannot lead the copy out of the wave folder.
    m_wavePath = QDir::toNativeSeparators(CConfigs::getLocalWaveDir() + QDir::separator()
                                          + QFileInfo(mp3Path).baseName() + QStringLiteral(".wav"));

    SF_INFO format;
    std::memset(&format, 0, sizeof(format));
    format.frames = 0;
    format.samplerate = int(m_sampleRate);
    format.channels = m_channels;
    format.format = m_bitsPerSample == 16 ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16)
                                          : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SNDFILE* wav = sf_open(m_wavePath.toUtf8().constData(), SFM_WRITE, &format);
    bool wavComplete = wav != nullptr;
    if (!wav)
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Cannot create wave file %1: %2").arg(m_wavePath, QString::fromUtf8(sf_strerror(nullptr))));

    const quint64 bytesPerSample = quint64(m_bitsPerSample / 8);
    const quint64 frameBytes = quint64(m_channels) * bytesPerSample;
    const quint64 maxBytes = quint64(m_maxSeconds) * quint64(m_sampleRate) * frameBytes;

    // Start from the decoder's estimate, but never trust it for more than a bounded block.
    const off_t estimatedFrames = mpg123_length(m_decoder);
    quint64 capacity = estimatedFrames > 0
        ? std::min<quint64>(quint64(estimatedFrames), maxBytes / frameBytes + 1) * frameBytes
        : 0;
    capacity = std::min(std::min(capacity, maxBytes), kMaxInitialBytes) + kReadChunk;
    m_pcm = static_cast<unsigned char*>(std::malloc(size_t(capacity)));
    adviseHugePages(m_pcm, size_t(capacity));
    waveform.reserveFrames(capacity / frameBytes);

    bool tooLong = false;
    bool outOfMemory = m_pcm == nullptr;
    while (!outOfMemory) {
        if (capacity - m_pcmBytes < kReadChunk) {
            // Double, but only up to one chunk past the cap: enough to notice the excess.
            const quint64 grown = std::min(std::max(capacity * 2, m_pcmBytes + kReadChunk), maxBytes + kReadChunk);
            auto* bigger = static_cast<unsigned char*>(std::realloc(m_pcm, size_t(grown)));
            if (!bigger) {
                outOfMemory = true;
                break;
            }
            m_pcm = bigger;
            capacity = grown;
            adviseHugePages(m_pcm, size_t(capacity));
        }
        size_t done = 0;
        const int r = mpg123_read(m_decoder, m_pcm + m_pcmBytes, kReadChunk, &done);
        if ((r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEED_MORE) || done == 0)
            break;
        if (m_pcmBytes + done > maxBytes) {
            tooLong = true;
            break;
        }
        if (wavComplete) {
            const sf_count_t written = m_bitsPerSample == 16
                ? sf_write_short(wav, reinterpret_cast<const short*>(m_pcm + m_pcmBytes), sf_count_t(done / 2))
                : sf_write_float(wav, reinterpret_cast<const float*>(m_pcm + m_pcmBytes), sf_count_t(done / 4));
            wavComplete = written == sf_count_t(done / bytesPerSample);
        }
        m_pcmBytes += done;

        const int first = waveform.append(m_pcm, m_pcmBytes);
        const QVector<QPointF>& points = waveform.points();
        std::vector<float> ys(size_t(points.size() - first));
        for (int i = first; i < points.size(); ++i)
            ys[size_t(i - first)] = float(points[i].y());
        tempo.push(std::move(ys));
    }
    if (wav)
        sf_close(wav);

    if (tooLong || outOfMemory) {
        // Neither a truncated working copy nor a partial PCM may pass for the music.
        freePcm();
        QFile::remove(m_wavePath);
        m_loadError = tooLong ? LoadError::TooLong : LoadError::OutOfMemory;
        NelvotronLog::getInstance()->printError(
            tooLong ? QStringLiteral("Music %1 is longer than %2 seconds; refused").arg(mp3Path).arg(m_maxSeconds)
                    : QStringLiteral("Out of memory decoding music %1").arg(mp3Path));
        return false;
    }
    if (!wavComplete) {
        if (wav) // ours and incomplete; a folder or foreign file in the way stays untouched
            QFile::remove(m_wavePath);
        m_loadError = LoadError::WaveFileFailed;
        return false;
    }
    return true;
}

int Wave::CalculaBitRate()
{
    if (!m_decoder || mpg123_seek(m_decoder, 0, SEEK_SET) < 0)
        return 0;
    qint64 sum = 0;
    qint64 frames = 0;
    for (;;) {
        const int r = mpg123_framebyframe_next(m_decoder);
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
        mpg123_frameinfo info;
        if (mpg123_info(m_decoder, &info) == MPG123_OK) {
            sum += info.bitrate;
            ++frames;
        }
    }
    mpg123_seek(m_decoder, 0, SEEK_SET);
    return frames > 0 ? int(sum / frames) : 0;
}

void Wave::pickMP3BMP(TempoWorker& tempo)
{
    if (m_points.isEmpty()) {
        m_seconds = 0;
        m_tempo = 0;
        return;
    }
    m_seconds = int(m_points.last().x());
    m_tempo = RoundTempo(tempo.finish());
}

int Wave::RoundTempo(double bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0.0 || bpm > double(std::numeric_limits<int>::max()))
        return 0;
    return int(std::floor(bpm + 0.5));
}

bool Wave::CreateWaveFileFromData(const char* data, int length, char*& out, int& outSize)
{
    constexpr int kHeaderBytes = int(sizeof(RIFF_CHUNK) + sizeof(FMT_CHUNK) + 8);
    if (length < 0 || (length > 0 && !data) || length > std::numeric_limits<int>::max() - kHeaderBytes)
        return false;
    auto* buffer = static_cast<char*>(std::malloc(size_t(length) + kHeaderBytes));
    if (!buffer)
        return false;

    // Serialised field by field so the bytes are little-endian on any host.
    char* p = buffer;
    auto put = [&p](const void* src, size_t n) { std::memcpy(p, src, n); p += n; };
    auto put32 = [&p](uint32_t v) { qToLittleEndian(v, p); p += 4; };
    auto put16 = [&p](uint16_t v) { qToLittleEndian(v, p); p += 2; };
    put("RIFF", 4);
    put32(uint32_t(length) + 36);
    put("WAVE", 4);
    put("fmt ", 4);
    put32(16);
    put16(1);       // PCM
    put16(2);       // channels
    put32(44100);   // sample rate
    put32(176400);  // bytes per second
    put16(4);       // block align
    put16(16);      // bits per sample
    put("data", 4);
    put32(uint32_t(length));
    if (length > 0)
        put(data, size_t(length));

    out = buffer;
    outSize = length + kHeaderBytes;
    return true;
}

bool Wave::SaveToFile(const QString& path, const char* data, int length)
{
    if (length < 0 || (length > 0 && !data))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return length == 0 || file.write(data, length) == length;
}
