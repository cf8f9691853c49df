/*
 * Tests Wave, which loads an MP3 file, decodes it to 16-bit PCM, writes a WAV working copy into
 * the local wave folder, and derives waveform points, length and tempo from the decoded audio.
 * initTestCase synthesizes WAV signals and encodes them into MP3 fixtures in a temporary folder.
 * Most tests then call Wave::LoadData and check its getters against the files on disk: a
 * libsndfile read of the working copy, a walk of the raw RIFF chunks, or listings of the wave
 * folder taken before and after the load. Refusal tests snapshot the loaded music in LoadedMusic
 * and require it to be unchanged afterwards. The static helpers RoundTempo,
 * CreateWaveFileFromData, SaveToFile and the WavePoints constructor are tested directly on
 * in-memory data.
 */
#include "CConfigs.h"
#include "Mp3Fixtures.h"
#include "NelvoTest.h"
#include "TempoSignals.h"
#include "Wave.h"
#include "WavePoints.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The waveform as it must follow from a WAV file, read independently with libsndfile.
struct WavContents
{
    // Sample rate in Hz, as stated by the file's header.
    int rate = 0;
    int channels = 0;
    // Holds frames() × channels values, with the channels of one frame next to each other.
    std::vector<short> samples; // interleaved
    // Counts frames, not samples, and yields 0 for a file with no channels instead of dividing by
    // zero; for example, 10 samples in 2 channels make 5 frames.
    qint64 frames() const { return channels ? qint64(samples.size()) / channels : 0; }
};

// Reads the whole file as 16-bit samples, which libsndfile converts to from the stored format. It
// fails when the file cannot be opened or when fewer frames arrive than the header announces.
bool readWav(const QString& path, WavContents& out)
{
    SF_INFO info;
    // libsndfile expects a zeroed SF_INFO when opening a file for reading.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    if (!f)
        return false;
    out.rate = info.samplerate;
    out.channels = info.channels;
    // The buffer is sized in samples because sf_readf_short counts in frames, and each frame holds
    // one sample per channel.
    out.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_short(f, out.samples.data(), info.frames);
    sf_close(f);
    // A short read counts as a failure, so a truncated working copy fails the caller's QVERIFY
    // rather than comparing fewer frames.
    return got == info.frames;
}

QString waveDir()
{
    // The folder where Wave puts working copies; the expected paths in the tests are built from
    // it.
    return CConfigs::getLocalWaveDir();
}

QStringList waveDirEntries()
{
    // Hidden entries are included so that a dot-named leftover is not missed. Sorting by name
    // makes two listings equal only when nothing was added or removed.
    return QDir(waveDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Writes mono samples (16-bit units) as a 16-bit WAV of `channels` equal channels.
bool writeWav(const QString& path, int rate, int channels, const std::vector<float>& mono)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.samplerate = rate;
    info.channels = channels;
    // 16-bit PCM in a WAV container, which the MP3 encoder takes as input.
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // One frame per mono sample, with the same value copied into every channel.
    std::vector<short> frames(mono.size() * size_t(channels));
    for (size_t i = 0; i < mono.size(); ++i)
        for (int c = 0; c < channels; ++c)
            frames[i * size_t(channels) + size_t(c)] = short(std::lround(std::clamp(mono[i], -32768.f, 32767.f)));
    const sf_count_t written = sf_writef_short(f, frames.data(), sf_count_t(mono.size()));
    sf_close(f);
    // Success means every frame reached the file.
    return written == sf_count_t(mono.size());
}

// What a Wave holds of its loaded music, to compare before and after a refused load.
struct LoadedMusic
{
    QString title;
    QString wavePath;
    // A copy of the decoded PCM bytes, compared byte for byte.
    QByteArray pcm;
    // Only the number of waveform points is kept, not their values.
    int points = 0;
    int seconds = 0;
    int tempo = 0;
    int bitRate = 0;
    int time = 0;
    quint64 samples = 0;
    // The bytes of the working copy on disk, so a refused load that overwrote or deleted it shows
    // up as a difference.
    QByteArray workingCopy;

    // Takes a snapshot of every getter the refusal tests care about. The PCM is copied into its
    // own QByteArray, so later changes to the Wave's buffer do not alter the snapshot.
    static LoadedMusic of(const Wave& wave)
    {
        LoadedMusic m;
        m.title = wave.GetMusicTitle();
        m.wavePath = wave.GetWavePath();
        m.pcm = QByteArray(reinterpret_cast<const char*>(wave.GetPcmData()), int(wave.GetPcmByteCount()));
        m.points = wave.GetSimplePoints().size();
        m.seconds = wave.GetSeconds();
        m.tempo = wave.GetTempo();
        m.bitRate = wave.GetBitRate();
        m.time = wave.GetTime();
        m.samples = wave.GetSamples();
        m.workingCopy = NelvoTest::readFile(wave.GetWavePath());
        return m;
    }
    // Two snapshots are equal only when every field matches, including the contents of the working
    // copy.
    bool operator==(const LoadedMusic& o) const
    {
        return title == o.title && wavePath == o.wavePath && pcm == o.pcm && points == o.points
            && seconds == o.seconds && tempo == o.tempo && bitRate == o.bitRate && time == o.time
            && samples == o.samples && workingCopy == o.workingCopy;
    }
};

} // namespace

