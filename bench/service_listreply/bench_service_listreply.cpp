// A list reply of 1,000 actions (about 0.5 MB, pictures already on disk) through the hub,
// from the moment the service has sent the whole reply to the last SigItemDate received on
// the GUI thread, against the same reply taken by a plain QNetworkAccessManager on the GUI
// thread (the transfer alone). The difference is the client's own work, printed as
// records per second. The CPU time the process spends on each, which other processes on
// the machine do not inflate, is printed beside the wall times.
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kRecords = 1000;
constexpr int kRuns = 9;

struct Figures
{
    double sentToDoneMs = 1e9; // the service has sent the reply -> the last of it on the GUI thread
    double cpuMs = 1e9;        // CPU time of the whole process from the query to the end
};

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    // No network bearer plugins (and their D-Bus thread): the loopback needs none.
    QCoreApplication::setLibraryPaths(QStringList());
    LoopbackWebService service(RequestEnvelope::signingConstant());
    if (!startBenchService(service))
        return 1;

    QJsonArray models;
    for (int i = 1; i <= kRecords; ++i) {
        const QString preview = service.baseUrl() + QStringLiteral("/img/preview%1.png").arg(i);
        const QString detail = service.baseUrl() + QStringLiteral("/img/detail%1.png").arg(i);
        QFile(CConfigs::getLocalPreviewImgPath(localFileNameForUrl(preview))).open(QIODevice::WriteOnly);
        QFile(CConfigs::getFilePath(CConfigs::getLocalDetailedImageDir(), localFileNameForUrl(detail)))
            .open(QIODevice::WriteOnly);
        models.append(QJsonObject{{"actionId", i}, {"actionResource", "1"}, {"actionSonType", 1 + i % 5},
                                  {"actionName", QStringLiteral("Robot dance number %1").arg(i)},
                                  {"actionDesciber", QStringLiteral("A lively dance for the robot, part %1").arg(i)},
                                  {"actionHeadUrl", preview}, {"actionImagePath", detail},
                                  {"actionPath", service.baseUrl() + QStringLiteral("/pkg/%1.zip").arg(i)},
                                  {"actionDate", 1500000000000.0 + i}, {"actionSize", "2048000"},
                                  {"actionTime", 95}, {"actionDownloadTime", 12}, {"actionCommentTime", 3},
                                  {"actionPraiseTime", 40}, {"hostSum", 300 + i}, {"actionUser", "user"}});
    }
    const QByteArray reply = QJsonDocument(QJsonObject{{"info", "0000"}, {"totalPage", 1}, {"count", kRecords},
                                                       {"models", models}})
                                 .toJson(QJsonDocument::Compact);
    LoopbackWebService::Reply scripted;
    scripted.body = reply;
    service.scriptReply("/vex/action/getListByPageForPc", scripted);
    service.scriptReply("/plain", scripted);

    // The moment the service has written a whole reply (on its thread).
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> sentAt{0};
    service.setObserver([&](const LoopbackWebService::Request&, int) { sentAt = clock.nsecsElapsed(); });

    CActUpdateMangr hub;
    Figures client;
    Figures plain;
    for (int run = 0; run < kRuns; ++run) {
        // The transfer alone.
        {
            QNetworkAccessManager manager;
            const qint64 cpu = processCpuNs();
            QNetworkReply* answer = manager.post(QNetworkRequest(QUrl(service.baseUrl() + "/plain")), QByteArray("{}"));
            QEventLoop loop;
            QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            answer->readAll();
            plain.sentToDoneMs = std::min(plain.sentToDoneMs, (clock.nsecsElapsed() - sentAt) / 1e6);
            plain.cpuMs = std::min(plain.cpuMs, (processCpuNs() - cpu) / 1e6);
            delete answer;
        }
        // Through the client, to the last record on the GUI thread.
        int received = 0;
        QEventLoop loop;
        const auto connection = QObject::connect(&hub, &CActUpdateMangr::SigItemDate, [&](int, ActItemData, int) {
            if (++received == kRecords)
                loop.quit();
        });
        const qint64 cpu = processCpuNs();
        hub.QueryActList(0, 0, 1, kRecords, -1, 0);
        loop.exec();
        client.sentToDoneMs = std::min(client.sentToDoneMs, (clock.nsecsElapsed() - sentAt) / 1e6);
        client.cpuMs = std::min(client.cpuMs, (processCpuNs() - cpu) / 1e6);
        QObject::disconnect(connection);
    }
    const double own = std::max(0.001, client.sentToDoneMs - plain.sentToDoneMs);
    std::printf("list reply: %d records, %d bytes, pictures on disk (target: under 50 ms)\n", kRecords,
                int(reply.size()));
    std::printf("  reply sent -> last record on the GUI thread   %8.2f ms  (CPU of the process: %.2f ms)\n",
                client.sentToDoneMs, client.cpuMs);
    std::printf("  reply sent -> plain reply done (transfer)      %8.2f ms  (CPU of the process: %.2f ms)\n",
                plain.sentToDoneMs, plain.cpuMs);
    std::printf("  the client's own work                          %8.2f ms  (%.0f records per second; %.1f x the "
                "transfer; CPU %.2f ms)\n",
                own, kRecords / (own / 1000.0), client.sentToDoneMs / std::max(0.001, plain.sentToDoneMs),
                client.cpuMs - plain.cpuMs);
    return 0;
}
