// Times a new motion panel filling its frame table with one group of many frames (what
// opening a long project does), and, in the same run, a new plain QTableWidget filled with
// the same cells row by row: the ratio is the panel's cost over the table's own.
// Usage: bench_frametable [frames ...]   (default: 15000 30000 60000)
#include "ActionBlockDataManager.h"
#include "ILayerOptionHandler.h"
#include "LayerTypes.h"
#include "RobotModelFile.h"
#include "UIMotionLayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kServos = 20;
constexpr int kRuns = 3;

QByteArray i32(int v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}

// One group of frames of 200 ms, each a pose of every servo.
std::unique_ptr<CActionBlockDataManager> longGroup(int frames)
{
    auto model = std::make_unique<CActionBlockDataManager>();
    model->InitBlockData();
    auto* group = new CActionBlockGroupManager;
    group->SetID(1);
    for (int f = 0; f < frames; ++f) {
        QByteArray pose;
        for (int k = 0; k < kServos; ++k)
            pose += i32(k + 1) + i32((f + k) % 180);
        pose = i32(4 + pose.size()) + pose;
        auto* frame = new CActionBlockData;
        frame->SetID(f + 1);
        frame->SetRunTime(20);
        frame->SetAllTime(20);
        frame->SetExtBlockData(pose.constData(), pose.size());
        group->AddBlockData(frame);
    }
    group->RecalculateTime();
    group->SetExtBlockData("motion", 6);
    model->AddBlockData(group);
    return model;
}

// Best of kRuns fills, in ms; each fill times itself (setting up and tidying are not timed).
template <typename Fill>
double bestMs(Fill fill)
{
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        const double ms = fill(timer);
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    // A private robot folder: the benchmark must not touch the user's model.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    writeRobotModel(kServos);

    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {15000, 30000, 60000};

    for (int frames : counts) {
        const std::unique_ptr<CActionBlockDataManager> model = longGroup(frames);
        // Each open of a project builds the panel anew and fills its table once.
        int rows = 0;
        const double panelMs = bestMs([&](QElapsedTimer& timer) {
            QWidget host;
            host.show();
            CUIMotionLayer layer;
            layer.Connect(&host);
            ILayerOptionHandler* panel = layer.GetOptionHandler();
            auto* table = host.findChild<QTableWidget*>(QStringLiteral("twActionList"));
            if (!panel || !table) {
                std::fprintf(stderr, "no motion panel\n");
                std::exit(1);
            }
            timer.start();
            g_IsModifyGroup = true;
            g_IsUpdateUIByData = true;
            panel->SetActionBlockDataManager(model.get(), 1, -1);
            g_IsUpdateUIByData = false;
            const double ms = timer.nsecsElapsed() / 1e6;
            rows = table->rowCount();
            layer.ReleaseConnection();
            return ms;
        });

        // The same cells in a new plain table of as many columns, its rows at their default
        // height.
        const double plainMs = bestMs([&](QElapsedTimer& timer) {
            QTableWidget plain(0, kServos + 2);
            plain.show();
            timer.start();
            for (int row = 0; row < frames; ++row) {
                plain.insertRow(row);
                for (int k = 0; k < kServos; ++k)
                    plain.setItem(row, k, new QTableWidgetItem(QString::number((row + k) % 180)));
                plain.setItem(row, kServos, new QTableWidgetItem(QStringLiteral("200")));
                plain.setItem(row, kServos + 1, new QTableWidgetItem(QStringLiteral("200")));
            }
            return timer.nsecsElapsed() / 1e6;
        });
        std::printf("%6d frames (%6d rows): panel %9.1f ms  plain table %9.1f ms  ratio %5.2f\n", frames, rows,
                    panelMs, plainMs, plainMs > 0 ? panelMs / plainMs : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