// Registers LoadError with the meta-type system so that it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(Wave::LoadError)

class TestWave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void loadsUsableMusic_data();
    void loadsUsableMusic();
    void refusesBitRateAbove128_data();
    void refusesBitRateAbove128();
    void refusalKeepsLoadedMusic_data();
    void refusalKeepsLoadedMusic();
    void corruptStreamKeepsAudioBeforeDamage_data();
    void corruptStreamKeepsAudioBeforeDamage();
    void workingCopyIsNamedAfterBaseName();
    void workingCopyHasWavHeaderAndPcm_data();
    void workingCopyHasWavHeaderAndPcm();
    void waveformMatchesWorkingCopy_data();
    void waveformMatchesWorkingCopy();
    void tempo_data();
    void tempo();
    void refusesUnreadableFiles_data();
    void refusesUnreadableFiles();
    void missingWorkingCopyFailsLoad();
    void refusesMusicLongerThanLimit();
    void craftedHeadersDoNotDriveAllocation_data();
    void craftedHeadersDoNotDriveAllocation();
    void releaseKeepsWorkingCopy();

    void roundTempo_data();
    void roundTempo();
    void waveformPoints_data();
    void waveformPoints();
    void createWaveFileFromData_data();
    void createWaveFileFromData();
    void saveToFile();

private:
    // Full path of a fixture inside the temporary folder.
    QString mp3(const QString& name) const { return m_dir.filePath(name); }
    // Why the MP3 files could not be made (sox or lame missing); empty when they were.
    QString m_fixtureError;
    // Holds every synthesized WAV and encoded MP3; QTemporaryDir deletes it when the test object
    // is destroyed.
    QTemporaryDir m_dir;
};

// Passes the recorded tool error to REQUIRE_MP3_FIXTURES at the top of each test that needs the
// MP3 files.
#define REQUIRE_FIXTURES() REQUIRE_MP3_FIXTURES(m_fixtureError)

void TestWave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The error is stored before it is checked, so the tests that use REQUIRE_FIXTURES can see it
    // as well.
    m_fixtureError = Mp3Fixtures::missingTools();
    QVERIFY2(m_fixtureError.isEmpty(), qPrintable(m_fixtureError));

    QString error;
    const QString stereo = mp3(QStringLiteral("stereo.wav"));
    const QString mono = mp3(QStringLiteral("mono.wav"));
    const QString low = mp3(QStringLiteral("low.wav"));
    const QString click = mp3(QStringLiteral("click.wav"));
    // 2.5 s, different tones left and right so that the channel mean is visible.
    QVERIFY2(Mp3Fixtures::synthesize(stereo, 44100, 2, {"2.5", "sine", "300", "sine", "520", "vol", "0.6"}, &error), qPrintable(error));
    QVERIFY2(Mp3Fixtures::synthesize(mono, 44100, 1, {"2.5", "sine", "440", "vol", "0.5"}, &error), qPrintable(error));
    // Sampled at 22050 Hz for the MPEG-2 row of loadsUsableMusic.
    QVERIFY2(Mp3Fixtures::synthesize(low, 22050, 2, {"2.5", "sine", "200", "sine", "700"}, &error), qPrintable(error));
    // 120 BPM: a 20 ms click every 0.5 s, 24 beats.
    QVERIFY2(Mp3Fixtures::synthesize(click, 44100, 2, {"0.02", "sine", "1000", "pad", "0", "0.48", "repeat", "23"}, &error), qPrintable(error));
    // Six seconds long, so that the corruption test can damage the stream well inside the music.
    QVERIFY2(Mp3Fixtures::synthesize(mp3(QStringLiteral("six.wav")), 44100, 2, {"6", "sine", "300", "sine", "520", "vol", "0.6"}, &error), qPrintable(error));

    // The source WAV, the MP3 to produce from it, and the encoder arguments.
    struct Encoding { const char* wav; const char* mp3; QStringList args; };
    const QList<Encoding> encodings{
        {"stereo.wav", "cbr128.mp3", {"--cbr", "-b", "128"}},
        {"stereo.wav", "cbr160.mp3", {"--cbr", "-b", "160"}},
        // VBR held between 112 and 128 kbit/s, and one held above the limit.
        {"stereo.wav", "vbr128.mp3", {"-V", "0", "-b", "112", "-B", "128", "-F"}},
        {"stereo.wav", "vbr192.mp3", {"-V", "0", "-b", "160", "-B", "192", "-F"}},
        {"stereo.wav", "abr128.mp3", {"--abr", "128"}},
        {"mono.wav", "mono.mp3", {"-m", "m", "--cbr", "-b", "64"}},
        {"low.wav", "low.mp3", {"--cbr", "-b", "64"}},
        {"stereo.wav", "my.song.mp3", {"--cbr", "-b", "128"}},
        {"click.wav", "click.mp3", {"--cbr", "-b", "128"}},
        {"six.wav", "six.mp3", {"--cbr", "-b", "128"}},
        // Above the limit, and with the working-copy name of cbr128.mp3 (base name "cbr128").
        {"stereo.wav", "cbr128.loud.mp3", {"--cbr", "-b", "160"}},
    };
    // Any failed encode fails initTestCase and reports the encoder's error text.
    for (const Encoding& e : encodings)
        QVERIFY2(Mp3Fixtures::encode(mp3(e.wav), mp3(e.mp3), e.args, &error), qPrintable(error));
    // Not an MP3 at all: 24 bytes of text repeated 40 times, 960 bytes in all, under a name that
    // is only an extension.
    QVERIFY(NelvoTest::writeFile(mp3(QStringLiteral(".mp3")), QByteArray("this is not an MP3 file\n").repeated(40)));
}

