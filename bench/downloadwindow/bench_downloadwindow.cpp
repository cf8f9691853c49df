// Download speed with the download window open: a package of the given size (200 MiB by
// default) is fetched by the client from the loopback web service while the window lists
// the given number of records (1,000 by default: half finished, half paused) and follows
// the download's progress. Beside it, in the same run, `curl -o` fetches the same URL from
// the same service into a file; the service runs in a child process and serves the package
// from its file. Each figure is printed as its ratio to curl (target: the window open at
// 0.9 or more). Two more figures: the client alone with no window (what the
// window itself costs), and the window with a record rewrite at every progress step (the
// cost the window avoids by writing a running download's byte count at most every 250 ms).
// Each figure is the best of several runs, the four taken in turns.
// Needs curl. Usage: bench_downloadwindow [MiB] [runs] [records]
#include "ActUpdateMangr.h"
#include "CIniConfig.h"
#include "CloudFixtures.h"
#include "DownloadWidget.h"
#include "GlobalConfig.h"
#include "LoopbackWebService.h"
#include "PackageService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char kPackagePath[] = "/packages/bench.pkg";

void listRecords(const QString& actionFolder, int count)
{
    for (int i = 1; i <= count; ++i) {
        ActItemData item;
        item.actionId = i;
        item.actionName = QStringLiteral("Listed action %1").arg(i);
        item.actionPath = QStringLiteral("http://127.0.0.1:9/packages/listed%1.zip").arg(i);
        item.actionSize = 3000000 + i;
        if (i % 2) {
            const QString folder = QDir(actionFolder).filePath(QStringLiteral("listed%1").arg(i));
            QDir().mkpath(folder);
            item.localPath = QDir(folder).filePath(QStringLiteral("listed%1.zip").arg(i));
            QFile file(item.localPath);
            if (file.open(QIODevice::WriteOnly))
                file.write("zip");
            item.hasDownloaded = item.actionSize;
            CActUpdateMangr::AddActInfo(g_sDownloadedActInfoXMLPath, item);
        } else {
            item.hasDownloaded = item.actionSize / 3;
            CActUpdateMangr::AddActInfo(g_sDownloadingActInfoXMLPath, item);
        }
    }
}

// Seconds of one `curl -o` into folder (the client too writes the package to a file), or -1.
double curlSeconds(const QString& url, const QString& folder, qint64 bytes)
{
    const QString target = QDir(folder).filePath(QStringLiteral("curl.pkg"));
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target, url});
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    const bool whole = QFileInfo(target).size() == bytes;
    QFile::remove(target);
    return whole ? seconds : -1;
}

struct Download
{
    double seconds = -1;
    double firstData = -1; // seconds until the first data
    double lastStep = -1;  // seconds until the last progress step
    int steps = 0;
};

