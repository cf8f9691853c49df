// Times Wave::LoadData (decode, WAV working copy, waveform, tempo) on a 5-minute 44.1 kHz
// stereo MP3 beside `mpg123 -w` (decode to WAV) on the same file in the same run.
// Needs sox, lame and mpg123. Usage: bench_music_decode [seconds] [runs]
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

} // namespace

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true); // keep the working copy out of the user's folders
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NelvotronBench"));
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    for (const char* tool : {"sox", "lame", "mpg123"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("skipped: %s is not installed\n", tool);
            return 0;
        }

    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("source.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("bench.mp3"));
    const QString mpg123Out = dir.filePath(QStringLiteral("mpg123.wav"));
    std::printf("making %d s of 44.1 kHz stereo MP3 (128 kbit/s)...\n", seconds);
    std::fflush(stdout);
    // A beat over two drifting tones, so that every stage has real work to do.
    if (!run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                                     QString::number(seconds), "sine", "220-440", "sine", "330-660",
                                     "tremolo", "2", "90", "vol", "0.5"})
        || !run(QStringLiteral("lame"), {"--quiet", "--cbr", "-b", "128", wav, mp3}))
        return 1;
    QFile::remove(wav);

    qint64 bestMpg123 = std::numeric_limits<qint64>::max();
    qint64 bestWave = std::numeric_limits<qint64>::max();
    int tempo = 0;
    quint64 points = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run(QStringLiteral("mpg123"), {"-q", "-w", mpg123Out, mp3}))
            return 1;
        bestMpg123 = std::min(bestMpg123, t.elapsed());
        QFile::remove(mpg123Out);

        Wave wave;
        t.restart();
        if (!wave.LoadData(mp3.toUtf8())) {
            std::fprintf(stderr, "Wave::LoadData failed\n");
            return 1;
        }
        bestWave = std::min(bestWave, t.elapsed());
        tempo = wave.GetTempo();
        points = quint64(wave.GetSimplePoints().size());
        QFile::remove(wave.GetWavePath());
    }

    const double ratio = bestMpg123 > 0 ? double(bestWave) / double(bestMpg123) : 0.0;
    std::printf("mpg123 -w            : %6lld ms (best of %d)\n", static_cast<long long>(bestMpg123), runs);
    std::printf("Wave::LoadData       : %6lld ms (best of %d; %llu points, tempo %d)\n",
                static_cast<long long>(bestWave), runs, static_cast<unsigned long long>(points), tempo);
    std::printf("ratio                : %.2fx (target: within 1.5x)\n", ratio);
    return 0;
}