void TestWave::loadsUsableMusic_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    // A row value of -1 is replaced by Mp3Fixtures::meanLayer3BitRate computed from the file's own
    // frames.
    QTest::addColumn<int>("bitRate"); // -1: the mean of the file's frame headers

    QTest::newRow("CBR 128") << QString("cbr128.mp3") << 44100 << 2 << 128;
    QTest::newRow("VBR near 128") << QString("vbr128.mp3") << 44100 << 2 << -1;
    // ABR is expected to report a bit rate of 0, the same as a file without a per-frame bit rate.
    QTest::newRow("ABR counts as 0") << QString("abr128.mp3") << 44100 << 2 << 0;
    QTest::newRow("mono CBR 64") << QString("mono.mp3") << 44100 << 1 << 64;
    QTest::newRow("MPEG-2 22050 Hz") << QString("low.mp3") << 22050 << 2 << 64;
}

void TestWave::loadsUsableMusic()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bitRate);
    if (bitRate < 0) {
        bitRate = Mp3Fixtures::meanLayer3BitRate(NelvoTest::readFile(mp3(file)));
        // Checks that the encoder actually kept this VBR file inside 112 to 128 kbit/s before its
        // reported rate is trusted.
        QVERIFY(bitRate >= 112 && bitRate <= 128);
    }

    Wave wave;
    // LoadData takes the path as UTF-8 bytes.
    QVERIFY(wave.LoadData(mp3(file).toUtf8()));
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::None);
    QCOMPARE(wave.GetSimpleRate(), rate);
    QCOMPARE(wave.GetChannels(), channels);
    QCOMPARE(wave.GetBitPerSimple(), 16);
    QCOMPARE(wave.GetBitRate(), bitRate);
    // Two bytes per 16-bit sample; for example, 44100 × 2 channels × 2 = 176400 bytes a second.
    QCOMPARE(wave.GetAvgByteRate(), rate * channels * 2);
    QCOMPARE(wave.GetMusicTitle(), file);
    // The working copy is named after the base name plus ".wav", with native separators;
    // cbr128.mp3 becomes <waveDir>/cbr128.wav.
    QCOMPARE(wave.GetWavePath(), QDir::toNativeSeparators(waveDir() + QLatin1Char('/') + QFileInfo(file).baseName() + ".wav"));
    QVERIFY(QFile::exists(wave.GetWavePath()));
    // About 2.5 s of music (the encoder's delay and padding are removed by the decoder).
    QVERIFY2(std::abs(double(wave.GetSamples()) / rate - 2.5) < 0.05, qPrintable(QString::number(wave.GetSamples())));
    // The 2.5 s of music give 2 for both GetTime and GetSeconds, since whole seconds are
    // truncated.
    QCOMPARE(wave.GetTime(), 2);
    QCOMPARE(wave.GetSeconds(), 2);
}

void TestWave::refusesBitRateAbove128_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("bitRate");
    QTest::newRow("CBR 160") << QString("cbr160.mp3") << 160;
    QTest::newRow("VBR above 128") << QString("vbr192.mp3") << -1;
}

void TestWave::refusesBitRateAbove128()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    QFETCH(int, bitRate);
    if (bitRate < 0) {
        bitRate = Mp3Fixtures::meanLayer3BitRate(NelvoTest::readFile(mp3(file)));
        QVERIFY(bitRate > 128);
    }

    // The refused file's would-be working copy is removed first, so a leftover from an earlier run
    // cannot hide whether the refusal wrote it.
    const QString refusedCopy = waveDir() + "/" + QFileInfo(file).baseName() + ".wav";
    QFile::remove(refusedCopy);
    Wave wave;
    // An accepted file is loaded first, so the refusal can be checked against music that is
    // already loaded.
    QVERIFY(wave.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8()));
    QVERIFY(!wave.GetSimplePoints().isEmpty());

    QVERIFY(!wave.LoadData(mp3(file).toUtf8()));
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::BitRateTooHigh);
    // GetLoadBitRate reports the refused file's rate, while GetBitRate keeps the 128 kbit/s of the
    // music still loaded.
    QCOMPARE(wave.GetLoadBitRate(), bitRate);
    // The refused file leaves no working copy; the loaded music keeps its own.
    QCOMPARE(wave.GetBitRate(), 128);
    QVERIFY(!QFile::exists(refusedCopy));
    // No name containing ".part" may remain in the wave folder after the refusal.
    QVERIFY(waveDirEntries().filter(".part").isEmpty());

    // A file without a per-frame bit rate loads right after the refusal.
    QVERIFY(wave.LoadData(mp3(QStringLiteral("abr128.mp3")).toUtf8()));
    QCOMPARE(wave.GetBitRate(), 0);
    // The next successful load resets both the load bit rate and the load error.
    QCOMPARE(wave.GetLoadBitRate(), 0);
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::None);
}

