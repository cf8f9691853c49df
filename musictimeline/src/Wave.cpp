#include "Wave.h"

#include "CConfigs.h"
#include "MemoryAdvice.h"
#include "MiniBPM.h"
#include "NelvotronLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Bytes asked of the decoder per read. A multiple of every frame size (2 channels of 4
// bytes, three frames a waveform point) so that reads end on whole frames and points.
constexpr size_t kReadChunk = size_t(3) << 17;
// The decoder's length is only an estimate (a crafted header can claim anything), so the
// first allocation never exceeds this; the buffer doubles from there as data arrives.
constexpr quint64 kMaxInitialBytes = quint64(64) << 20;
// The working copy is written under this suffix and renamed once the music is accepted:
// a refused file never replaces the copy the loaded music plays from.
const char* const kPartSuffix = ".part";

// Closes the decoder's stream on every way out of a load.
struct StreamCloser
{
    mpg123_handle* handle;
    ~StreamCloser() { mpg123_close(handle); }
};

// Puts the finished working copy in place of any older one of that name.
bool commitWorkingCopy(const QString& partPath, const QString& wavePath)
{
    if (QFileInfo(wavePath).isDir())
        return false; // a folder in the way is not ours to remove
    QFile::remove(wavePath);
    return QFile::rename(partPath, wavePath);
}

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
}

int Wave::GetAvgByteRate() const
{
    return int(qint64(m_music.bitsPerSample) * m_music.sampleRate * m_music.channels / 8);
}

int Wave::GetTime() const
{
    const int byteRate = GetAvgByteRate();
    return byteRate > 0 ? int(m_music.pcmBytes / quint64(byteRate)) : 0;
}

void Wave::ReleaseData()
{
    m_music.points = WavePoints();
    m_music.pcm.reset();
    m_music.pcmBytes = 0;
    m_music.samples = 0;
}

