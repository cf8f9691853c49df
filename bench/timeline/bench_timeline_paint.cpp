// Times full repaints of the timeline (every band pixmap rebuilt, then painted) holding
// 1,000 groups of 20 frames and then 10,000 groups of 20 frames, at each of the nine zoom
// levels, with the view at the start and in the middle of the timeline. Target: under
// 16 ms (one frame at 60 Hz); "budget" is the mean as a share of it.
// Usage: bench_timeline_paint [repaints per case] [width]
#include "MP3Widget.h"
#include "TimelineModel.h"
#include "mp3Container.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QResource>
#include <QScrollBar>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kGroupCounts[] = {1000, 10000};
constexpr int kFramesPerGroup = 20;
constexpr double kTargetMs = 16.0;

struct Timing { double meanMs; double maxMs; };

Timing measure(MP3Widget& widget, int repaints)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < repaints; ++i) {
        timer.start();
        widget.ReDrawAll();
        widget.repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    return {sum / times.size(), *std::max_element(times.begin(), times.end())};
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // lines survive a sanitizer's exit report
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NelvotronBench"));
    const int repaints = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int width = argc > 2 ? std::max(200, atoi(argv[2])) : 1600;
    QResource::registerResource(QCoreApplication::applicationDirPath() + "/../res/wavedesk.rcc");

    bool allWithin = true;
    for (const int groups : kGroupCounts) {
        // 20 frames of 0.5 s per group and 1 s between groups: 11 s of motion per group.
        CActionBlockDataManager manager;
        TimelineModel::fill(manager, groups, kFramesPerGroup, 50, 100);

        mp3Container container;
        container.resize(width, 286);
        container.show();
        QCoreApplication::processEvents();
        MP3Widget& widget = *container.GetMP3Widget();
        widget.SetActionBlockDataManager(&manager, groups / 2, 3);
        auto* zoomIn = widget.findChild<QPushButton*>(QStringLiteral("btnZoomIn"));
        auto* zoomOut = widget.findChild<QPushButton*>(QStringLiteral("btnZoomOut"));
        while (widget.GetTimeLevel() > 0)
            zoomIn->click();

        std::printf("timeline %d x %d px, %d groups, %d frames, %d repaints per case\n",
                    widget.width(), widget.height(), groups, groups * kFramesPerGroup, repaints);
        std::printf("%-6s %-10s %12s %12s %10s %8s  %s\n", "level", "view", "mean ms", "max ms",
                    "cells", "budget", "verdict");
        for (int level = 0; level < MP3Widget::eTimeLevelCount; ++level) {
            for (const char* view : {"start", "middle"}) {
                QScrollBar* bar = container.GetScrollBar();
                bar->setValue(qstrcmp(view, "start") == 0 ? 0 : bar->maximum() / 2);
                const Timing t = measure(widget, repaints);
                const bool within = t.meanMs < kTargetMs;
                allWithin &= within;
                std::printf("%-6d %-10s %12.2f %12.2f %10d %7.2fx  %s\n", level, view, t.meanMs,
                            t.maxMs, widget.GetCellCount(), t.meanMs / kTargetMs,
                            within ? "ok" : "SLOW");
            }
            zoomOut->click();
        }
    }
    std::printf("%s\n", allWithin ? "all levels within 16 ms" : "some levels above 16 ms");
    return 0;
}