void TestWave::refusalKeepsLoadedMusic_data()
{
    QTest::addColumn<QString>("file");
    // 0 leaves the Wave's limit at its default.
    QTest::addColumn<int>("maxSeconds");
    QTest::addColumn<QString>("blockingFolder"); // made in the wave folder first
    QTest::addColumn<Wave::LoadError>("error");

    QTest::newRow("bit rate, same working-copy name")
        << QString("cbr128.loud.mp3") << 0 << QString() << Wave::LoadError::BitRateTooHigh;
    QTest::newRow("not an MP3") << QString(".mp3") << 0 << QString() << Wave::LoadError::OpenFailed;
    QTest::newRow("missing") << QString("nothing here.mp3") << 0 << QString() << Wave::LoadError::OpenFailed;
    // mono.mp3 lasts 2.5 s, which is over the 2 s limit.
    QTest::newRow("too long") << QString("mono.mp3") << 2 << QString() << Wave::LoadError::TooLong;
    QTest::newRow("working copy cannot be written")
        << QString("my.song.mp3") << 0 << QString("my.wav") << Wave::LoadError::WaveFileFailed;
}

// A file that is refused must leave the music loaded before it playable and drawn as it
// was: its PCM, its points, its numbers and the working copy the player reads.
void TestWave::refusalKeepsLoadedMusic()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    QFETCH(int, maxSeconds);
    QFETCH(QString, blockingFolder);
    QFETCH(Wave::LoadError, error);

    Wave wave;
    QVERIFY(wave.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8()));
    const LoadedMusic before = LoadedMusic::of(wave);
    QVERIFY(!before.pcm.isEmpty());
    QVERIFY(!before.workingCopy.isEmpty());
    if (!blockingFolder.isEmpty()) {
        // Any file of that name is removed first, because mkpath cannot make a folder where a file
        // stands.
        QFile::remove(waveDir() + "/" + blockingFolder);
        QVERIFY(QDir(waveDir()).mkpath(blockingFolder));
    }
    // The listing is taken after the blocking folder exists, so that folder appears in both
    // listings.
    const QStringList entries = waveDirEntries();
    if (maxSeconds > 0)
        wave.SetMaxSeconds(maxSeconds);

    const bool loaded = wave.LoadData(mp3(file).toUtf8());
    // The second listing is taken before the blocking folder is removed, so the two listings
    // differ only if the load itself changed the folder.
    const QStringList entriesAfter = waveDirEntries();
    if (!blockingFolder.isEmpty())
        QDir(waveDir() + "/" + blockingFolder).removeRecursively();

    QVERIFY(!loaded);
    QCOMPARE(wave.GetLoadError(), error);
    QVERIFY(LoadedMusic::of(wave) == before);
    QCOMPARE(entriesAfter, entries); // nothing written, nothing left half-written
}

void TestWave::corruptStreamKeepsAudioBeforeDamage_data()
{
    QTest::addColumn<double>("at"); // share of the file where 4000 bytes are overwritten
    QTest::newRow("a third in") << 1.0 / 3;
    QTest::newRow("half way") << 0.5;
    QTest::newRow("near the start") << 0.02;
}

// The decoder gives up inside damaged bytes with an error, after handing over what it
// decoded before them: that audio is the music (a corrupt file is not an empty one).
void TestWave::corruptStreamKeepsAudioBeforeDamage()
{
    REQUIRE_FIXTURES();
    QFETCH(double, at);
    QByteArray bytes = NelvoTest::readFile(mp3(QStringLiteral("six.mp3")));
    // six.mp3 holds about 96000 bytes of 128 kbit/s audio; a third of the way in lands near 2 s of
    // music.
    const int offset = int(bytes.size() * at);
    // 4000 zero bytes cover about 0.25 s of the stream at 16000 bytes a second.
    bytes.replace(offset, 4000, QByteArray(4000, '\0'));
    // The offset in the name gives each row its own file.
    const QString path = mp3(QStringLiteral("corrupt-%1.mp3").arg(offset));
    QVERIFY(NelvoTest::writeFile(path, bytes));

    Wave wave;
    QVERIFY(wave.LoadData(path.toUtf8()));
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::None);
    // 128 kbit/s are 16000 bytes a second: the damage starts this far into the music.
    const double damageSeconds = offset / 16000.0;
    const double seconds = double(wave.GetSamples()) / wave.GetSimpleRate();
    // The decoded length must end between 0.1 s before and 0.05 s after the start of the damage,
    // and must not be empty.
    QVERIFY2(wave.GetSamples() > 0 && seconds > damageSeconds - 0.1 && seconds < damageSeconds + 0.05,
             qPrintable(QStringLiteral("%1 s decoded, damage at %2 s").arg(seconds).arg(damageSeconds)));
    // One point for every third frame, rounded up: 7 frames give (7 + 2) / 3 = 3 points, at frames
    // 0, 3 and 6.
    QCOMPARE(quint64(wave.GetSimplePoints().size()), (wave.GetSamples() + 2) / 3);
    WavContents wav;
    QVERIFY(readWav(wave.GetWavePath(), wav));
    // The working copy must hold exactly the frames that were decoded before the damage.
    QCOMPARE(quint64(wav.frames()), wave.GetSamples());
}

