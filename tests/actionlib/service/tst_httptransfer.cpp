// The transport against the loopback web service: what a JSON post carries, request ids,
// aborting the previous request, hostile image addresses, redirects, restarting (also after
// a stop gave up on a held worker), endless replies and a picture within its limit while
// its worker thread is held up, a picture asked for again while on its way, and an action's
// next picture stored alone after that.
#include "CConfigs.h"
#include "HttpTransfer.h"
#include "LocalFileName.h"
#include "NelvoTest.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// The ceiling of a wait on a worker's thread (to take up a call, to end) under a loaded
// sanitizer build.
constexpr int kWorkerWaitMs = 120000;

// What holds a worker's thread (ProbedTransfer::holdWorker) waits on. Made before any
// thread starts: ThreadSanitizer sees the lock taken in order only when the lock itself was
// not made after the thread began.
struct WorkerHolds
{
    std::mutex mutex;
    std::condition_variable changed;
    int asked = 0;
    int taken = 0;
    int released = 0;
} g_holds;

// The transport with a look at its table of posted bodies, read once its worker thread has
// stopped (a later request starts it again), and at whether that thread runs. It can hold
// its worker's thread in a call of its own, outside any reply handler, as Qt holds it in a
// long call; the call is made by name and carries nothing through Qt's event queue, whose
// hand-over ThreadSanitizer cannot see.
class ProbedTransfer : public HttpTransfer
{
    Q_OBJECT
public:
    ~ProbedTransfer() override { releaseWorker(); }
    int storedBodies()
    {
        stopThread();
        return m_mapRequestData.size();
    }
    bool workerRunning() const { return m_workThread.isRunning(); }
    // Waits until the worker's thread has ended, its last act (counting its end) included;
    // false when it still runs after timeoutMs.
    bool waitForWorkerEnd(int timeoutMs) { return m_workThread.wait(timeoutMs); }
    // How many times the worker's thread has run to its end.
    int workerEnds() const { return m_workerFinished.load(std::memory_order_acquire); }
    // False when the worker's thread did not take up the hold in time.
    bool holdWorker()
    {
        std::unique_lock<std::mutex> lock(g_holds.mutex);
        const int ticket = ++g_holds.asked;
        QMetaObject::invokeMethod(this, "hold", Qt::QueuedConnection);
        return g_holds.changed.wait_for(lock, std::chrono::milliseconds(kWorkerWaitMs),
                                        [ticket] { return g_holds.taken >= ticket; });
    }
    void releaseWorker()
    {
        const std::lock_guard<std::mutex> lock(g_holds.mutex);
        g_holds.released = g_holds.asked;
        g_holds.changed.notify_all();
    }

private slots:
    void hold()
    {
        std::unique_lock<std::mutex> lock(g_holds.mutex);
        const int ticket = ++g_holds.taken;
        g_holds.changed.notify_all();
        g_holds.changed.wait(lock, [ticket] { return g_holds.released >= ticket; });
    }
};

bool finishedWithId(const QList<QList<QVariant>>& spy, int id)
{
    for (const QList<QVariant>& call : spy) {
        if (call.at(1).toInt() == id)
            return true;
    }
    return false;
}

} // namespace

