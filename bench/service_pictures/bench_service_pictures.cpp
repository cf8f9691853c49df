// The pictures of a list of 50 actions fetched through the hub from the loopback web
// service: from QueryActList to the last of the 100 pictures (a preview and a detail picture
// per action) stored, against the same 100 GETs by a plain QNetworkAccessManager on the GUI
// thread, each read whole (the transfer alone). The runs alternate; the best of each is
// printed with their ratio, and beside it the best CPU time the process (the service's
// threads included) spent on a run, which other processes on the machine do not inflate.
// The pictures' bytes are no known picture format: the client only looks at a picture's
// header before it stores it.
// Usage: bench_service_pictures [KiB per picture] [runs]
//   without a size, pictures of 1024 KiB and of 32 KiB; 7 runs by default.
// Pin it to compare figures, e.g. taskset -c 2,3 bin/bench_service_pictures
#include "ActUpdateMangr.h"
#include "BenchService.h"
#include "CConfigs.h"
#include "LocalFileName.h"
#include "LoopbackWebService.h"
#include "ProcessCpuTime.h"
#include "RequestEnvelope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kActions = 50;
constexpr int kDefaultRuns = 7;
// Far beyond any run; a run that takes longer failed.
constexpr int kRunLimitMs = 120000;

// The best of the runs of one side.
struct Best
{
    double ms = 1e12;
    double cpuMs = 1e12;

    // False when the run failed (ms < 0).
    bool take(double runMs, qint64 cpuNs)
    {
        ms = std::min(ms, runMs);
        cpuMs = std::min(cpuMs, cpuNs / 1e6);
        return runMs >= 0;
    }
};

struct Picture
{
    QString url;
    QString storedAt; // where the hub stores it
};

void removeStored(const QList<Picture>& pictures)
{
    for (const Picture& picture : pictures)
        QFile::remove(picture.storedAt);
}

// Milliseconds from the list query to the last picture stored by the hub, or -1. None is
// stored before: the hub fetches only pictures it has not stored.
double runHub(CActUpdateMangr& hub, const QList<Picture>& pictures, qint64 size)
{
    int previews = 0;
    int details = 0;
    bool failed = false;
    QEventLoop loop;
    const auto done = [&] {
        if (previews == kActions && details == kActions)
            loop.quit();
    };
    const auto stored = QObject::connect(&hub, &CActUpdateMangr::SigItemUpdate, [&] {
        ++previews;
        done();
    });
    const auto storedDetail = QObject::connect(&hub, &CActUpdateMangr::sigOndownLoadImageDone, [&](int) {
        ++details;
        done();
    });
    const auto refused = QObject::connect(&hub, &CActUpdateMangr::SigQueryFailed, [&](int) {
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(kRunLimitMs, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    hub.QueryActList(0, 0, 1, kActions, -1, 0);
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(stored);
    QObject::disconnect(storedDetail);
    QObject::disconnect(refused);
    if (failed || previews != kActions || details != kActions)
        return -1;
    for (const Picture& picture : pictures) {
        if (QFileInfo(picture.storedAt).size() != size)
            return -1;
    }
    return ms;
}

// Milliseconds for the same GETs, all asked at once, each read whole when it ends, or -1.
double runPlain(QNetworkAccessManager& manager, const QList<Picture>& pictures, qint64 size)
{
    int ended = 0;
    bool whole = true;
    QEventLoop loop;
    QTimer::singleShot(kRunLimitMs, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    for (const Picture& picture : pictures) {
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(picture.url)));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            whole = whole && reply->error() == QNetworkReply::NoError && reply->readAll().size() == size;
            reply->deleteLater();
            if (++ended == pictures.size())
                loop.quit();
        });
    }
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    return ended == pictures.size() && whole ? ms : -1;
}

// False when a run failed.
bool measure(LoopbackWebService& service, CActUpdateMangr& client, QNetworkAccessManager& manager, int kib, int runs)
{
    const qint64 size = qint64(kib) * 1024;
    const QByteArray bytes(int(size), 'p');
    QList<Picture> pictures;
    QJsonArray models;
    for (int i = 1; i <= kActions; ++i) {
        const QString previewPath = QStringLiteral("/img/%1/preview%2.png").arg(kib).arg(i);
        const QString detailPath = QStringLiteral("/img/%1/detail%2.png").arg(kib).arg(i);
        service.serveFile(previewPath, bytes);
        service.serveFile(detailPath, bytes);
        const QString preview = service.baseUrl() + previewPath;
        const QString detail = service.baseUrl() + detailPath;
        pictures.append({preview, CConfigs::getLocalPreviewImgPath(localFileNameForUrl(preview))});
        pictures.append(
            {detail, CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(detail))});
        models.append(QJsonObject{{"actionId", i}, {"actionResource", "1"}, {"actionSonType", 1 + i % 5},
                                  {"actionName", QStringLiteral("Robot dance number %1").arg(i)},
                                  {"actionHeadUrl", preview}, {"actionImagePath", detail},
                                  {"actionPath", service.baseUrl() + QStringLiteral("/pkg/%1.zip").arg(i)},
                                  {"actionDate", 1500000000000.0 + i}, {"actionSize", "2048000"}});
    }
    LoopbackWebService::Reply list;
    list.body = QJsonDocument(QJsonObject{{"info", "0000"}, {"totalPage", 1}, {"count", kActions}, {"models", models}})
                    .toJson(QJsonDocument::Compact);
    service.clearScripts();
    service.scriptReply("/vex/action/getListByPageForPc", list);

    Best hub;
    Best plain;
    for (int run = 0; run < runs; ++run) {
        qint64 cpu = processCpuNs();
        const double plainMs = runPlain(manager, pictures, size);
        if (!plain.take(plainMs, processCpuNs() - cpu)) {
            std::printf("%d KiB pictures: run %d failed (plain)\n", kib, run + 1);
            return false;
        }
        removeStored(pictures);
        cpu = processCpuNs();
        const double hubMs = runHub(client, pictures, size);
        if (!hub.take(hubMs, processCpuNs() - cpu)) {
            std::printf("%d KiB pictures: run %d failed (hub)\n", kib, run + 1);
            return false;
        }
    }
    removeStored(pictures);
    std::printf("%5d KiB pictures, %d GETs, best of %d: hub %8.1f ms, plain %8.1f ms, ratio %5.2f"
                " (target: at most 5); CPU of the process: hub %.1f ms, plain %.1f ms\n",
                kib, int(pictures.size()), runs, hub.ms, plain.ms, hub.ms / std::max(0.001, plain.ms), hub.cpuMs,
                plain.cpuMs);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The client's log lines (a few per list) would only fill the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    // No network bearer plugins (and their D-Bus thread): the loopback needs none.
    QCoreApplication::setLibraryPaths(QStringList());
    const int kib = argc > 1 ? std::atoi(argv[1]) : 0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRuns;
    if (argc > 1 && (kib <= 0 || kib > 32 * 1024 - 1)) {
        std::printf("usage: bench_service_pictures [KiB per picture, below 32768] [runs]\n");
        return 2;
    }
    LoopbackWebService service(RequestEnvelope::signingConstant());
    if (!startBenchService(service))
        return 1;
    CActUpdateMangr hub;
    QNetworkAccessManager manager;
    const QList<int> sizes = kib > 0 ? QList<int>{kib} : QList<int>{1024, 32};
    for (const int size : sizes) {
        if (!measure(service, hub, manager, size, runs))
            return 1;
    }
    return 0;
}