void TestWave::workingCopyIsNamedAfterBaseName()
{
    REQUIRE_FIXTURES();
    Wave wave;
    QVERIFY(wave.LoadData(mp3(QStringLiteral("my.song.mp3")).toUtf8()));
    QCOMPARE(wave.GetMusicTitle(), QStringLiteral("my.song.mp3"));
    // The base name stops at the first dot, so the working copy is my.wav, while the title keeps
    // the full file name.
    QCOMPARE(wave.GetWavePath(), QDir::toNativeSeparators(waveDir() + QStringLiteral("/my.wav")));
    QVERIFY(QFile::exists(wave.GetWavePath()));
}

void TestWave::workingCopyHasWavHeaderAndPcm_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("stereo") << QString("cbr128.mp3");
    QTest::newRow("mono") << QString("mono.mp3");
}

void TestWave::workingCopyHasWavHeaderAndPcm()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    Wave wave;
    QVERIFY(wave.LoadData(mp3(file).toUtf8()));
    const QByteArray wav = NelvoTest::readFile(wave.GetWavePath());
    // 44 bytes is the size of a minimal RIFF/WAVE header with "fmt " and "data" chunks.
    QVERIFY(wav.size() >= 44);
    const char* d = wav.constData();
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own 8-byte header.
    QCOMPARE(qFromLittleEndian<quint32>(d + 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));

    // Walk the chunks: a PCM "fmt " chunk matching the decoder, then "data" with the PCM.
    bool sawFmt = false;
    bool sawData = false;
    // Chunks start after the 12-byte RIFF/WAVE header, and each one begins with a 4-byte id and a
    // 4-byte little-endian size.
    for (int at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(d + at + 4);
        // Each chunk must fit inside the file before its body is read.
        QVERIFY(quint64(at) + 8 + size <= quint64(wav.size()));
        const char* body = d + at + 8;
        if (id == "fmt ") {
            sawFmt = true;
            // Format tag 1 is integer PCM.
            QCOMPARE(qFromLittleEndian<quint16>(body), quint16(1));
            QCOMPARE(int(qFromLittleEndian<quint16>(body + 2)), wave.GetChannels());
            QCOMPARE(int(qFromLittleEndian<quint32>(body + 4)), wave.GetSimpleRate());
            QCOMPARE(int(qFromLittleEndian<quint32>(body + 8)), wave.GetAvgByteRate());
            // Block align is channels × 2 bytes, matching the 16 bits checked next.
            QCOMPARE(int(qFromLittleEndian<quint16>(body + 12)), wave.GetChannels() * 2);
            QCOMPARE(qFromLittleEndian<quint16>(body + 14), quint16(16));
        } else if (id == "data") {
            sawData = true;
            QCOMPARE(quint64(size), wave.GetPcmByteCount());
            // The data chunk must hold exactly the PCM bytes the Wave holds in memory.
            QVERIFY(std::memcmp(body, wave.GetPcmData(), size) == 0);
        }
        // RIFF pads chunks to an even length, so a chunk of size 13 moves the cursor by 8 + 13 + 1
        // = 22 bytes.
        at += 8 + int(size) + int(size & 1);
    }
    QVERIFY(sawFmt);
    QVERIFY(sawData);
}

void TestWave::waveformMatchesWorkingCopy_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("stereo 44100") << QString("cbr128.mp3");
    QTest::newRow("mono 44100") << QString("mono.mp3");
    QTest::newRow("stereo 22050") << QString("low.mp3");
}

// The points computed from the decoder's PCM against the same signal read back from the
// working copy: every third frame, x in seconds, y the channel mean.
void TestWave::waveformMatchesWorkingCopy()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    Wave wave;
    QVERIFY(wave.LoadData(mp3(file).toUtf8()));
    WavContents wav;
    QVERIFY(readWav(wave.GetWavePath(), wav));
    QCOMPARE(wav.rate, wave.GetSimpleRate());
    QCOMPARE(wav.channels, wave.GetChannels());
    QCOMPARE(quint64(wav.frames()), wave.GetSamples());

    const WavePoints& points = wave.GetSimplePoints();
    // For example, 110250 frames give (110250 + 2) / 3 = 36750 points.
    QCOMPARE(qint64(points.size()), (wav.frames() + 2) / 3);
    bool nonZero = false;
    for (int i = 0; i < points.size(); ++i) {
        // Point i stands for frame 3 × i.
        const qint64 frame = qint64(i) * 3;
        double sum = 0;
        for (int c = 0; c < wav.channels; ++c)
            sum += wav.samples[size_t(frame * wav.channels + c)];
        // The mean of the channels is compared exactly, because both sides start from the same
        // 16-bit values.
        const double y = sum / wav.channels;
        const double x = double(frame) / wav.rate;
        // Requires some nonzero point, so that two silent signals cannot match by accident.
        nonZero = nonZero || y != 0.0;
        if (std::abs(points[i].x() - x) > 1e-9 || points[i].y() != y)
            QFAIL(qPrintable(QStringLiteral("point %1 is (%2, %3), expected (%4, %5)")
                                 .arg(i).arg(points[i].x()).arg(points[i].y()).arg(x).arg(y)));
    }
    QVERIFY(nonZero);
    // GetSeconds is the whole part of the last point's time.
    QCOMPARE(wave.GetSeconds(), int(points.last().x()));
    // GetTime is the frame count divided by the rate in integer arithmetic.
    QCOMPARE(qint64(wave.GetTime()), wav.frames() / wav.rate);
}

