// UpdateDownloadingActInfo (called per progress report on the GUI thread) and
// GetDownloadingActList on a record file of 500 downloads. Prints the best of several
// runs of each, against the time of merely reading the file's bytes (the floor any
// reader pays), as a ratio.
#include "ActUpdateMangr.h"
#include "GlobalConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Every record is written to the file before any timing starts, so the update and the listing both
// work on a file of 500 records.
constexpr int kRecords = 500;
constexpr int kRuns = 30;

// Runs step kRuns times and returns the fastest run in milliseconds, so runs slowed by other work
// on the machine do not count; changes made by step add up across runs.
double bestMs(const std::function<void()>& step)
{
    qint64 best = -1;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        const qint64 ns = timer.nsecsElapsed();
        // A best of -1 means no run has been recorded yet.
        if (best < 0 || ns < best)
            best = ns;
    }
    return double(best) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The global record paths point into this temporary folder before any record is added, and the
    // record file is read back from g_sDownloadingActInfoXMLPath below.
    QTemporaryDir folder;
    g_sActPath = folder.path();
    g_sDownloadingActInfoXMLPath = folder.path() + "/downloadinginfo.xml";
    g_sDownloadedActInfoXMLPath = folder.path() + "/downloadedinfo.xml";

    std::vector<ActItemData> items;
    for (int i = 1; i <= kRecords; ++i) {
        ActItemData item;
        item.actionId = i;
        item.actionName = QStringLiteral("Action number %1").arg(i);
        item.actionDesciber = QStringLiteral("A dance for the robot, with a description of some length, %1").arg(i);
        item.actionHeadUrl = QStringLiteral("http://cdn.example/preview/%1.png").arg(i);
        item.actionPath = QStringLiteral("http://cdn.example/packages/%1.zip").arg(i);
        item.localPath = folder.path() + QStringLiteral("/%1/%1.zip").arg(i);
        item.actionSize = 3000000 + i;
        items.push_back(item);
        // Each call adds one record, so the size read next is that of the full 500-record file.
        CActUpdateMangr::AddDownloadingActInfo(item);
    }
    const qint64 bytes = QFileInfo(g_sDownloadingActInfoXMLPath).size();

    // Index 250 (actionId 251), a record from the middle of the file; each of the 30 runs adds
    // 4096 to hasDownloaded, so every update writes a new value.
    ActItemData progressing = items[kRecords / 2];
    const double update = bestMs([&] {
        progressing.hasDownloaded += 4096;
        CActUpdateMangr::UpdateDownloadingActInfo(progressing);
    });
    std::vector<ActItemData> list;
    const double listing = bestMs([&] { CActUpdateMangr::GetDownloadingActList(list); });
    // The floor: the whole file is opened and read without parsing, and both ratios below divide
    // by this time.
    const double readOnly = bestMs([&] {
        QFile file(g_sDownloadingActInfoXMLPath);
        file.open(QIODevice::ReadOnly);
        file.readAll();
    });
    std::printf("download records: %d records, %lld bytes (target: under 5 ms each)\n", kRecords, (long long)bytes);
    std::printf("  UpdateDownloadingActInfo  %8.3f ms  (%.1f x reading the file)\n", update, update / readOnly);
    std::printf("  GetDownloadingActList     %8.3f ms  (%.1f x reading the file; %zu records)\n", listing,
                listing / readOnly, list.size());
    std::printf("  reading the file          %8.3f ms\n", readOnly);
    return 0;
}
