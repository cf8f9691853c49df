// A list reply of 1,000 actions (about 0.5 MB, pictures already on disk) through the hub:
// from the query to the last SigItemDate received on the GUI thread, against the time the
// same reply takes to arrive through a plain QNetworkAccessManager on the GUI thread (the
// transfer alone). The difference is the client's own work; printed as records per second.
#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CIniConfig.h"
#include "LocalFileName.h"
#include "LoopbackWebService.h"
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
#include <cstdio>

namespace {
constexpr int kRecords = 1000;
constexpr int kRuns = 5;
}

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    LoopbackWebService service(RequestEnvelope::signingConstant());
    if (!service.start()) {
        std::printf("cannot start the loopback service\n");
        return 1;
    }
    CIniConfig::getInstance()->setValueServer(service.baseUrl());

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

    CActUpdateMangr hub;
    double bestClient = 1e9;
    double bestTransfer = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // The transfer alone.
        {
            QNetworkAccessManager manager;
            QElapsedTimer timer;
            timer.start();
            QNetworkReply* plain = manager.post(QNetworkRequest(QUrl(service.baseUrl() + "/plain")), QByteArray("{}"));
            QEventLoop loop;
            QObject::connect(plain, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            plain->readAll();
            bestTransfer = std::min(bestTransfer, timer.nsecsElapsed() / 1e6);
            delete plain;
        }
        // Through the client, to the last record on the GUI thread.
        int received = 0;
        QEventLoop loop;
        QElapsedTimer timer;
        const auto connection = QObject::connect(&hub, &CActUpdateMangr::SigItemDate, [&](int, ActItemData, int) {
            if (++received == kRecords)
                loop.quit();
        });
        timer.start();
        hub.QueryActList(0, 0, 1, kRecords, -1, 0);
        loop.exec();
        bestClient = std::min(bestClient, timer.nsecsElapsed() / 1e6);
        QObject::disconnect(connection);
    }
    const double own = std::max(0.001, bestClient - bestTransfer);
    std::printf("list reply: %d records, %d bytes, pictures on disk (target: under 50 ms)\n", kRecords,
                int(reply.size()));
    std::printf("  query to last record on the GUI thread  %8.2f ms\n", bestClient);
    std::printf("  the same reply's transfer alone         %8.2f ms\n", bestTransfer);
    std::printf("  the client's own work                   %8.2f ms  (%.0f records per second; %.1f x the transfer)\n",
                own, kRecords / (own / 1000.0), bestClient / bestTransfer);
    return 0;
}