void TestWave::tempo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bpm");
    QTest::addColumn<int>("rate");
    // Uses click.mp3 from initTestCase, a 1000 Hz click every 0.5 s at 44100 Hz.
    QTest::newRow("sox clicks, 120 BPM") << "sox" << 120 << 44100;
    // The estimator's own tests cover every tempo; here the ends of the range and the fast
    // tempos that every third frame of the music once made it halve or third.
    for (const int rate : {44100, 48000, 22050})
        for (const int bpm : {50, 150, 190})
            QTest::addRow("clicks, %d BPM at %d Hz", bpm, rate) << "clicks" << bpm << rate;
    QTest::newRow("clicks, 170 BPM at 44100 Hz") << "clicks" << 170 << 44100;
    QTest::newRow("clicks, 160 BPM at 48000 Hz") << "clicks" << 160 << 48000;
    QTest::newRow("drums, 95 BPM at 44100 Hz") << "drums" << 95 << 44100;
    QTest::newRow("drums, 163 BPM at 48000 Hz") << "drums" << 163 << 48000;
    QTest::newRow("drums, 120 BPM at 22050 Hz") << "drums" << 120 << 22050;
}

// The tempo is estimated on the waveform's points, a third of the music's rate.
void TestWave::tempo()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, kind);
    QFETCH(int, bpm);
    QFETCH(int, rate);
    QString file = mp3(QStringLiteral("click.mp3"));
    if (kind != "sox") {
        // Ten seconds of a synthesized click track or drum loop at the row's tempo and rate.
        const std::vector<float> music = kind == "clicks"
            ? TempoSignals::clickTrack(bpm, float(rate), 10.0, 16000.f)
            : TempoSignals::drumLoop(bpm, float(rate), 10.0, 0.3);
        const QString wav = mp3(QStringLiteral("tempo.wav"));
        file = mp3(QStringLiteral("tempo-%1-%2-%3.mp3").arg(kind).arg(bpm).arg(rate));
        // The mono signal is written as two equal channels.
        QVERIFY(writeWav(wav, rate, 2, music));
        QString error;
        // The 22050 Hz rows are encoded at 64 kbit/s, like low.mp3; the other rows at 128 kbit/s.
        QVERIFY2(Mp3Fixtures::encode(wav, file, {"--cbr", "-b", rate == 22050 ? "64" : "128"}, &error),
                 qPrintable(error));
    }
    Wave wave;
    QVERIFY(wave.LoadData(file.toUtf8()));
    QCOMPARE(wave.GetSimpleRate(), rate);
    // The estimate may differ from the true tempo by at most 2 BPM.
    QVERIFY2(std::abs(wave.GetTempo() - bpm) <= 2, qPrintable(QString::number(wave.GetTempo())));
}

void TestWave::refusesUnreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("not an MP3") << QString(".mp3");
    QTest::newRow("missing") << QString("nothing here.mp3");
}

void TestWave::refusesUnreadableFiles()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, file);
    Wave wave;
    // The folder listing is taken before the load, to prove the failed load writes nothing.
    const QStringList before = waveDirEntries();

    QVERIFY(!wave.LoadData(mp3(file).toUtf8()));
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::OpenFailed);
    // A Wave that never loaded anything keeps all of its values empty or zero after a failed open.
    QVERIFY(wave.GetMusicTitle().isEmpty());
    QVERIFY(wave.GetWavePath().isEmpty());
    QCOMPARE(wave.GetPcmByteCount(), quint64(0));
    QVERIFY(wave.GetSimplePoints().isEmpty());
    QCOMPARE(wave.GetSeconds(), 0);
    QCOMPARE(wave.GetTempo(), 0);
    QCOMPARE(wave.GetTime(), 0);
    QCOMPARE(waveDirEntries(), before);
}

// With no working copy the music cannot play, so the load must not count as usable.
void TestWave::missingWorkingCopyFailsLoad()
{
    REQUIRE_FIXTURES();
    const QString blocked = waveDir() + QStringLiteral("/cbr128.wav");
    QFile::remove(blocked);
    // A folder is made at the exact path of the working copy, so the copy cannot be written there.
    QVERIFY(QDir().mkpath(blocked)); // a folder where the copy should go
    Wave wave;
    const bool loaded = wave.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8());
    // The folder's state is recorded before cleanup, because the cleanup has to run before any
    // check.
    const bool stillFolder = QFileInfo(blocked).isDir();
    // Removed before the checks, since a failing QVERIFY returns at once and would leave the
    // folder to block later tests.
    QDir(blocked).removeRecursively();

    QVERIFY(!loaded);
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::WaveFileFailed);
    QVERIFY(stillFolder);
    QCOMPARE(wave.GetPcmByteCount(), quint64(0));
    QVERIFY(waveDirEntries().filter(".part").isEmpty());
}

