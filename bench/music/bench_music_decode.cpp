// Times Wave::LoadData (decode, WAV working copy, waveform, tempo) on a 5-minute 44.1 kHz
// stereo MP3 beside `mpg123 -w` (decode to WAV) on the same file in the same run; then
// loads a 60-minute MP3 in a child process, timed beside `mpg123 -w` on that file, and
// prints its peak memory against the decoded size. The benchmark runs on the CPUs it is
// given (taskset or the like chooses them), the same for both programs.
// Targets: within 1.5x of mpg123 for 5 minutes, 1.3x for 60 minutes; peak under 1.3x the
// decoded size.
// Needs sox, lame and mpg123. Usage: bench_music_decode [seconds] [runs] [long minutes]
#include "CConfigs.h"
#include "Wave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr double kTimeTarget = 1.5;
constexpr double kLongTimeTarget = 1.3;
constexpr double kMemoryTarget = 1.3;

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(p.errorString()));
        return false;
    }
    return true;
}

// A beat over two drifting tones, so that every stage has real work to do.
bool makeMp3(const QString& dir, int seconds, const QString& mp3, bool infoTag)
{
    const QString wav = dir + QStringLiteral("/source.wav");
    QStringList lame{"--quiet", "--cbr", "-b", "128"};
    if (!infoTag)
        lame << "-t"; // copies of the stream then join into one longer stream
    const bool ok = run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                                                QString::number(seconds), "sine", "220-440", "sine", "330-660",
                                                "tremolo", "2", "90", "vol", "0.5"})
        && run(QStringLiteral("lame"), lame + QStringList{wav, mp3});
    QFile::remove(wav);
    return ok;
}

// The kB of a "VmHWM:" or "VmRSS:" line of /proc/self/status; 0 where there is none.
long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The child's part: one load, then its peak memory, the decoded size, the music's length
// and the load's time on stdout.
int measurePeak(const QString& mp3)
{
    const long baseKb = statusKb("VmHWM:");
    Wave wave;
    wave.SetMaxSeconds(2 * 3600); // the joined copies run a little past the hour
    QElapsedTimer timer;
    timer.start();
    if (!wave.LoadData(mp3.toUtf8())) {
        std::fprintf(stderr, "Wave::LoadData failed\n");
        return 1;
    }
    const qint64 loadMs = timer.elapsed();
    std::printf("%ld %ld %llu %d %lld\n", baseKb, statusKb("VmHWM:"),
                static_cast<unsigned long long>(wave.GetPcmByteCount()), wave.GetTime(),
                static_cast<long long>(loadMs));
    QFile::remove(wave.GetWavePath());
    return 0;
}

struct Timing
{
    qint64 mpg123Ms = std::numeric_limits<qint64>::max();
    qint64 waveMs = std::numeric_limits<qint64>::max();
    int tempo = 0;
    quint64 points = 0;
};

// The best time of `mpg123 -w` on the file; false when it fails.
bool timeMpg123(const QString& mp3, const QString& mpg123Out, qint64& bestMs)
{
    QElapsedTimer timer;
    timer.start();
    if (!run(QStringLiteral("mpg123"), {"-q", "-w", mpg123Out, mp3}))
        return false;
    bestMs = std::min(bestMs, timer.elapsed());
    QFile::remove(mpg123Out);
    return true;
}

