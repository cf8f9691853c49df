// Throughput of Qiniu_Rio_PutFile (4 MiB blocks, then "make file") to the loopback object
// store, beside curl sending the same requests to the same store: one curl posts the same
// blocks with `--data-binary` over one connection, a second one posts "make file" with the
// block ids the store answered. Both sides thus pay the store's work alike, and the ratio
// is the kit's own cost. Also the kit's peak memory growth (it keeps one block in memory).
// The store runs in a child process so that its copies of the file do not count as the
// kit's memory.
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
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

// The file cut into the kit's blocks, as files of their own for curl; their paths.
QStringList writeBlocks(const QString& file, const QString& folder)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList blocks;
    for (int i = 0; !in.atEnd(); ++i) {
        const QByteArray block = in.read(QINIU_RIO_BLOCK_SIZE);
        QFile out(QStringLiteral("%1/block%2.bin").arg(folder).arg(i));
        if (!out.open(QIODevice::WriteOnly) || out.write(block) != block.size())
            return {};
        blocks << out.fileName();
    }
    return blocks;
}

bool runCurl(const QStringList& arguments, QByteArray* output)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = curl.readAllStandardOutput();
    return true;
}

struct Timing
{
    qint64 blocksNs = -1; // until the store has taken the last block
    qint64 wholeNs = -1;  // until the file is made
};

// curl uploading the blocks and making the file from them; -1 times when it failed.
Timing curlUpload(const QString& base, const QString& headers, const QStringList& blocks, qint64 size,
                  const QByteArray& key)
{
    QStringList blockArgs;
    for (const QString& block : blocks) {
        if (!blockArgs.isEmpty())
            blockArgs << QStringLiteral("--next");
        blockArgs << QStringLiteral("-sS") << QStringLiteral("-f") << QStringLiteral("-H") << "@" + headers
                  << QStringLiteral("--data-binary") << "@" + block
                  << base + QStringLiteral("/mkblk/%1").arg(QFileInfo(block).size());
    }
    Timing timing;
    QElapsedTimer t;
    t.start();
    QByteArray replies;
    if (!runCurl(blockArgs, &replies))
        return timing;
    const qint64 blocksNs = t.nsecsElapsed();
    QStringList ctxs;
    QRegularExpressionMatchIterator ctx =
        QRegularExpression(QStringLiteral("\"ctx\"\\s*:\\s*\"([^\"]+)\"")).globalMatch(QString::fromUtf8(replies));
    while (ctx.hasNext())
        ctxs << ctx.next().captured(1);
    if (ctxs.size() != blocks.size()) {
        std::fprintf(stderr, "the store answered %d block ids for %d blocks\n", int(ctxs.size()), int(blocks.size()));
        return timing;
    }
    const QString makeFile = base + QStringLiteral("/mkfile/%1/key/%2")
                                        .arg(size)
                                        .arg(QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding)));
    if (!runCurl({QStringLiteral("-sS"), QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                  QStringLiteral("-H"), "@" + headers, QStringLiteral("--data-binary"), ctxs.join(QLatin1Char(',')),
                  makeFile},
                 nullptr))
        return timing;
    timing.wholeNs = t.nsecsElapsed();
    timing.blocksNs = blocksNs;
    return timing;
}

// The kit's progress callback: when the store took each block.
void blockTaken(void* recvr, int, int, Qiniu_Rio_BlkputRet*)
{
    auto* clock = static_cast<std::pair<QElapsedTimer*, qint64*>*>(recvr);
    *clock->second = clock->first->nsecsElapsed();
}

double mibPerSecond(int mib, qint64 ns)
{
    return ns > 0 ? mib / (double(ns) / 1e9) : 0.0;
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
    const QStringList blocks = writeBlocks(file, dir.path());
    if (blocks.isEmpty()) {
        std::fprintf(stderr, "cannot cut %s into blocks\n", qPrintable(file));
        return 1;
    }

    Timing bestCurl{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    Timing bestKit = bestCurl;
    long kitGrowthKiB = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing curl = curlUpload(QString::fromStdString(base), headers, blocks, size, "1/1.bin");
        if (curl.wholeNs < 0)
            return 1;
        bestCurl.blocksNs = std::min(bestCurl.blocksNs, curl.blocksNs);
        bestCurl.wholeNs = std::min(bestCurl.wholeNs, curl.wholeNs);

        const long rssBefore = peakRssKiB();
        Qiniu_Client client;
        Qiniu_Client_InitMacAuth(&client, 1024, nullptr);
        QElapsedTimer t;
        qint64 lastBlockNs = -1;
        std::pair<QElapsedTimer*, qint64*> clock(&t, &lastBlockNs);
        Qiniu_Rio_PutExtra extra{};
        extra.notifyRecvr = &clock;
        extra.notify = blockTaken;
        t.start();
        const Qiniu_Error err = Qiniu_Rio_PutFile(&client, nullptr, token, "1/1.bin", qPrintable(file), &extra);
        const qint64 elapsed = t.nsecsElapsed();
        const int code = err.code;
        Qiniu_Client_Cleanup(&client);
        if (code != 200) {
            std::fprintf(stderr, "the kit's upload failed with %d\n", code);
            return 1;
        }
        bestKit.blocksNs = std::min(bestKit.blocksNs, lastBlockNs);
        bestKit.wholeNs = std::min(bestKit.wholeNs, elapsed);
        kitGrowthKiB = std::max(kitGrowthKiB, peakRssKiB() - rssBefore);
    }
    Qiniu_Free(token);
    Qiniu_Global_Cleanup();
    store.stop();

    std::printf("%d MiB in %d blocks, best of %d runs:\n", mib, int(blocks.size()), runs);
    std::printf("  blocks:             curl %8.1f MiB/s, kit %8.1f MiB/s, ratio %.2f\n",
                mibPerSecond(mib, bestCurl.blocksNs), mibPerSecond(mib, bestKit.blocksNs),
                double(bestCurl.blocksNs) / double(bestKit.blocksNs));
    std::printf("  blocks + make file: curl %8.1f MiB/s, kit %8.1f MiB/s, ratio %.2f (target >= 0.80)\n",
                mibPerSecond(mib, bestCurl.wholeNs), mibPerSecond(mib, bestKit.wholeNs),
                double(bestCurl.wholeNs) / double(bestKit.wholeNs));
    std::printf("kit peak memory growth: %.1f MiB (one block is 4 MiB)\n", kitGrowthKiB / 1024.0);
    return 0;
}