void TestWave::refusesMusicLongerThanLimit()
{
    REQUIRE_FIXTURES();
    const QString copy = waveDir() + QStringLiteral("/cbr128.wav");
    // Removing the copy first makes the check below about this load alone.
    QFile::remove(copy);
    Wave wave;
    QCOMPARE(wave.GetMaxSeconds(), Wave::kDefaultMaxSeconds);
    wave.SetMaxSeconds(2); // the music lasts 2.5 s
    QVERIFY(!wave.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8()));
    QCOMPARE(wave.GetLoadError(), Wave::LoadError::TooLong);
    QCOMPARE(wave.GetPcmByteCount(), quint64(0));
    QCOMPARE(wave.GetSamples(), quint64(0));
    QVERIFY(wave.GetSimplePoints().isEmpty());
    QVERIFY(!QFile::exists(copy)); // no truncated copy left to play
    QVERIFY(waveDirEntries().filter(".part").isEmpty());

    // Raising the limit to 3 s accepts the same 2.5 s file that 2 s refused.
    wave.SetMaxSeconds(3);
    QVERIFY(wave.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8()));
    QCOMPARE(wave.GetWavePath(), QDir::toNativeSeparators(copy));
    QVERIFY(QFile::exists(copy));
}

void TestWave::craftedHeadersDoNotDriveAllocation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Info header claims 2^31-1 frames") << QString("huge");
    QTest::newRow("Info header claims 2^32-1 frames") << QString("max");
    QTest::newRow("cut in the middle of a frame") << QString("cut");
}

// The decoder's length comes from the file; a lying header must neither size the buffer
// nor stop a load of what the file really holds.
void TestWave::craftedHeadersDoNotDriveAllocation()
{
    REQUIRE_FIXTURES();
    QFETCH(QString, kind);
    QByteArray bytes = NelvoTest::readFile(mp3(QStringLiteral("cbr128.mp3")));
    if (kind == "huge")
        QVERIFY(Mp3Fixtures::patchXingFrameCount(bytes, 0x7fffffffu));
    else if (kind == "max")
        QVERIFY(Mp3Fixtures::patchXingFrameCount(bytes, 0xffffffffu));
    else
        bytes.truncate(bytes.size() / 2 + 101);
    // The row kind in the name gives each row its own file.
    const QString path = mp3(QStringLiteral("crafted-%1.mp3").arg(kind));
    QVERIFY(NelvoTest::writeFile(path, bytes));

    Wave reference;
    // The intact file gives the real length for the crafted one to be compared against.
    QVERIFY(reference.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8()));
    Wave wave;
    QVERIFY(wave.LoadData(path.toUtf8()));
    QVERIFY(wave.GetSamples() > 0);
    // The crafted file may decode at most one frame beyond the intact one; an MPEG-1 Layer III
    // frame holds 1152 samples.
    QVERIFY(wave.GetSamples() <= reference.GetSamples() + 1152);
    QCOMPARE(quint64(wave.GetSimplePoints().size()), (wave.GetSamples() + 2) / 3);
}

void TestWave::releaseKeepsWorkingCopy()
{
    REQUIRE_FIXTURES();
    Wave wave;
    QVERIFY(wave.LoadData(mp3(QStringLiteral("cbr128.mp3")).toUtf8()));
    const QString wavPath = wave.GetWavePath();
    // Frees the PCM and the points but keeps the title, the path and the working copy on disk.
    wave.ReleaseData();
    QCOMPARE(wave.GetPcmByteCount(), quint64(0));
    QVERIFY(wave.GetPcmData() == nullptr);
    QVERIFY(wave.GetSimplePoints().isEmpty());
    QCOMPARE(wave.GetWavePath(), wavPath);
    QCOMPARE(wave.GetMusicTitle(), QStringLiteral("cbr128.mp3"));
    QVERIFY(QFile::exists(wavPath));
}

void TestWave::roundTempo_data()
{
    QTest::addColumn<double>("estimate");
    QTest::addColumn<int>("tempo");
    // A fractional part of .5 rounds up, while anything below it rounds down.
    QTest::newRow("half goes up") << 119.5 << 120;
    QTest::newRow("below half goes down") << 119.49 << 119;
    QTest::newRow("whole") << 87.0 << 87;
    QTest::newRow("no estimate") << 0.0 << 0;
    // Negative, NaN and infinite estimates all give 0, the same as no estimate.
    QTest::newRow("negative") << -3.0 << 0;
    QTest::newRow("not a number") << double(NAN) << 0;
    QTest::newRow("infinite") << double(INFINITY) << 0;
}

void TestWave::roundTempo()
{
    QFETCH(double, estimate);
    QFETCH(int, tempo);
    QCOMPARE(Wave::RoundTempo(estimate), tempo);
}

