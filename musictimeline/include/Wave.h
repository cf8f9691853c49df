#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QString>

#include "WavePoints.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

struct mpg123_handle_struct;
class MiniBPM;

#pragma pack(push, 1)
// Header records of a plain 16-bit PCM WAV file, little-endian on disk.
struct RIFF_CHUNK
{
    char id[4];     // "RIFF"
    uint32_t size;  // bytes after this field
    char format[4]; // "WAVE"
};
struct FMT_CHUNK
{
    char id[4];            // "fmt "
    uint32_t size;         // 16: bytes after this field
    uint16_t formatTag;    // 1: PCM
    uint16_t channels;
    uint32_t sampleRate;
    uint32_t byteRate;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(RIFF_CHUNK) == 12, "RIFF chunk header is 12 bytes");
static_assert(sizeof(FMT_CHUNK) == 24, "fmt chunk is 24 bytes");

// Decodes the project's MP3 music into what the timeline needs: the WAV working copy in
// the local wave folder (the music player plays it), the decoded PCM, the waveform points,
// the bit rate, the length and the tempo. Loading runs on the calling thread and blocks
// it until the whole file is decoded.
//
// A load that is refused leaves the music loaded before it as it was (its PCM, points,
// working copy and numbers): the new file is decoded beside it and replaces it only once
// it has proved usable.
class Wave : public QObject
{
    Q_OBJECT
public:
    // Why the last load answered false.
    enum class LoadError {
        None,
        OpenFailed,         // the file does not open or has no readable format
        FormatUnsupported,  // the decoder's output is neither 16-bit signed nor 32-bit float
        NoAudio,            // not one sample could be decoded
        TooLong,            // the decoded music is longer than the accepted length
        OutOfMemory,        // the PCM buffer could not grow
        BitRateTooHigh,     // above the robot's limit of 128 kbit/s
        WaveFileFailed,     // the WAV working copy could not be written completely
    };

    // Longest music accepted, in seconds of audio: the whole track is held in memory, so
    // a crafted or absurdly long file is refused instead of exhausting it.
    static constexpr int kDefaultMaxSeconds = 3600;
    // The robot plays no music above this bit rate (kbit/s).
    static constexpr int kMaxBitRate = 128;

    explicit Wave(QObject* parent = nullptr);
    ~Wave() override;

    // Decodes the MP3 at path (UTF-8 bytes), writes the WAV working copy and fills every
    // member; true when the music is usable. On false the previous music stays.
    bool LoadData(const QByteArray& path);
    // Frees the PCM and the points; the WAV file, the title and the wave path stay.
    void ReleaseData();

    // The loaded music.
    int GetSimpleRate() const { return int(m_music.sampleRate); }
    int GetChannels() const { return m_music.channels; }
    int GetBitPerSimple() const { return m_music.bitsPerSample; }
    int GetAvgByteRate() const;
    int GetTime() const;
    const WavePoints& GetSimplePoints() const { return m_music.points; }
    quint64 GetSamples() const { return m_music.samples; }
    int GetBitRate() const { return m_music.bitRate; }
    QString GetMusicTitle() const { return m_music.title; }
    QString GetWavePath() const { return m_music.wavePath; }
    // Length in whole seconds taken from the waveform, and the tempo in beats per minute.
    int GetSeconds() const { return m_music.seconds; }
    int GetTempo() const { return m_music.tempo; }
    // The decoded PCM, as the decoder delivered it.
    const unsigned char* GetPcmData() const { return m_music.pcm.get(); }
    quint64 GetPcmByteCount() const { return m_music.pcmBytes; }

    // The last load: why it failed, and the bit rate of the file it read (what a refusal
    // for the bit rate reports), whatever its outcome.
    LoadError GetLoadError() const { return m_loadError; }
    int GetLoadBitRate() const { return m_loadBitRate; }

    void SetMaxSeconds(int seconds) { m_maxSeconds = seconds > 0 ? seconds : 0; }
    int GetMaxSeconds() const { return m_maxSeconds; }

    // Mean bit rate (kbit/s) over all frames of the open stream; the stream is left at
    // sample 0. 0 when no stream is open or no frame counts.
    int CalculaBitRate();

    // A malloc'ed 16-bit stereo 44100 Hz WAV image of the data (44-byte header, then the
    // bytes); the caller frees it with free(). False for a negative length, missing data
    // or a size a WAV header cannot state.
    static bool CreateWaveFileFromData(const char* data, int length, char*& out, int& outSize);
    // Writes the bytes to a new file at path (an existing one is replaced).
    static bool SaveToFile(const QString& path, const char* data, int length);

    // Rounds an estimate to whole beats per minute, halves up.
    static int RoundTempo(double bpm);

private:
    struct FreeDeleter
    {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    // Everything one decoded track consists of.
    struct Music
    {
        std::unique_ptr<unsigned char, FreeDeleter> pcm;
        quint64 pcmBytes = 0;
        long sampleRate = 0;
        int channels = 0;
        int encoding = 0;
        int bitsPerSample = 0;
        quint64 samples = 0;
        int bitRate = 0;
        int tempo = 0;
        int seconds = 0;
        QString title;
        QString wavePath;
        WavePoints points; // reads pcm
    };

    // Decodes the open stream into music's PCM and the working copy being written at
    // partPath, feeding the tempo estimator as it goes. False (with the reason in
    // m_loadError) when the music is not usable; partPath is then gone.
    bool decodeToWave(Music& music, const QString& partPath, MiniBPM& tempo);

    mpg123_handle_struct* m_decoder = nullptr;
    Music m_music;
    int m_maxSeconds = kDefaultMaxSeconds;
    LoadError m_loadError = LoadError::None;
    int m_loadBitRate = 0;
};
