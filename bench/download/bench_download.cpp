// Throughput of a package download through the client hub (DownloadAct: the downloader's
// thread appends each block to the package file, checks the answer and the finished size,
// then the record moves) against `curl -o` of the same file from the same loopback web
// service (a child process serving the package from its file), alternating runs. The package
// is not a zip, so both sides only transfer and store. Needs curl.
// Usage: bench_download [MiB] [runs]
#include "ActUpdateMangr.h"
#include "CIniConfig.h"
#include "CloudFixtures.h"
#include "GlobalConfig.h"
#include "LoopbackWebService.h"
#include "PackageService.h"

#include <QCoreApplication>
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

namespace {

double mibPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return nanoseconds > 0 ? (double(bytes) / (1024.0 * 1024.0)) / (double(nanoseconds) / 1e9) : 0.0;
}

// Seconds of one `curl -o`, or -1 when curl failed.
qint64 runCurl(const QString& url, const QString& target, qint64 size)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target, url});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    const qint64 elapsed = timer.nsecsElapsed();
    // Removed again, as each of the hub's runs writes a new file too.
    const bool whole = QFileInfo(target).size() == size;
    QFile::remove(target);
    return whole ? elapsed : -1;
}

// Nanoseconds from DownloadAct to sigOnDownloadFinish, or -1.
qint64 runHub(const QString& url, qint64 size, int actionId)
{
    QTemporaryDir folder;
    CIniConfig::getInstance()->setValueActPath(folder.path());
    CActUpdateMangr hub;
    g_actupdatemgr = &hub;
    ActItemData item;
    item.actionId = actionId;
    item.actionPath = url;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&hub, &CActUpdateMangr::sigOnDownloadFinish, &loop, [&](int) {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (hub.DownloadAct(item) < 0)
        return -1;
    loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    g_actupdatemgr = nullptr;
    QMap<int, ActItemData> downloaded;
    CActUpdateMangr::GetDownloadedActList(downloaded);
    const bool whole = finished && QFileInfo(downloaded.value(actionId).localPath).size() == size;
    return whole ? elapsed : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int mib = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const qint64 size = qint64(mib) * 1024 * 1024;

    // The package is a file the service sends as it reads it, in a child process of its own:
    // neither its bytes nor the service's work count as the client's, and both sides read
    // the same pages from the same server.
    QTemporaryDir serviceFolder;
    const QString packageFile = serviceFolder.filePath(QStringLiteral("package.bin"));
    if (!CloudFixtures::writePatternFile(packageFile, size)) {
        std::fprintf(stderr, "cannot write the package %s\n", qPrintable(packageFile));
        return 1;
    }
    const auto service = startPackageService(QStringLiteral("/bench/package.bin"), packageFile);
    if (service->port() <= 0) {
        std::fprintf(stderr, "the loopback service did not start\n");
        return 1;
    }

    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(service->port());
    CIniConfig::getInstance()->setValueServer(baseUrl);
    const QString url = baseUrl + QStringLiteral("/bench/package.bin");
    QTemporaryDir curlFolder;

    qint64 bestCurl = -1;
    qint64 bestHub = -1;
    for (int run = 0; run < runs; ++run) {
        const qint64 curl = runCurl(url, curlFolder.filePath(QStringLiteral("package.bin")), size);
        const qint64 hub = runHub(url, size, 1000 + run);
        if (curl < 0 || hub < 0) {
            std::fprintf(stderr, "run %d failed (curl %lld, hub %lld)\n", run, (long long)curl, (long long)hub);
            return 1;
        }
        std::printf("run %d: curl -o %.1f MiB/s, DownloadAct %.1f MiB/s\n", run, mibPerSecond(size, curl),
                    mibPerSecond(size, hub));
        bestCurl = bestCurl < 0 ? curl : std::min(bestCurl, curl);
        bestHub = bestHub < 0 ? hub : std::min(bestHub, hub);
    }
    const double curlRate = mibPerSecond(size, bestCurl);
    const double hubRate = mibPerSecond(size, bestHub);
    std::printf("package %d MiB, best of %d: curl -o %.1f MiB/s, DownloadAct %.1f MiB/s, ratio %.2f (target >= 0.90)\n",
                mib, runs, curlRate, hubRate, hubRate / curlRate);
    return 0;
}