void TestWave::waveformPoints_data()
{
    QTest::addColumn<QByteArray>("pcm");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QVector<QPointF>>("expected");

    // Builds little-endian 16-bit sample bytes.
    auto s16 = [](std::initializer_list<qint16> v) {
        QByteArray b(int(v.size() * 2), 0);
        int i = 0;
        for (qint16 s : v)
            qToLittleEndian(s, b.data() + 2 * i++);
        return b;
    };
    // Copies floats in the machine's own byte order.
    auto f32 = [](std::initializer_list<float> v) {
        QByteArray b(int(v.size() * 4), 0);
        int i = 0;
        for (float s : v)
            std::memcpy(b.data() + 4 * i++, &s, 4);
        return b;
    };
    // Seconds per frame at 44100 Hz.
    const double r = 1.0 / 44100;
    // Six stereo frames: frame 0 gives (1000 − 3000) / 2 = −1000 and frame 3 gives (10 + 20) / 2 =
    // 15.
    QTest::newRow("24 bytes stereo: two points")
        << s16({1000, -3000, 7, 7, 7, 7, 10, 20, 7, 7, 7, 7}) << 2 << 16
        << QVector<QPointF>{{0, -1000}, {3 * r, 15}};
    // Seven samples make three whole frames and one lone sample, so only frame 0 gets a point;
    // frame 3 is incomplete.
    QTest::newRow("partial last frame is not read")
        << s16({1000, -3000, 7, 7, 7, 7, 10}) << 2 << 16 << QVector<QPointF>{{0, -1000}};
    // Twelve bytes make three whole frames and the thirteenth is ignored; frame 0 gives (4 + 6) /
    // 2 = 5.
    QTest::newRow("13 bytes: one frame and a stray byte")
        << s16({4, 6, 0, 0, 0, 0}).left(13) << 2 << 16 << QVector<QPointF>{{0, 5}};
    // Four mono frames give points at frames 0 and 3.
    QTest::newRow("mono 16-bit") << s16({100, 200, 300, 400}) << 1 << 16
                                 << QVector<QPointF>{{0, 100}, {3 * r, 400}};
    // Floats are scaled by 32768: (0.5 − 0.25) / 2 = 0.125, and 0.125 × 32768 = 4096.
    QTest::newRow("float stereo in 16-bit units") << f32({0.5f, -0.25f}) << 2 << 32
                                                  << QVector<QPointF>{{0, 4096}};
    QTest::newRow("empty") << QByteArray() << 2 << 16 << QVector<QPointF>{};
    QTest::newRow("no channels") << s16({1, 2}) << 0 << 16 << QVector<QPointF>{};
    // 8-bit input gives no points.
    QTest::newRow("8-bit is not a decoder output") << s16({1, 2}) << 2 << 8 << QVector<QPointF>{};
}

void TestWave::waveformPoints()
{
    QFETCH(QByteArray, pcm);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QVector<QPointF>, expected);
    // An exact-size heap copy, so that a read past the data trips the address sanitizer.
    std::unique_ptr<char[]> exact(new char[size_t(pcm.size()) + 1]);
    std::memcpy(exact.get(), pcm.constData(), size_t(pcm.size()));
    // The points are built from the byte count, channel count, bits per sample and rate passed in,
    // here 44100 Hz.
    const WavePoints points(exact.get(), quint64(pcm.size()), channels, bits, 44100);
    QCOMPARE(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i) {
        // Times get a tiny tolerance for floating-point error, while the sample values must match
        // exactly.
        QVERIFY(std::abs(points[i].x() - expected[i].x()) < 1e-12);
        QCOMPARE(points[i].y(), expected[i].y());
    }
}

void TestWave::createWaveFileFromData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("4 bytes") << QByteArray("\x01\x02\x03\x04", 4);
    QTest::newRow("empty") << QByteArray();
}

void TestWave::createWaveFileFromData()
{
    QFETCH(QByteArray, data);
    char* out = nullptr;
    int size = -1;
    // The function allocates the output and reports its size through the reference arguments.
    QVERIFY(Wave::CreateWaveFileFromData(data.constData(), data.size(), out, size));
    const QByteArray wav(out, size);
    // The output buffer is released with std::free.
    std::free(out);

    QByteArray expected("RIFF");
    auto le32 = [&expected](quint32 v) { char b[4]; qToLittleEndian(v, b); expected.append(b, 4); };
    auto le16 = [&expected](quint16 v) { char b[2]; qToLittleEndian(v, b); expected.append(b, 2); };
    // The RIFF size is the data size plus the 36 header bytes that follow the size field; 4 data
    // bytes give 40.
    le32(quint32(data.size() + 36));
    expected += "WAVEfmt ";
    // "fmt " size 16, PCM, 2 channels, 44100 Hz, 176400 bytes a second (44100 × 4), block align 4,
    // 16 bits per sample.
    le32(16); le16(1); le16(2); le32(44100); le32(176400); le16(4); le16(16);
    expected += "data";
    le32(quint32(data.size()));
    expected += data;
    // The 44-byte header is followed directly by the data: 48 bytes for the 4-byte row and 44 for
    // the empty row.
    QCOMPARE(size, data.size() + 44);
    QCOMPARE(wav, expected);
}

void TestWave::saveToFile()
{
    char* out = nullptr;
    int size = 0;
    // A negative size is refused, and so is a null data pointer.
    QVERIFY(!Wave::CreateWaveFileFromData("x", -1, out, size));
    QVERIFY(!Wave::CreateWaveFileFromData(nullptr, 4, out, size));
    // A refused call leaves the output pointer null.
    QVERIFY(out == nullptr);

    const QString path = m_dir.filePath(QStringLiteral("saved.wav"));
    // The file is filled with 100 bytes first, so the check below proves that saving truncates it
    // rather than overwriting only its start.
    QVERIFY(NelvoTest::writeFile(path, QByteArray(100, 'z')));
    QVERIFY(Wave::SaveToFile(path, "abc", 3));
    QCOMPARE(NelvoTest::readFile(path), QByteArray("abc"));
    QVERIFY(!Wave::SaveToFile(m_dir.path(), "abc", 3)); // a folder cannot be opened as a file
    // A negative size is refused.
    QVERIFY(!Wave::SaveToFile(path, "abc", -1));
}

NELVO_TEST_MAIN(TestWave)
#include "tst_wave.moc"