bool timeLoads(const QString& mp3, const QString& mpg123Out, int runs, Timing& t)
{
    for (int i = 0; i < runs; ++i) {
        if (!timeMpg123(mp3, mpg123Out, t.mpg123Ms))
            return false;
        QElapsedTimer timer;

        Wave wave;
        timer.start();
        if (!wave.LoadData(mp3.toUtf8())) {
            std::fprintf(stderr, "Wave::LoadData failed\n");
            return false;
        }
        t.waveMs = std::min(t.waveMs, timer.elapsed());
        t.tempo = wave.GetTempo();
        t.points = quint64(wave.GetSimplePoints().size());
        QFile::remove(wave.GetWavePath());
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true); // keep the working copy out of the user's folders
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NelvotronBench"));
    if (argc == 3 && qstrcmp(argv[1], "--peak") == 0)
        return measurePeak(QString::fromLocal8Bit(argv[2]));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int longMinutes = argc > 3 ? std::max(1, atoi(argv[3])) : 60;

    for (const char* tool : {"sox", "lame", "mpg123"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("cannot run: %s is not installed\n", tool);
            return 1;
        }

    QTemporaryDir dir;
    const QString mp3 = dir.filePath(QStringLiteral("bench.mp3"));
    const QString mpg123Out = dir.filePath(QStringLiteral("mpg123.wav"));
    std::printf("making %d s of 44.1 kHz stereo MP3 (128 kbit/s)...\n", seconds);
    if (!makeMp3(dir.path(), seconds, mp3, true))
        return 1;

    bool allWithin = true;
    {
        Timing t;
        if (!timeLoads(mp3, mpg123Out, runs, t))
            return 1;
        const double ratio = t.mpg123Ms > 0 ? double(t.waveMs) / double(t.mpg123Ms) : 0.0;
        allWithin &= ratio <= kTimeTarget;
        std::printf("%d s of music:\n", seconds);
        std::printf("  mpg123 -w          : %6lld ms (best of %d)\n", static_cast<long long>(t.mpg123Ms), runs);
        std::printf("  Wave::LoadData     : %6lld ms (best of %d; %llu points, tempo %d)\n",
                    static_cast<long long>(t.waveMs), runs, static_cast<unsigned long long>(t.points), t.tempo);
        std::printf("  ratio              : %.2fx (target: within %.1fx)\n", ratio, kTimeTarget);
    }
    QFile::remove(mp3);

    // An hour of music: one minute encoded without its info frame, joined end to end.
    std::printf("making %d min of the same MP3...\n", longMinutes);
    const QString minute = dir.filePath(QStringLiteral("minute.mp3"));
    const QString hour = dir.filePath(QStringLiteral("long.mp3"));
    if (!makeMp3(dir.path(), 60, minute, false))
        return 1;
    {
        QFile in(minute);
        QFile out(hour);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray bytes = in.readAll();
        for (int i = 0; i < longMinutes; ++i)
            out.write(bytes);
    }
    // Each load runs in a child of its own, so that its peak memory is its own.
    qint64 longMpg123Ms = std::numeric_limits<qint64>::max();
    qint64 longWaveMs = std::numeric_limits<qint64>::max();
    QList<QByteArray> fields;
    for (int i = 0; i < runs; ++i) {
        if (!timeMpg123(hour, mpg123Out, longMpg123Ms))
            return 1;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--peak", hour});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
        const QList<QByteArray> these = child.readAllStandardOutput().trimmed().split(' ');
        if (these.size() != 5)
            return 1;
        longWaveMs = std::min(longWaveMs, these[4].toLongLong());
        if (fields.isEmpty() || these[1].toLong() > fields[1].toLong())
            fields = these; // the highest peak of the runs
    }
    const double longRatio = longMpg123Ms > 0 ? double(longWaveMs) / double(longMpg123Ms) : 0.0;
    allWithin &= longRatio <= kLongTimeTarget;
    const double baseMiB = fields[0].toDouble() / 1024;
    const double peakMiB = fields[1].toDouble() / 1024;
    const double decodedMiB = fields[2].toDouble() / (1024 * 1024);
    const double memoryRatio = decodedMiB > 0 ? peakMiB / decodedMiB : 0.0;
    allWithin &= memoryRatio < kMemoryTarget;
    std::printf("%s s of music:\n", fields[3].constData());
    std::printf("  mpg123 -w          : %6lld ms (best of %d)\n", static_cast<long long>(longMpg123Ms), runs);
    std::printf("  Wave::LoadData     : %6lld ms (best of %d)\n", static_cast<long long>(longWaveMs), runs);
    std::printf("  ratio              : %.2fx (target: within %.1fx)\n", longRatio, kLongTimeTarget);
    std::printf("  decoded size       : %8.1f MiB\n", decodedMiB);
    std::printf("  peak memory        : %8.1f MiB (%.1f MiB before loading; highest of %d)\n", peakMiB, baseMiB,
                runs);
    std::printf("  ratio              : %.2fx (target: under %.1fx)\n", memoryRatio, kMemoryTarget);
    std::printf("%s\n", allWithin ? "all targets met" : "some targets missed");
    return 0;
}