class TestHttpTransfer : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    QString url(const QString& path) const { return m_service.baseUrl() + path; }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_service.serveFile("/img/cover.png", "PNG-BYTES");
    }

    void init() { m_service.clearRequests(); }

    void jsonPostCarriesItsHeadersAndUtf8Body()
    {
        HttpTransfer transfer;
        const QString body = QString::fromUtf8("{\"n\":\"舞蹈\",\"k\":1}");
        transfer.postQueryActList(url("/vex/echo"), body, -1);
        QVERIFY(m_service.waitForRequests("/vex/echo", 1, 10000));
        const LoopbackWebService::Request request = m_service.requestsTo("/vex/echo").first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.body, body.toUtf8());
        QCOMPARE(request.header("content-length").toInt(), body.toUtf8().size());
        QVERIFY(request.body.size() > body.size()); // the length counts UTF-8 bytes
    }

    void idsStartAtZeroAndRiseForEveryKindOfRequest()
    {
        HttpTransfer transfer;
        QTemporaryDir folder;
        QCOMPARE(transfer.postQueryActList(url("/vex/a"), "{}", -1), 0);
        QCOMPARE(transfer.postCollectAction(url("/vex/b"), "{}", 9), 1);
        QCOMPARE(transfer.postDownloadImage(url("/img/cover.png"), folder.path(), -1), 2);
        QCOMPARE(transfer.createUnusedRequestID(), 3);
        QCOMPARE(transfer.postUploadData("HttpRequestUploadActionFile", url("/vex/u"), {}, 1, 1, -1), 4);
        // The comment icon draws its id on the worker thread, from the same counter.
        ServiceTest::ThreadSpy finished(&transfer, &HttpTransfer::sigUploadActionResponse);
        transfer.downloadReplierIcon(url("/img/icon-for-id.png"));
        QTRY_VERIFY_WITH_TIMEOUT(m_service.requestCount("/img/icon-for-id.png") == 1, 10000);
        QCOMPARE(transfer.createUnusedRequestID(), 6);
    }

    void idsStayUniqueAcrossThreads()
    {
        HttpTransfer transfer;
        const int threads = 4;
        const int perThread = 250;
        std::vector<std::vector<int>> drawn(threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&transfer, &drawn, t, perThread, this] {
                for (int i = 0; i < perThread; ++i) {
                    drawn[size_t(t)].push_back(i % 50 == 0
                                                   ? transfer.postAddDownLoadCount(url("/vex/count"), "{}", i)
                                                   : transfer.createUnusedRequestID());
                }
            });
        }
        std::set<int> all;
        for (int t = 0; t < threads; ++t) {
            workers[size_t(t)].join();
            all.insert(drawn[size_t(t)].begin(), drawn[size_t(t)].end());
        }
        QCOMPARE(int(all.size()), threads * perThread);
        QCOMPARE(*all.begin(), 0);
        QCOMPARE(*all.rbegin(), threads * perThread - 1);
    }

    void previousRequestIsAbortedOnlyByTheRule_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("firstAborted");
        QTest::newRow("a list naming the open list aborts it") << "list-naming-first" << true;
        QTest::newRow("a previous id of -1 aborts nothing") << "list-minus-one" << false;
        QTest::newRow("an action-id request equal to the open id aborts nothing") << "collect-same-number" << false;
    }

    void previousRequestIsAbortedOnlyByTheRule()
    {
        QFETCH(QString, second);
        QFETCH(bool, firstAborted);
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000","totalPage":3,"models":[]})";
        m_service.scriptReply("/vex/held", held, 1);
        LoopbackWebService::Reply quick;
        quick.body = R"({"info":"0000","totalPage":1,"models":[]})";
        m_service.scriptReply("/vex/quick", quick);

        HttpTransfer transfer;
        ServiceTest::ThreadSpy pages(&transfer, &HttpTransfer::SigTotalPage);
        ServiceTest::ThreadSpy finished(&transfer, &HttpTransfer::sigUploadActionResponse);
        ServiceTest::ThreadSpy failures(&transfer, &HttpTransfer::SigQueryFailed);
        const int first = transfer.postQueryActList(url("/vex/held"), "{}", -1);
        QVERIFY(m_service.waitForRequests("/vex/held", 1, 10000));
        int next = -1;
        if (second == "list-naming-first")
            next = transfer.postQueryActList(url("/vex/quick"), "{}", first);
        else if (second == "list-minus-one")
            next = transfer.postQueryActList(url("/vex/quick"), "{}", -1);
        else
            next = transfer.postCollectAction(url("/vex/quick"), "{}", first);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, next), 10000);
        if (firstAborted)
            QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, first), 10000); // ended without the server
        m_service.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, first), 10000);
        bool firstReported = false;
        for (const QList<QVariant>& call : pages)
            firstReported = firstReported || call.at(0).toInt() == first;
        QCOMPARE(firstReported, !firstAborted);
        // A superseded list was given up by its asker: no failure is reported for it.
        QCoreApplication::processEvents();
        for (const QList<QVariant>& call : failures)
            QVERIFY(call.at(0).toInt() != first);
        m_service.clearScripts();
    }

    void hostileImageAddressesWriteNothingOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("servedPath");
        QTest::newRow("a file: address") << "file://%1/secret.txt" << "";
        QTest::newRow("ending in a slash") << "%2/img/" << "/img/";
        QTest::newRow("ending in ..") << "%2/img/sub/.." << "/img/sub/..";
        QTest::newRow("a dot name") << "%2/img/.png" << "/img/.png";
        QTest::newRow("an encoded escape") << "%2/img/..%2F..%2Fescape.png" << "/img/..%2F..%2Fescape.png";
    }

    void hostileImageAddressesWriteNothingOutsideTheFolder()
    {
        QFETCH(QString, address);
        QFETCH(QString, servedPath);
        QTemporaryDir root;
        QVERIFY(NelvoTest::writeFile(root.path() + "/secret.txt", "private"));
        const QString folder = root.path() + "/images";
        QVERIFY(QDir().mkpath(folder));
        if (!servedPath.isEmpty())
            m_service.serveFile(servedPath, "IMAGE");
        QString target = address;
        target.replace("%1", root.path()).replace("%2", m_service.baseUrl());

        HttpTransfer transfer;
        ServiceTest::ThreadSpy finished(&transfer, &HttpTransfer::sigUploadActionResponse);
        const int id = transfer.postDownloadImage(target, folder, -1);
        // A request issued after it ends after it: by then the hostile one has run.
        const int sentinel = transfer.postDownloadImage(url("/img/cover.png"), root.path() + "/sentinel", -1);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, sentinel), 10000);
        if (!servedPath.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, id), 10000);

        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"images", "secret.txt", "sentinel"}));
        const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (servedPath.isEmpty()) {
            QVERIFY(written.isEmpty());
        } else {
            for (const QString& name : written)
                QVERIFY2(!name.startsWith('.') && !name.contains("..") && !name.contains('%'), qPrintable(name));
        }
        QCOMPARE(NelvoTest::readFile(root.path() + "/secret.txt"), QByteArray("private"));
    }

    void aRedirectedPostNeverReachesAnotherHost()
    {
        LoopbackWebService::Reply redirect;
        redirect.status = 307;
        redirect.headers.insert("Location", (m_service.otherHostBaseUrl() + "/vex/moved").toUtf8());
        m_service.scriptReply("/vex/moving", redirect, 1);
        HttpTransfer transfer;
        ServiceTest::ThreadSpy finished(&transfer, &HttpTransfer::sigUploadActionResponse);
        const int id = transfer.postQueryFavorites(url("/vex/moving"), "{\"secret\":1}", -1);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, id), 10000);
        QCOMPARE(m_service.requestCount("/vex/moving"), 1);
        QCOMPARE(m_service.requestCount("/vex/moved"), 0);
    }

    void aRequestAfterStopThreadRestartsTheWorker()
    {
        HttpTransfer transfer;
        ServiceTest::ThreadSpy pages(&transfer, &HttpTransfer::SigTotalPage);
        m_service.scriptReply("/vex/afterstop", LoopbackWebService::Reply{200, R"({"totalPage":4})"});
        transfer.stopThread();
        const int id = transfer.postQueryActList(url("/vex/afterstop"), "{}", -1);
        QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 1, 10000);
        QCOMPARE(pages.first().at(0).toInt(), id);
        QCOMPARE(pages.first().at(1).toInt(), 4);
    }

    void aStopAfterOneThatGaveUpEndsTheWorker_data()
    {
        QTest::addColumn<bool>("requestBetween");
        QTest::newRow("a request started the thread again") << true;
        QTest::newRow("the held worker ended by itself") << false;
    }

    // A stop gives up on a worker Qt holds, whose thread then ends by itself. The next stop
    // ends the worker all the same, also when a request has started its thread again; when
    // none has, the worker has ended already, and the stop does not start its thread again
    // (a thread started then would read what the old one wrote before its owner's acquire).
    void aStopAfterOneThatGaveUpEndsTheWorker()
    {
        QFETCH(bool, requestBetween);
        ProbedTransfer transfer;
        QVERIFY(transfer.holdWorker());
        QVERIFY(!transfer.shutdown()); // after WorkerShutdown::kWaitMs
        transfer.releaseWorker();
        QVERIFY(transfer.waitForWorkerEnd(kWorkerWaitMs));

        if (requestBetween) {
            ServiceTest::ThreadSpy pages(&transfer, &HttpTransfer::SigTotalPage);
            m_service.scriptReply("/vex/afterheld", LoopbackWebService::Reply{200, R"({"totalPage":2})"});
            const int id = transfer.postQueryActList(url("/vex/afterheld"), "{}", -1);
            QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 1, 10000);
            QCOMPARE(pages.first().at(0).toInt(), id);
            // Under load this stop too may give up on the worker after the bound; a later
            // one then finds the thread ended.
            QVERIFY(QTest::qWaitFor([&] { return transfer.shutdown(); }, kWorkerWaitMs));
        } else {
            const int ends = transfer.workerEnds();
            QVERIFY(transfer.shutdown());
            QCOMPARE(transfer.workerEnds(), ends);
        }
        QVERIFY(!transfer.workerRunning());
    }

    void aHeldUpWorkerTakesInNoEndlessReply_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("a list") << "list";
        QTest::newRow("a picture") << "picture";
        QTest::newRow("a picture that moved") << "moved picture";
    }

    // While its worker thread is held up (by a long reply handler, say), the transport
    // takes in no more of a reply than its read-ahead bound: an answer sent without end
    // stalls at the service, which gives up writing, instead of flowing into memory.
    void aHeldUpWorkerTakesInNoEndlessReply()
    {
        QFETCH(QString, request);
        constexpr qint64 kFlood = 64LL << 20;
        // A path of its own: an endless reply of another row never counts here.
        const QString endlessPath = request == "list"      ? QStringLiteral("/vex/endless")
                                    : request == "picture" ? QStringLiteral("/img/endless.png")
                                                           : QStringLiteral("/img/endless-moved.png");
        LoopbackWebService::Reply endless;
        endless.body = QByteArray(64 * 1024, ' ');
        endless.endless = true;
        // Begun a moment after the request, as across a network, by when the worker is
        // held up.
        endless.delayMs = 200;
        m_service.scriptReply(endlessPath, endless, 1);
        QString asked = endlessPath;
        if (request == "moved picture") {
            LoopbackWebService::Reply moved;
            moved.status = 302;
            moved.headers.insert("Location", url(endlessPath).toUtf8());
            asked = QStringLiteral("/img/moved.png");
            m_service.scriptReply(asked, moved, 1);
        }
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        ProbedTransfer transfer;
        if (request == "list")
            transfer.postQueryActList(url(endlessPath), "{}", -1);
        else
            transfer.postDownloadImage(url(asked), folder.path(), -1);
        QVERIFY(m_service.waitForRequests(endlessPath, 1, 10000));
        // Held up until the service has sent a flood or cannot send any more.
        QVERIFY(transfer.holdWorker());
        const bool stalled = QTest::qWaitFor(
            [&] {
                const auto sending = m_service.endlessSent(endlessPath);
                return sending.bytes >= kFlood || sending.ended != 0;
            },
            60000);
        transfer.releaseWorker();
        QVERIFY(stalled);
        const qint64 sent = m_service.endlessSent(endlessPath).bytes;
        qInfo("%s: %lld MiB sent", QTest::currentDataTag(), sent >> 20);
        QVERIFY2(sent < kFlood, qPrintable(QStringLiteral("%1 MiB sent").arg(sent >> 20)));
    }

    // A picture that announces a length within its limit is read whole as it comes, without
    // waiting on the worker piece by piece: while the worker is held up, the service gets
    // the first half of a 30 MiB picture out (far more than the read-ahead and the socket
    // buffers hold), and stalls there.
    void aHeldUpWorkerStillReceivesAPictureWithinItsLimit()
    {
        const QString path = QStringLiteral("/img/whole.png");
        LoopbackWebService::Reply picture;
        picture.contentType = "image/png";
        picture.body = QByteArray(30 << 20, 'p');
        picture.hold = true; // answered once the worker is held up
        picture.stallMidStream = true;
        m_service.scriptReply(path, picture, 1);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        ProbedTransfer transfer;
        const auto letGo = qScopeGuard([&] {
            transfer.releaseWorker();
            m_service.releaseHeld();
        });
        transfer.postDownloadImage(url(path), folder.path(), -1);
        QVERIFY(m_service.waitForRequests(path, 1, 10000));
        QVERIFY(transfer.holdWorker());
        m_service.releaseHeld();
        QVERIFY2(QTest::qWaitFor([&] { return !m_service.stalledClientPorts().isEmpty(); }, 60000),
                 "the first half of the picture did not get through while the worker was held up");
    }

    // A picture asked for again while it is on its way (three lists whose actions share one
    // preview, the detail page asking for the description picture each list asked for) is
    // fetched once, and every asker gets what its own fetch would have: the picture stored
    // and its signal, or, when it fails, its action reported again without it.
    void aPictureOnItsWayIsFetchedOnceForAll_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("answered") << 200;
        QTest::newRow("not found") << 404;
    }
    void aPictureOnItsWayIsFetchedOnceForAll()
    {
        QFETCH(int, status);
        ServiceTest::startAfresh(m_service);
        const QString preview = QStringLiteral("/img/shared-preview.png");
        const QString description = QStringLiteral("/img/shared-description.png");
        for (const QString& path : {preview, description}) {
            LoopbackWebService::Reply picture;
            picture.status = status;
            picture.contentType = "image/png";
            picture.body = NelvoTest::pngOf(Qt::darkCyan, QSize(8, 8));
            picture.hold = true;
            m_service.scriptReply(path, picture, 1);
        }
        HttpTransfer transfer;
        ServiceTest::ThreadSpy reported(&transfer, &HttpTransfer::SigItemDate);
        ServiceTest::ThreadSpy stored(&transfer, &HttpTransfer::SigItemUpdate);
        ServiceTest::ThreadSpy described(&transfer, &HttpTransfer::sigOndownLoadImageDone);
        QList<int> lists;
        for (int actionId = 7; actionId <= 9; ++actionId) {
            const QString list = QStringLiteral("/vex/action/shared%1").arg(actionId);
            LoopbackWebService::Reply answer;
            answer.body = QJsonDocument(QJsonObject{{"totalPage", 1},
                                                    {"models", QJsonArray{QJsonObject{
                                                                   {"actionId", actionId},
                                                                   {"actionHeadUrl", url(preview)},
                                                                   {"actionImagePath", url(description)}}}}})
                              .toJson(QJsonDocument::Compact);
            m_service.scriptReply(list, answer, 1);
            lists << transfer.postQueryActList(url(list), QString(), -1);
        }
        const auto reportsOf = [&](int id) {
            return int(std::count_if(reported.begin(), reported.end(),
                                     [id](const QList<QVariant>& call) { return call.at(0).toInt() == id; }));
        };
        const auto signalledFor = [](const QList<QList<QVariant>>& spy, int id) {
            return std::any_of(spy.begin(), spy.end(), [id](const QList<QVariant>& call) { return call.at(0).toInt() == id; });
        };
        // Every list read (and its pictures asked for) while the first fetches are held.
        QVERIFY(QTest::qWaitFor(
            [&] { return std::all_of(lists.begin(), lists.end(), [&](int id) { return reportsOf(id) >= 1; }); },
            kWorkerWaitMs));
        const QString detailed = CConfigs::getLocalDetailedImageDir();
        const int detailPage = transfer.postDownloadImage(url(description), detailed, -1);
        const int detailPageAgain = transfer.postDownloadImage(url(description), detailed, -1);
        // Asked for after them: in the worker's order, they were asked for by the time it
        // has come.
        const int sentinel = transfer.postDownloadImage(url("/img/cover.png"), detailed, -1);
        QVERIFY(QTest::qWaitFor([&] { return signalledFor(described, sentinel); }, kWorkerWaitMs));
        QVERIFY(m_service.waitForRequests(preview, 1, kWorkerWaitMs));
        QVERIFY(m_service.waitForRequests(description, 1, kWorkerWaitMs));
        m_service.releaseHeld();

        const QString previewFile = CConfigs::getLocalPreviewImgPath(localFileNameForUrl(url(preview)));
        if (status == 200) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return signalledFor(described, detailPage) && signalledFor(described, detailPageAgain)
                           && stored.size() == lists.size();
                },
                kWorkerWaitMs));
            QVERIFY(QFileInfo::exists(previewFile));
        } else {
            QVERIFY(QTest::qWaitFor(
                [&] { return std::all_of(lists.begin(), lists.end(), [&](int id) { return reportsOf(id) == 2; }); },
                kWorkerWaitMs));
            QVERIFY(!signalledFor(described, detailPage) && !signalledFor(described, detailPageAgain));
            QVERIFY(!QFileInfo::exists(previewFile));
        }
        QCOMPARE(m_service.requestsTo(preview).size(), 1);
        QCOMPARE(m_service.requestsTo(description).size(), 1);
    }

    // Two lists report one action while its preview is on its way: the first asker stores
    // it, and the second finds the action's record gone. A later list gives the action a
    // new picture, which is stored alone, not after the bytes of the first.
    void aPictureStoredForOneAskerLeavesNoBytesForTheNext()
    {
        ServiceTest::startAfresh(m_service);
        const QString redPath = QStringLiteral("/img/red-preview.png");
        const QString bluePath = QStringLiteral("/img/blue-preview.png");
        const QByteArray red = NelvoTest::pngOf(Qt::red, QSize(8, 8));
        const QByteArray blue = NelvoTest::pngOf(Qt::blue, QSize(8, 8));
        LoopbackWebService::Reply held;
        held.contentType = "image/png";
        held.body = red;
        held.hold = true;
        m_service.scriptReply(redPath, held, 1);
        m_service.serveFile(bluePath, blue);
        const auto listOf = [&](const QString& path, const QString& picture) {
            LoopbackWebService::Reply answer;
            answer.body = QJsonDocument(QJsonObject{{"totalPage", 1},
                                                    {"models", QJsonArray{QJsonObject{{"actionId", 5},
                                                                                      {"actionHeadUrl", url(picture)}}}}})
                              .toJson(QJsonDocument::Compact);
            m_service.scriptReply(path, answer, 1);
        };
        listOf(QStringLiteral("/vex/action/first"), redPath);
        listOf(QStringLiteral("/vex/action/second"), redPath);
        listOf(QStringLiteral("/vex/action/later"), bluePath);

        HttpTransfer transfer;
        ServiceTest::ThreadSpy reported(&transfer, &HttpTransfer::SigItemDate);
        ServiceTest::ThreadSpy stored(&transfer, &HttpTransfer::SigItemUpdate);
        const auto reportedFor = [&](int id) {
            return std::any_of(reported.begin(), reported.end(),
                               [id](const QList<QVariant>& call) { return call.at(0).toInt() == id; });
        };
        // Both lists read (and the picture asked for by each) while it is held.
        const int first = transfer.postQueryActList(url("/vex/action/first"), QString(), -1);
        const int second = transfer.postQueryActList(url("/vex/action/second"), QString(), -1);
        QVERIFY(QTest::qWaitFor([&] { return reportedFor(first) && reportedFor(second); }, kWorkerWaitMs));
        QVERIFY(m_service.waitForRequests(redPath, 1, kWorkerWaitMs));
        m_service.releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return stored.size() == 1; }, kWorkerWaitMs));
        QCOMPARE(m_service.requestsTo(redPath).size(), 1);

        transfer.postQueryActList(url("/vex/action/later"), QString(), -1);
        QVERIFY(QTest::qWaitFor([&] { return stored.size() == 2; }, kWorkerWaitMs));
        QFile file(CConfigs::getLocalPreviewImgPath(localFileNameForUrl(url(bluePath))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(QImage::fromData(bytes).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(bytes.size(), blue.size());
    }

    void aBodyLeavesItsTableWhenTheReplyEnds()
    {
        ProbedTransfer transfer;
        ServiceTest::ThreadSpy finished(&transfer, &HttpTransfer::sigUploadActionResponse);
        const int ok = transfer.postQueryActList(url("/vex/action/none"), QString(5000, 'x'), -1);
        const int collect = transfer.postCollectAction(url("/vex/collect"), QString(5000, 'y'), 3);
        QTRY_VERIFY_WITH_TIMEOUT(finishedWithId(finished, ok) && finishedWithId(finished, collect), 10000);
        QCOMPARE(transfer.storedBodies(), 0);
    }
};

NELVO_TEST_MAIN(TestHttpTransfer)
#include "tst_httptransfer.moc"