// One download of the package through the client, the window following it.
Download windowDownload(CActUpdateMangr& hub, const QString& url, int actionId, bool rewriteEveryStep)
{
    ActItemData item;
    item.actionId = actionId;
    item.actionName = QStringLiteral("Benchmark package");
    item.actionPath = url;
    Download result;
    QElapsedTimer timer;
    QEventLoop loop;
    QObject scope;
    QObject::connect(&hub, &CActUpdateMangr::SigDownloadProgress, &scope,
                     [&](int, int id, qlonglong received, qlonglong total) {
                         if (id != actionId)
                             return;
                         ++result.steps;
                         if (result.firstData < 0)
                             result.firstData = timer.nsecsElapsed() / 1e9;
                         result.lastStep = timer.nsecsElapsed() / 1e9;
                         if (rewriteEveryStep) {
                             ActItemData progressed = item;
                             progressed.hasDownloaded = received;
                             progressed.actionSize = total;
                             CActUpdateMangr::UpdateDownloadingActInfo(progressed);
                         }
                     });
    QObject::connect(&hub, &CActUpdateMangr::sigOnDownloadFinish, &scope, [&](int id) {
        if (id == actionId)
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    timer.start();
    if (hub.DownloadAct(item) < 0)
        return result;
    loop.exec();
    result.seconds = timer.nsecsElapsed() / 1e9;
    // Ready for the next run: the package and its record go.
    QMap<int, ActItemData> finished;
    CActUpdateMangr::GetDownloadedActList(finished);
    if (finished.contains(actionId)) {
        CActUpdateMangr::RemoveDownloadedActInfo(finished.value(actionId).guid);
        QDir(QFileInfo(finished.value(actionId).localPath).path()).removeRecursively();
    } else {
        result.seconds = -1;
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    const int mib = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int records = argc > 3 ? std::max(0, atoi(argv[3])) : 1000;
    const qint64 bytes = qint64(mib) << 20;

    // The service runs in a child process and serves the package from its file, so that the
    // figures measure the client and curl, not the service's copies.
    QTemporaryDir root;
    const QString packageFile = QDir(root.path()).filePath(QStringLiteral("served.pkg"));
    if (!CloudFixtures::writePatternFile(packageFile, bytes)) {
        std::fprintf(stderr, "cannot write the package %s\n", qPrintable(packageFile));
        return 1;
    }
    const auto service = startPackageService(QString::fromLatin1(kPackagePath), packageFile);
    if (service->port() <= 0) {
        std::fprintf(stderr, "the loopback service did not start\n");
        return 1;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of the run go to a private folder, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);

    const QString actions = QDir(root.path()).filePath(QStringLiteral("actions"));
    QDir().mkpath(actions);
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(service->port());
    CIniConfig::getInstance()->setValueActPath(actions);
    CIniConfig::getInstance()->setValueServer(baseUrl);
    const QString url = baseUrl + QString::fromLatin1(kPackagePath);

    CActUpdateMangr hub;
    g_actupdatemgr = &hub;
    listRecords(actions, records);

    double curlBest = -1;
    Download aloneBest;
    Download windowBest;
    Download everyStepBest;
    auto keepBest = [](Download& best, const Download& run) {
        if (run.seconds > 0 && (best.seconds < 0 || run.seconds < best.seconds))
            best = run;
    };
    int actionId = 100000;
    // Each run takes the four in another order, so that none always comes first.
    const std::function<void()> variants[] = {
        [&] {
            const double curl = curlSeconds(url, root.path(), bytes);
            if (curl > 0 && (curlBest < 0 || curl < curlBest))
                curlBest = curl;
        },
        [&] { keepBest(aloneBest, windowDownload(hub, url, ++actionId, false)); },
        [&] {
            DownloadWidget window; // lists the records (not timed)
            window.show();
            app.processEvents();
            keepBest(windowBest, windowDownload(hub, url, ++actionId, false));
        },
        [&] {
            DownloadWidget window;
            window.show();
            app.processEvents();
            keepBest(everyStepBest, windowDownload(hub, url, ++actionId, true));
        },
    };
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < 4; ++i)
            variants[(run + i) % 4]();
    }
    g_actupdatemgr = nullptr;
    if (curlBest <= 0 || aloneBest.seconds <= 0 || windowBest.seconds <= 0 || everyStepBest.seconds <= 0) {
        std::fprintf(stderr, "a download failed\n");
        return 1;
    }
    const double mb = double(bytes) / (1 << 20);
    std::printf("package %d MiB, %d records listed, best of %d runs\n", mib, records, runs);
    std::printf("curl -o                          %8.1f MiB/s\n", mb / curlBest);
    const struct {
        const char* name;
        const Download& figure;
    } rows[] = {{"client, no window", aloneBest},
                {"client, window open", windowBest},
                {"window open, record every step", everyStepBest}};
    for (const auto& row : rows) {
        std::printf("%-32s %8.1f MiB/s  ratio to curl %.2f  (first data %.2f s, last step %.2f s, %d steps)\n", row.name,
                    mb / row.figure.seconds, curlBest / row.figure.seconds, row.figure.firstData,
                    row.figure.lastStep, row.figure.steps);
    }
    return 0;
}
