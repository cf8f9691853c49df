// Opening (parse), saving (CreateAesData) and exporting (".hts") a project of
// 200 groups x 300 frames x 16 servos. Prints the best of several runs per step, and its
// ratio to a memcpy of the bytes the step reads or writes, measured in the same run.
#include "AesParser.h"
#include "RobotModelFile.h"
#include "TabConvertor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kGroups = 200;
constexpr int kFrames = 300;
constexpr int kServos = 16;
constexpr int kRuns = 7;

// Best wall time in ns of kRuns runs of step; tidy (freeing the results) is not timed.
qint64 best(const std::function<void()>& step, const std::function<void()>& tidy = [] {})
{
    qint64 fastest = -1;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        const qint64 ns = timer.nsecsElapsed();
        tidy();
        if (fastest < 0 || ns < fastest)
            fastest = ns;
    }
    return fastest;
}

// Best time of a memcpy of bytes into a fresh buffer: the anchor each step is compared with,
// measured in the same run.
qint64 copyNs(qint64 bytes)
{
    std::vector<char> source(size_t(bytes), 'x');
    return best([&] {
        std::vector<char> target(source.size());
        std::memcpy(target.data(), source.data(), source.size());
        volatile char last = target.empty() ? 0 : target.back();
        (void)last;
    });
}

void report(const char* what, qint64 ns, qint64 bytes)
{
    const double ms = double(ns) / 1e6;
    const double perThousand = ms / (double(kGroups) * kFrames / 1000.0);
    const qint64 anchor = copyNs(bytes);
    std::printf("%-30s %9.3f ms  %8.4f ms per 1000 frames  %7.1fx a memcpy of its %lld bytes (%.3f ms)\n", what,
                ms, perThousand, anchor > 0 ? double(ns) / double(anchor) : 0.0, (long long)bytes,
                double(anchor) / 1e6);
}

} // namespace

int main(int argc, char* argv[])
{
    // A private robot folder: the benchmark must not touch the user's model.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    writeRobotModel(kServos);

    _MYTABDATA tab;
    for (int g = 0; g < kGroups; ++g) {
        auto* group = new _MYGROUPDATA(QStringLiteral("Group %1").arg(g));
        for (int f = 0; f < kFrames; ++f) {
            auto* frame = new _MYACTIONDATA;
            frame->m_fRunTime = 200 + f % 7 * 10;
            frame->m_fAllTime = 400 + f % 11 * 20;
            for (int k = 0; k < kServos; ++k) {
                auto* motor = new __stMotorInfo;
                motor->nID = k + 1;
                motor->nAngle = (g + f + k) % 180;
                frame->m_motorlist.push_back(motor);
            }
            group->m_actionlist.push_back(frame);
        }
        tab.m_grouplist.push_back(group);
    }

    char* project = nullptr;
    int projectLen = 0;
    const qint64 saveNs = best([&] {
        delete[] project;
        project = nullptr;
        CTabConvertor().CreateAesData(&tab, project, projectLen);
    });

    std::vector<unsigned char> data(project, project + projectLen);
    size_t parsedGroups = 0;
    _MYTABDATA* parsed = nullptr;
    const qint64 parseNs = best(
        [&] {
            parsed = new _MYTABDATA;
            CAesParser().ParseHeader(data.data(), int(data.size()), parsed);
            parsedGroups = parsed->m_grouplist.size();
        },
        [&] { delete parsed; });

    char* hts = nullptr;
    int htsLen = 0;
    const qint64 exportNs = best([&] {
        delete[] hts;
        hts = nullptr;
        CTabConvertor().CreateHtsDataFromAes(project, (unsigned long long)projectLen, hts, htsLen);
    });
    const qint64 writeHtsNs = best([&] {
        char* out = nullptr;
        int len = 0;
        CTabConvertor().CreateHtsData(&tab, out, len);
        delete[] out;
    });

    std::printf("project: %d groups x %d frames x %d servos, %d bytes; parsed %zu groups\n", kGroups,
                kFrames, kServos, projectLen, parsedGroups);
    report("open (ParseHeader)", parseNs, projectLen);
    report("save (CreateAesData)", saveNs, projectLen);
    report("export (CreateHtsDataFromAes)", exportNs, htsLen);
    report("  of which .hts writing", writeHtsNs, htsLen);
    delete[] project;
    delete[] hts;
    return 0;
}
