// Throughput of a multipart upload of a package (64 MiB by default) as the user pays for
// it - the file packed into its record (the hub's part), then the body built from the
// packed form on the worker thread and posted, up to the service's answer - beside
// `curl -F` posting the same file with the same fields to the same loopback service, as a
// ratio (target 0.8 or more); the two steps are also printed apart. Also the client's peak
// memory growth against three times the file's size. The service runs in a child process,
// so that its copies of the body do not count.
// Needs curl. Usage: bench_multipart [MiB] [runs]
#include "ChildService.h"
#include "FileDirHandle.h"
#include "HttpTransfer.h"
#include "LoopbackWebService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kPath[] = "/vex/createaction/upload";

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentRssKiB()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

bool writePackage(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + 7) & 0xff);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), int(std::min<qint64>(block.size(), size - written)));
    return file.error() == QFile::NoError;
}

} // namespace

int main(int argc, char* argv[])
{
    const int mib = argc > 1 ? std::max(1, atoi(argv[1])) : 64;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    ChildService service([] {
        auto* loopback = new LoopbackWebService;
        loopback->setRecording(false);
        return loopback->start() ? loopback->port() : -1;
    });
    const int port = service.port();
    if (port <= 0) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }

    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("package.zip"));
    const qint64 size = qint64(mib) * 1024 * 1024;
    if (!writePackage(package, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(package));
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(kPath));

    HttpTransfer transfer;
    QEventLoop loop;
    int awaited = -1;
    QByteArray answer;
    QObject::connect(&transfer, &HttpTransfer::sigUploadActionResponse, &loop,
                     [&](const QString&, int id, qlonglong, const QByteArray& bytes) {
                         if (id == awaited) {
                             answer = bytes;
                             loop.quit();
                         }
                     });

    qint64 bestCurl = std::numeric_limits<qint64>::max();
    qint64 bestUpload = std::numeric_limits<qint64>::max();
    qint64 bestPack = std::numeric_limits<qint64>::max();
    long packedGrowthKiB = 0; // packing included
    long uploadGrowthKiB = 0; // from the packed form to the answer
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {"-sS", "-f", "-o", "/dev/null", "-H", "Expect:", "-F", "actionOriginalId=12", "-F",
                    "actionUserId=45", "-F", "file=@" + package, url});
        if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return 1;
        }
        bestCurl = std::min(bestCurl, t.elapsed());

        // The form as the hub makes it: the package packed into its file record.
        const long rssBeforePacking = currentRssKiB();
        t.restart();
        {
            MapStringDataType fields{{QStringLiteral("actionOriginalId"), "12"}, {QStringLiteral("actionUserId"), "45"}};
            QByteArray record;
            if (!CFileDirHandle::getFileByteArrayForUpload(package, record)) {
                std::fprintf(stderr, "cannot pack %s\n", qPrintable(package));
                return 1;
            }
            fields.insert(QStringLiteral("file"), record);
            record.clear();
            bestPack = std::min(bestPack, t.elapsed());
            // Sampled while the upload runs: the packing's peak lies before it.
            const long rssBeforeUpload = currentRssKiB();
            long rssDuringUpload = rssBeforeUpload;
            QTimer sampler;
            QObject::connect(&sampler, &QTimer::timeout, [&] { rssDuringUpload = std::max(rssDuringUpload, currentRssKiB()); });
            sampler.start(5);

            // The transport's part: the multipart body built and posted, up to the answer.
            t.restart();
            awaited = transfer.postUploadData(QStringLiteral("HttpRequestUploadActionFile"), url, fields, 12, 45, -1);
            fields.clear(); // the hub's form is a local that is gone once the upload is issued
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
            bestUpload = std::min(bestUpload, t.elapsed());
            sampler.stop();
            uploadGrowthKiB = std::max(uploadGrowthKiB, rssDuringUpload - rssBeforeUpload);
        }
        if (!answer.contains("\"0000\"")) {
            std::fprintf(stderr, "the upload was not accepted: %s\n", answer.constData());
            return 1;
        }
        packedGrowthKiB = std::max(packedGrowthKiB, peakRssKiB() - rssBeforePacking);
    }
    transfer.shutdown();
    service.stop();

    const double curlRate = mib * 1000.0 / std::max<qint64>(1, bestCurl);
    const double uploadRate = mib * 1000.0 / std::max<qint64>(1, bestUpload);
    const double packedRate = mib * 1000.0 / std::max<qint64>(1, bestUpload + bestPack);
    std::printf("curl -F, %d MiB package:           %6lld ms  %8.1f MiB/s\n", mib, (long long)bestCurl, curlRate);
    std::printf("package packed, then posted:      %6lld ms  %8.1f MiB/s  ratio to curl %.2f (target >= 0.80)\n",
                (long long)(bestPack + bestUpload), packedRate, packedRate / curlRate);
    std::printf("  of which the body built and posted %lld ms (ratio to curl %.2f), packing %lld ms\n",
                (long long)bestUpload, uploadRate / curlRate, (long long)bestPack);
    std::printf("peak memory growth of the upload: %.1f MiB = %.2f x the file (target < 3 x)\n",
                uploadGrowthKiB / 1024.0, uploadGrowthKiB / 1024.0 / mib);
    std::printf("peak memory growth with packing:  %.1f MiB = %.2f x the file\n", packedGrowthKiB / 1024.0,
                packedGrowthKiB / 1024.0 / mib);
    return 0;
}