bool Wave::LoadData(const QByteArray& path)
{
    m_loadError = LoadError::None;
    m_loadBitRate = 0;

    const QString filePath = QString::fromUtf8(path);
    if (!m_decoder || mpg123_open(m_decoder, path.constData()) != MPG123_OK) {
        m_loadError = LoadError::OpenFailed;
        return false;
    }
    StreamCloser closer{m_decoder};

    Music music;
    int channels = 0;
    int encoding = 0;
    long rate = 0;
    if (mpg123_getformat(m_decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        m_loadError = LoadError::OpenFailed;
        return false;
    }
    music.sampleRate = rate;
    music.channels = channels;
    music.encoding = encoding;
    if (encoding == MPG123_ENC_FLOAT_32) {
        music.bitsPerSample = 32;
    } else if (encoding == MPG123_ENC_SIGNED_16) {
        music.bitsPerSample = 16;
    } else {
        m_loadError = LoadError::FormatUnsupported;
        return false;
    }
    music.title = QFileInfo(filePath).fileName();
    // Base name up to the first dot: "my.song.mp3" works on "my.wav". QFileInfo gives a
    // bare name, so the MP3's path cannot lead the copy out of the wave folder.
    music.wavePath = QDir::toNativeSeparators(CConfigs::getLocalWaveDir() + QDir::separator()
                                              + QFileInfo(filePath).baseName() + QStringLiteral(".wav"));
    const QString partPath = music.wavePath + QLatin1String(kPartSuffix);

    // The points hold every third frame, so the tempo sees a third of the rate.
    MiniBPM tempo(float(rate / WavePoints::kFrameStride));
    if (!decodeToWave(music, partPath, tempo))
        return false;
    const quint64 frameBytes = quint64(music.channels) * quint64(music.bitsPerSample / 8);
    music.samples = music.pcmBytes / frameBytes;

    mpg123_frameinfo info;
    if (mpg123_info(m_decoder, &info) == MPG123_OK && info.layer == 3) {
        if (info.vbr == MPG123_VBR)
            music.bitRate = CalculaBitRate();
        else if (info.vbr == MPG123_CBR)
            music.bitRate = info.bitrate;
    }
    m_loadBitRate = music.bitRate;
    if (music.bitRate > kMaxBitRate) {
        m_loadError = LoadError::BitRateTooHigh;
        QFile::remove(partPath);
        return false;
    }
    if (!commitWorkingCopy(partPath, music.wavePath)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Cannot put wave file %1 in place").arg(music.wavePath));
        m_loadError = LoadError::WaveFileFailed;
        QFile::remove(partPath);
        return false;
    }

    music.points = WavePoints(music.pcm.get(), music.pcmBytes, music.channels,
                              music.bitsPerSample, music.sampleRate);
    music.seconds = int(music.points.last().x());
    music.tempo = RoundTempo(tempo.estimateTempo());
    std::swap(m_music, music);
    return true;
}

bool Wave::decodeToWave(Music& music, const QString& partPath, MiniBPM& tempo)
{
    SF_INFO format;
    std::memset(&format, 0, sizeof(format));
    format.frames = 0;
    format.samplerate = int(music.sampleRate);
    format.channels = music.channels;
    format.format = music.bitsPerSample == 16 ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16)
                                              : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SNDFILE* wav = sf_open(partPath.toUtf8().constData(), SFM_WRITE, &format);
    bool wavComplete = wav != nullptr;
    if (!wav)
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Cannot create wave file %1: %2").arg(partPath, QString::fromUtf8(sf_strerror(nullptr))));

    const quint64 bytesPerSample = quint64(music.bitsPerSample / 8);
    const quint64 frameBytes = quint64(music.channels) * bytesPerSample;
    const quint64 maxBytes = quint64(m_maxSeconds) * quint64(music.sampleRate) * frameBytes;

    // Room for the whole track at once, so that the buffer never has to grow: growing
    // copies the audio (a buffer advised to use huge pages can no longer be moved by
    // remapping), briefly holding it twice. The size comes from the decoder's estimate of
    // the length, with a margin; only the pages the audio reaches are backed by memory, so
    // an estimate too long (a crafted header can claim anything) costs address space
    // only, bounded by the longest music accepted, and one too short costs growing.
    const off_t estimatedFrames = mpg123_length(m_decoder);
    quint64 capacity = std::min(maxBytes, kMaxInitialBytes);
    if (estimatedFrames > 0) {
        const quint64 estimate =
            std::min<quint64>(quint64(estimatedFrames), maxBytes / frameBytes + 1) * frameBytes;
        const quint64 margin = estimate / 16 + quint64(music.sampleRate) * frameBytes;
        capacity = std::min(maxBytes, estimate + margin);
    }
    capacity += kReadChunk;
    music.pcm.reset(static_cast<unsigned char*>(std::malloc(size_t(capacity))));
    if (!music.pcm && capacity > kMaxInitialBytes + kReadChunk) {
        capacity = kMaxInitialBytes + kReadChunk; // no such room: start smaller and grow
        music.pcm.reset(static_cast<unsigned char*>(std::malloc(size_t(capacity))));
    }
    adviseHugePages(music.pcm.get(), size_t(capacity));

    std::vector<float> tempoInput;
    quint64 pointsFed = 0;
    bool tooLong = false;
    bool outOfMemory = !music.pcm;
    while (!outOfMemory) {
        if (capacity - music.pcmBytes < kReadChunk) {
            // Double, but only up to one chunk past the cap: enough to notice the excess.
            const quint64 grown = std::min(std::max(capacity * 2, music.pcmBytes + kReadChunk), maxBytes + kReadChunk);
            auto* bigger = static_cast<unsigned char*>(std::realloc(music.pcm.get(), size_t(grown)));
            if (!bigger) {
                outOfMemory = true;
                break;
            }
            music.pcm.release();
            music.pcm.reset(bigger);
            capacity = grown;
            adviseHugePages(bigger, size_t(capacity));
        }
        unsigned char* const at = music.pcm.get() + music.pcmBytes;
        size_t done = 0;
        const int r = mpg123_read(m_decoder, at, kReadChunk, &done);
        // What the decoder delivered before an error is good audio: kept, then the load
        // stops there.
        if (done > 0) {
            if (music.pcmBytes + done > maxBytes) {
                tooLong = true;
                break;
            }
            if (wavComplete) {
                const sf_count_t written = music.bitsPerSample == 16
                    ? sf_write_short(wav, reinterpret_cast<const short*>(at), sf_count_t(done / 2))
                    : sf_write_float(wav, reinterpret_cast<const float*>(at), sf_count_t(done / 4));
                wavComplete = written == sf_count_t(done / bytesPerSample);
            }
            music.pcmBytes += done;

            // The tempo reads the waveform's points as they become whole.
            const WavePoints points(music.pcm.get(), music.pcmBytes, music.channels,
                                    music.bitsPerSample, music.sampleRate);
            const int fresh = int(quint64(points.size()) - pointsFed);
            tempoInput.resize(size_t(fresh));
            points.copyY(int(pointsFed), fresh, tempoInput.data());
            tempo.process(tempoInput.data(), fresh);
            pointsFed += quint64(fresh);
        }
        if ((r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEED_MORE) || done == 0) {
            if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEED_MORE)
                NelvotronLog::getInstance()->printInfo(
                    QStringLiteral("Decoding stopped after %1 bytes: %2")
                        .arg(music.pcmBytes)
                        .arg(QString::fromUtf8(mpg123_plain_strerror(r))));
            break;
        }
    }
    if (wav)
        sf_close(wav);

    LoadError error = LoadError::None;
    if (tooLong)
        error = LoadError::TooLong;
    else if (outOfMemory)
        error = LoadError::OutOfMemory;
    else if (music.pcmBytes < frameBytes)
        error = LoadError::NoAudio;
    else if (!wavComplete)
        error = LoadError::WaveFileFailed;
    if (error == LoadError::None)
        return true;

    // Neither a partial working copy nor a partial PCM may pass for the music.
    music.pcm.reset();
    music.pcmBytes = 0;
    if (wav)
        QFile::remove(partPath);
    m_loadError = error;
    if (error == LoadError::TooLong)
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Music %1 is longer than %2 seconds; refused").arg(music.title).arg(m_maxSeconds));
    else if (error == LoadError::OutOfMemory)
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Out of memory decoding music %1").arg(music.title));
    else if (error == LoadError::NoAudio)
        NelvotronLog::getInstance()->printError(QStringLiteral("Music %1 holds no audio").arg(music.title));
    return false;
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
