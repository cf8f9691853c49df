// Runs bench_startup_nelvotron (a) and bench_startup_plain (b) as fresh processes under a
// virtual X server of its own, alternately, and prints the median wall times and their
// ratio for a first start (each run with an empty HOME) and a later start (one HOME that a
// first run has filled). Goal: (a) under 1 s and at most 4 times (b), in both cases. The
// processor time of each process is printed too: on a busy machine wall times grow, the
// processor time much less.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

struct Display
{
    QProcess server;
    QString name;
};

bool startXvfb(Display& display)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        std::fprintf(stderr, "bench_startup: Xvfb is missing\n");
        return false;
    }
    for (int number = 240; number < 300; ++number) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        display.name = QStringLiteral(":%1").arg(number);
        display.server.start(xvfb, {display.name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (!display.server.waitForStarted(5000))
            continue;
        for (int i = 0; i < 50; ++i) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                return true;
            if (display.server.state() != QProcess::Running)
                break;
            QThread::msleep(100);
        }
        display.server.kill();
        display.server.waitForFinished();
    }
    std::fprintf(stderr, "bench_startup: no free X display\n");
    return false;
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
           + usage.ru_stime.tv_usec / 1e3;
}

// One start of the program: its wall time in ms (-1 when it failed) and its processor time
// (user and system) in cpuMs.
double runOnce(const QString& program, const QString& display, const QString& home, const QString& folder,
               double* cpuMs = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home);
    env.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const double cpuBefore = childrenCpuMs();
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    if (cpuMs)
        *cpuMs = childrenCpuMs() - cpuBefore;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString nelvotron = folder + "/bench_startup_nelvotron";
    const QString plain = folder + "/bench_startup_plain";

    Display display;
    if (!startXvfb(display))
        return 1;
    QTemporaryDir work;
    if (!work.isValid())
        return 1;

    // Warm the file cache; not counted.
    {
        QTemporaryDir home;
        runOnce(plain, display.name, home.path(), work.path());
        runOnce(nelvotron, display.name, home.path(), work.path());
    }

    bool failed = false;
    bool goalMet = true;
    std::printf("bench_startup: %d fresh processes each, Xvfb 1600x1000, quitting after the first paint\n", runs);
    for (const bool firstStart : {true, false}) {
        QTemporaryDir laterHome; // filled by one first start, then reused
        if (!firstStart)
            runOnce(nelvotron, display.name, laterHome.path(), work.path());
        std::vector<double> a;
        std::vector<double> b;
        std::vector<double> cpuA;
        std::vector<double> cpuB;
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir freshHome;
            const QString home = firstStart ? freshHome.path() : laterHome.path();
            double cb = 0;
            double ca = 0;
            const double tb = runOnce(plain, display.name, home, work.path(), &cb);
            const double ta = runOnce(nelvotron, display.name, home, work.path(), &ca);
            if (ta < 0 || tb < 0) {
                std::fprintf(stderr, "bench_startup: a run failed\n");
                failed = true;
                break;
            }
            a.push_back(ta);
            b.push_back(tb);
            cpuA.push_back(ca);
            cpuB.push_back(cb);
        }
        if (failed)
            break;
        const double ma = median(a);
        const double mb = median(b);
        const bool met = ma < 1000.0 && ma <= 4.0 * mb;
        goalMet = goalMet && met;
        std::printf("  %-12s (a) Nelvotron %7.1f ms   (b) empty Qt window %7.1f ms   ratio a/b %5.2f   goal (a < 1000 ms, a/b <= 4): %s\n",
                    firstStart ? "first start" : "later start", ma, mb, ma / mb, met ? "met" : "NOT met");
        // Processor time does not grow with other work on the machine as wall time does.
        std::printf("  %-12s processor time (user + system): (a) %7.1f ms   (b) %7.1f ms   ratio %5.2f\n", "",
                    median(cpuA), median(cpuB), median(cpuA) / median(cpuB));
    }
    display.server.terminate();
    display.server.waitForFinished(5000);
    if (failed)
        return 1;
    return goalMet ? 0 : 2;
}
