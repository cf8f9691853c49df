// Throughput of Qiniu_Rio_PutFile (4 MiB blocks, then "make file") to the loopback object
// store, beside one `curl --data-binary` POST of the same file to the same store, and the
// kit's peak memory growth (it keeps one block in memory). The store runs in a child
// process so that its copies of the file do not count as the kit's memory.
// Needs curl. Usage: bench_cloudupload [MiB] [runs]
#include "ChildService.h"
#include "CloudFixtures.h"
#include "CloudStore.h"

#include "qiniu/base.h"
#include "qiniu/rio.h"
#include "qiniu/rs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kAccessKey[] = "BenchAccessKey00000000000000000000000001";
const char kSecretKey[] = "BenchSecretKey00000000000000000000000002";

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    const int mib = argc > 1 ? std::max(1, atoi(argv[1])) : 64;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    ChildService store([] {
        auto* server = new CloudStoreServer(*new CloudStore(kAccessKey, kSecretKey));
        return server->start() ? server->port() : -1;
    });
    const int port = store.port();
    if (port <= 0) {
        std::fprintf(stderr, "the store did not start\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("upload.bin"));
    const qint64 size = qint64(mib) * 1024 * 1024;
    std::printf("making a %d MiB file...\n", mib);
    std::fflush(stdout);
    if (!CloudFixtures::writePatternFile(file, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }

    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    QINIU_ACCESS_KEY = kAccessKey;
    QINIU_SECRET_KEY = kSecretKey;
    QINIU_UP_HOST = base.c_str();
    Qiniu_Global_Init(0);
    Qiniu_RS_PutPolicy policy{};
    policy.scope = "norvane:1/1.bin";
    policy.expires = 600;
    char* token = Qiniu_RS_PutPolicy_Token(&policy, nullptr);

    // curl reads its headers from a file, so that the token is not on a command line.
    const QString headers = dir.filePath(QStringLiteral("headers.txt"));
    {
        QFile h(headers);
        if (!h.open(QIODevice::WriteOnly))
            return 1;
        h.write(QByteArray("Authorization: UpToken ") + QByteArray(token) + "\nExpect:\nContent-Type: application/octet-stream\n");
    }
    const QString blockUrl = QString::fromStdString(base) + QStringLiteral("/mkblk/%1").arg(size);

    qint64 bestCurl = std::numeric_limits<qint64>::max();
    qint64 bestKit = std::numeric_limits<qint64>::max();
    long kitGrowthKiB = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), {"-sS", "-f", "-o", "/dev/null", "-H", "@" + headers,
                                            "--data-binary", "@" + file, blockUrl});
        if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return 1;
        }
        bestCurl = std::min(bestCurl, t.elapsed());

        const long rssBefore = peakRssKiB();
        Qiniu_Client client;
        Qiniu_Client_InitMacAuth(&client, 1024, nullptr);
        t.restart();
        const Qiniu_Error err = Qiniu_Rio_PutFile(&client, nullptr, token, "1/1.bin", qPrintable(file), nullptr);
        const qint64 elapsed = t.elapsed();
        const int code = err.code;
        Qiniu_Client_Cleanup(&client);
        if (code != 200) {
            std::fprintf(stderr, "the kit's upload failed with %d\n", code);
            return 1;
        }
        bestKit = std::min(bestKit, elapsed);
        kitGrowthKiB = std::max(kitGrowthKiB, peakRssKiB() - rssBefore);
    }
    Qiniu_Free(token);
    Qiniu_Global_Cleanup();
    store.stop();

    const double curlRate = mib * 1000.0 / std::max<qint64>(1, bestCurl);
    const double kitRate = mib * 1000.0 / std::max<qint64>(1, bestKit);
    std::printf("curl --data-binary, one POST: %6lld ms  %8.1f MiB/s\n", (long long)bestCurl, curlRate);
    std::printf("kit, %d blocks + make file: %6lld ms  %8.1f MiB/s\n", (mib + 3) / 4, (long long)bestKit, kitRate);
    std::printf("kit / curl throughput: %.0f%% (target >= 80%%)\n", 100.0 * kitRate / curlRate);
    std::printf("kit peak memory growth: %.1f MiB (one block is 4 MiB)\n", kitGrowthKiB / 1024.0);
    return 0;
}
