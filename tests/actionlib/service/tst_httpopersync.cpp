// The blocking requester against the loopback web service (JSON POST, GET with progress,
// failures - encoded, oversized and never sent answers among them -, redirects, a request
// asked for while one waits), the blocking download path of the hub with its observer
// messages and percentages, and the asynchronous GET-to-file.
#include "ActUpdateMangr.h"
#include "ActionPackagePath.h"
#include "GlobalConfig.h"
#include "LegacyDownload.h"
#include "NelvoTest.h"
#include "QtHttpOper.h"
#include "QtHttpOperSync.h"
#include "ServiceTestSupport.h"
#include "ZipFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The idle time-out of the rows whose service never answers, and this test's largest
// package (a GET's answer) in MiB. Every other row keeps the program's own idle time-out: a
// busy machine can keep an answer from its first byte for a second or more.
constexpr int kIdleTimeoutMs = 1000;
constexpr int kPackageLimitMiB = 1;

// The short idle time-out, for one row.
struct ShortIdleTimeout
{
    ShortIdleTimeout() { CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString::number(kIdleTimeoutMs)); }
    ~ShortIdleTimeout() { CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString()); }
};

struct Progress
{
    QList<QPair<long long, long long>> calls; // (total, received)
};

void recordProgress(void* param, const QString&, long long total, long long received)
{
    static_cast<Progress*>(param)->calls << qMakePair(total, received);
}

// The hub's messages to its observers.
class MessageLog : public wqLib::wqObserverBase
{
public:
    struct Message
    {
        int msg;
        uint wParam;
        long lParam;
    };
    void OnNotify(wqLib::wqObserverSubjectBase*, int msg, uint, uint wParam, long lParam) override
    {
        messages << Message{msg, wParam, lParam};
    }
    QList<Message> messages;
};

// One request through ExecuteRequest; the answer copied out and its block released.
struct Answer
{
    bool ok = false;
    QByteArray data;
    bool dataNull = true;
};

Answer execute(QtHttpOperSync& sync, int type, const QString& url, const char* body, Progress* progress = nullptr)
{
    Answer answer;
    unsigned char* data = reinterpret_cast<unsigned char*>(0x1); // must be replaced
    long long length = -5;
    char errorText[255] = {0};
    answer.ok = sync.ExecuteRequest(type, url, body, progress ? &recordProgress : nullptr, progress, data, length,
                                    errorText);
    answer.dataNull = data == nullptr;
    if (data) {
        answer.data = QByteArray(reinterpret_cast<const char*>(data), int(length));
        std::free(data);
    }
    return answer;
}

} // namespace

class TestHttpOperSync : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        CIniConfig::getInstance()->storeValue("Download/unpackLimitMiB", QString::number(kPackageLimitMiB));
    }

    void init()
    {
        m_service.clearRequests();
        m_service.clearScripts();
    }

    void cleanup() { m_service.releaseHeld(); }

    void cleanupTestCase()
    {
        CIniConfig::getInstance()->storeValue("Download/unpackLimitMiB", QString());
    }

    void postSendsJsonWithKeepAlive()
    {
        LoopbackWebService::Reply reply;
        reply.body = R"({"status":true,"models":[{"userId":7}]})";
        m_service.scriptReply("/vex/user/login", reply);
        QtHttpOperSync sync;
        const QByteArray body = "{\"userName\":\"\\u5f20\",\"userPassword\":\"p\\\"w\"}";
        const Answer answer = execute(sync, 1, m_service.baseUrl() + "/vex/user/login", body.constData());
        QVERIFY(answer.ok);
        QCOMPARE(answer.data, reply.body);
        const auto seen = m_service.requestsTo("/vex/user/login");
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().method, QByteArray("POST"));
        QCOMPARE(seen.first().body, body);
        QCOMPARE(seen.first().header("content-type"), QByteArray("application/json"));
        QCOMPARE(seen.first().header("content-length"), QByteArray::number(body.size()));
        QCOMPARE(seen.first().header("connection"), QByteArray("Keep-Alive"));
        QCOMPARE(seen.first().header("accept-encoding"), QByteArray("identity"));
    }

    void getReportsProgressAsPartsArrive()
    {
        LoopbackWebService::Reply reply;
        reply.contentType = "application/octet-stream";
        reply.body = QByteArray(64 * 1024, 'g');
        reply.pieces = 4;
        // Far enough apart that a busy machine still delivers the parts one by one.
        reply.trickleMs = 150;
        m_service.scriptReply("/files/big.bin", reply);
        QtHttpOperSync sync;
        Progress progress;
        const Answer answer = execute(sync, 0, m_service.baseUrl() + "/files/big.bin", nullptr, &progress);
        QVERIFY(answer.ok);
        QCOMPARE(answer.data, reply.body);
        QVERIFY2(progress.calls.size() >= 2, "one report per part");
        long long previous = 0;
        for (const auto& call : progress.calls) {
            QCOMPARE(call.first, 64LL * 1024);
            QVERIFY(call.second >= previous);
            previous = call.second;
        }
        QCOMPARE(progress.calls.last().second, 64LL * 1024);
    }

    void anEmptyAnswerIsAnAnswer()
    {
        LoopbackWebService::Reply reply;
        reply.body.clear();
        m_service.scriptReply("/vex/empty", reply);
        QtHttpOperSync sync;
        const Answer answer = execute(sync, 1, m_service.baseUrl() + "/vex/empty", "{}");
        QVERIFY(answer.ok);
        QVERIFY(!answer.dataNull);
        QVERIFY(answer.data.isEmpty());
    }

    // A failed request returns no block: nothing is left for the caller to free (the
    // leak checker of the sanitizer build sees any block that stays).
    void failuresReturnFalseAndNoBlock_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("answer"); // "encoded", "oversized" or "silent"; "" as it is
        QTest::newRow("HTML 404") << 404 << false << false << "";
        QTest::newRow("500") << 500 << false << false << "";
        QTest::newRow("reset mid-stream") << 200 << true << false << "";
        QTest::newRow("nobody listening") << 0 << false << true << "";
        QTest::newRow("deflate encoded although the identity coding was asked for") << 200 << false << false << "encoded";
        // Past a JSON reply's limit (a POST's) and the package limit (a GET's).
        QTest::newRow("5 MiB without a length") << 200 << false << false << "oversized";
        QTest::newRow("a service that never answers") << 200 << false << false << "silent";
    }

    void failuresReturnFalseAndNoBlock()
    {
        QFETCH(int, status);
        QFETCH(bool, reset);
        QFETCH(bool, closedPort);
        QFETCH(QString, answer);
        LoopbackWebService::Reply reply;
        reply.status = status;
        reply.body = status == 404 ? "<html>404</html>" : QByteArray(8192, 'r');
        reply.resetMidStream = reset;
        if (answer == "encoded") {
            // A zlib stream (HTTP's "deflate") of the 8192 bytes: a good answer once inflated.
            reply.body = qCompress(reply.body).mid(4);
            reply.headers.insert("Content-Encoding", "deflate");
        } else if (answer == "oversized") {
            reply.body = QByteArray(5 << 20, 'r');
            reply.chunked = true;
            reply.pieces = 80;
        } else if (answer == "silent") {
            reply.hold = true;
        }
        std::unique_ptr<ShortIdleTimeout> shortIdle(answer == "silent" ? new ShortIdleTimeout : nullptr);
        m_service.scriptReply("/vex/fails", reply);
        QString url = m_service.baseUrl() + "/vex/fails";
        if (closedPort)
            url = ServiceTest::refusingUrl() + "/vex/fails";
        // On a thread of its own: the leak checker passes over blocks allocated below Qt's
        // frames (its suppressions for Qt's start-up), and a test slot always runs below
        // them. A block left behind here is reported when the program ends.
        bool anyOk = false;
        bool allNull = true;
        std::promise<void> called;
        std::future<void> calledBack = called.get_future();
        // Should a silent service be waited for without end, it answers after a while (far
        // past the idle time-out, on any machine): the requests then succeed and the test
        // fails, instead of hanging.
        std::thread safetyNet([&] {
            while (calledBack.wait_for(std::chrono::seconds(60)) == std::future_status::timeout)
                m_service.releaseHeld();
        });
        std::thread caller([&] {
            QtHttpOperSync sync;
            for (int type : {0, 1}) {
                const Answer answer = execute(sync, type, url, "{}");
                anyOk = anyOk || answer.ok;
                allNull = allNull && answer.dataNull;
            }
        });
        caller.join();
        called.set_value();
        safetyNet.join();
        QVERIFY(!anyOk);
        QVERIFY(allNull);
        if (!closedPort) {
            for (const LoopbackWebService::Request& request : m_service.requestsTo("/vex/fails"))
                QCOMPARE(request.header("accept-encoding"), QByteArray("identity"));
        }
    }

    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("otherHost");
        QTest::newRow("a POST is not carried to another host") << 1 << true;
        QTest::newRow("a GET is not carried to another host") << 0 << true;
        QTest::newRow("a POST does not follow a redirect on the same server either") << 1 << false;
    }

    void redirectsAreNotFollowed()
    {
        QFETCH(int, type);
        QFETCH(bool, otherHost);
        LoopbackWebService::Reply moved;
        moved.status = 307;
        moved.contentType = "text/html";
        moved.body = "<html>moved</html>";
        moved.headers.insert("Location",
                             ((otherHost ? m_service.otherHostBaseUrl() : m_service.baseUrl()) + "/vex/target").toUtf8());
        m_service.scriptReply("/vex/moved", moved);
        LoopbackWebService::Reply target;
        target.body = R"({"status":true})";
        m_service.scriptReply("/vex/target", target);
        QtHttpOperSync sync;
        const Answer answer = execute(sync, type, m_service.baseUrl() + "/vex/moved", R"({"requestKey":"secret"})");
        QVERIFY(!answer.ok);
        int onOtherHost = 0;
        for (const auto& request : m_service.requests())
            onOtherHost += request.listener == 1;
        QCOMPARE(onOtherHost, 0);
        QCOMPARE(m_service.requestCount("/vex/target"), 0);
        QVERIFY(answer.dataNull); // the redirect's own page is no answer
    }

    // The wait runs GUI events; one of them asking the same requester for another request
    // must not take the first one's objects away.
    void aRequestAskedForDuringTheWaitIsRefused()
    {
        LoopbackWebService::Reply slow;
        slow.body = "first";
        slow.hold = true;
        m_service.scriptReply("/vex/slow", slow);
        QtHttpOperSync sync;
        Answer nested;
        nested.ok = true;
        // Once the service holds the first request, so while its wait runs, the other one
        // is asked for; then the first answer goes out.
        bool asked = false;
        QTimer during;
        connect(&during, &QTimer::timeout, this, [&] {
            if (asked || m_service.heldCount() < 1)
                return;
            asked = true;
            nested = execute(sync, 1, m_service.baseUrl() + "/vex/other", "{}");
            m_service.releaseHeld();
        });
        during.start(10);
        const Answer first = execute(sync, 1, m_service.baseUrl() + "/vex/slow", "{}");
        during.stop();
        QVERIFY(asked);
        QVERIFY(first.ok);
        QCOMPARE(first.data, QByteArray("first"));
        QVERIFY(!nested.ok);
        QVERIFY(nested.dataNull);
        QCOMPARE(m_service.requestCount("/vex/other"), 0);
    }

    // Once the application is told to quit, no local event loop runs events any more: a
    // wait that went on would spin for good, neither the answer nor a time-out reaching it.
    void aWaitEndsWhenTheApplicationQuits()
    {
        LoopbackWebService::Reply held;
        held.body = "{}";
        held.hold = true;
        m_service.scriptReply("/vex/held", held);
        QtHttpOperSync sync;
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); });

        std::mutex mutex;
        std::condition_variable ended;
        bool returned = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!ended.wait_for(lock, std::chrono::seconds(20), [&] { return returned; })) {
                std::fputs("FAIL: the wait went on after the application was told to quit\n", stderr);
                std::_Exit(1);
            }
        });
        const Answer answer = execute(sync, 1, m_service.baseUrl() + "/vex/held", "{}");
        {
            std::lock_guard<std::mutex> lock(mutex);
            returned = true;
        }
        ended.notify_one();
        watchdog.join();
        // Let the next tests' loops run again: an application loop that starts and ends
        // clears the quit.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();

        QVERIFY(!answer.ok);
        QVERIFY(answer.dataNull);
    }

    void downloadFileWritesTheWholeAnswer()
    {
        m_service.serveFile("/files/a.bin", QByteArray(20000, 'a'));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QtHttpOperSync sync;
        char errorText[255] = {0};
        QVERIFY(sync.DownloadFile(m_service.baseUrl() + "/files/a.bin", folder.filePath("a.bin"), nullptr, nullptr,
                                  errorText));
        QCOMPARE(NelvoTest::readFile(folder.filePath("a.bin")), QByteArray(20000, 'a'));
        QVERIFY(!sync.DownloadFile(m_service.baseUrl() + "/files/missing.bin", folder.filePath("m.bin"), nullptr,
                                   nullptr, errorText));
        QVERIFY(!QFileInfo::exists(folder.filePath("m.bin")));
        QVERIFY(!sync.DownloadFile(m_service.baseUrl() + "/files/a.bin", folder.filePath("no/such/a.bin"), nullptr,
                                   nullptr, errorText));
    }

    // One static percentage serves every download of this path: a report goes out each time
    // it grew by a whole point; without a total nothing is reported.
    void progressPercentages()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ServiceTest::useActionFolder(folder.path());
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        MessageLog log;
        log.AddSubscribe(&hub, NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS);
        ActDownloadProcParam block;
        block.item.actionId = 88;

        const QList<QPair<long long, long long>> steps{{1000, 0}, {1000, 5},  {1000, 10}, {1000, 15},
                                                       {1000, 20}, {0, 30},    {-1, 40},   {1000, 1000}};
        const QList<long> expected{1, 2, 100};
        for (const auto& step : steps)
            CActUpdateMangr::OnActDownloadNotify(&block, QString(), step.first, step.second);
        CActUpdateMangr::OnActDownloadNotify(nullptr, QString(), 1000, 500);
        QList<long> reported;
        for (const auto& message : log.messages) {
            QCOMPARE(message.msg, NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS);
            QCOMPARE(message.wParam, 88u);
            reported << message.lParam;
        }
        QCOMPARE(reported, expected);
        log.RemoveSubscribe();
        g_actupdatemgr = nullptr;
    }

    void legacyDownloadPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<uint>("result");
        QTest::addColumn<QString>("stored"); // relative to the action folder, "" for none
        QTest::addColumn<bool>("moved");     // record moved to the downloaded ones
        QTest::newRow("a zip package: unpacked and recorded as downloaded")
            << "/legacy/a1b2.zip" << 1u << "a1b2/a1b2.zip" << true;
        // Stored, yet reported as failed and left with the downloading records.
        QTest::newRow("another suffix") << "/legacy/a1b2.bin" << 0u << "a1b2/a1b2.bin" << false;
        QTest::newRow("a file: address is never fetched") << "file:///etc/hostname" << 0u << "" << false;
    }

    void legacyDownloadPath()
    {
        QFETCH(QString, path);
        QFETCH(uint, result);
        QFETCH(QString, stored);
        QFETCH(bool, moved);
        const QByteArray package = ZipFixture::build({{"a1b2.hts", "frames", {}, {}}});
        m_service.serveFile(path, package);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString actions = folder.filePath("actions");
        QVERIFY(QDir().mkpath(actions));
        ServiceTest::useActionFolder(actions);
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        MessageLog log;
        log.AddSubscribe(&hub, 0);
        ActDownloadProcParam block;
        block.item.actionId = 91;
        block.item.actionPath = path.startsWith('/') ? m_service.baseUrl() + path : path;

        hub.DownloadProc(&block);
        QVERIFY(log.messages.size() >= 2);
        QCOMPARE(log.messages.first().msg, NOTIFY_MSG_ACTLIB_DOWNLOAD_READY);
        QCOMPARE(log.messages.first().lParam, reinterpret_cast<long>(&block.item));
        QCOMPARE(log.messages.last().msg, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT);
        QCOMPARE(log.messages.last().wParam, result);
        if (!stored.isEmpty()) {
            QCOMPARE(NelvoTest::readFile(actions + "/" + stored), package);
            QCOMPARE(actionPackagePath(actions, block.item.actionPath, 91).file,
                     QDir::toNativeSeparators(actions + "/" + stored));
        }
        QCOMPARE(QFileInfo::exists(actions + "/a1b2/a1b2.hts"), result == 1);
        QMap<int, ActItemData> downloaded;
        CActUpdateMangr::GetDownloadedActList(downloaded);
        std::vector<ActItemData> downloading;
        CActUpdateMangr::GetDownloadingActList(downloading);
        QCOMPARE(downloaded.contains(91), moved);
        QCOMPARE(int(downloading.size()), moved ? 0 : 1);
        if (moved) // the record names its package, so the next start keeps it
            QCOMPARE(downloaded.value(91).localPath, QDir::toNativeSeparators(actions + "/" + stored));
        log.RemoveSubscribe();
        g_actupdatemgr = nullptr;
    }

    void asyncGetToFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("result");
        QTest::newRow("a file arrives whole") << "/files/async.bin" << true << true;
        QTest::newRow("a 404 page is no download") << "/files/nothing.bin" << true << false;
        QTest::newRow("a file: address is refused") << "file:///etc/hostname" << false << false;
        QTest::newRow("an encoded file is no download") << "/files/encoded.bin" << true << false;
        QTest::newRow("a service that never answers") << "/files/silent.bin" << true << false;
    }

    void asyncGetToFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, started);
        QFETCH(bool, result);
        std::unique_ptr<ShortIdleTimeout> shortIdle(path == "/files/silent.bin" ? new ShortIdleTimeout : nullptr);
        m_service.serveFile("/files/async.bin", QByteArray(30000, 'q'));
        m_service.serveFile("/files/silent.bin", QByteArray(30000, 'q'), LoopbackWebService::Silent);
        LoopbackWebService::Reply encodedFile;
        encodedFile.contentType = "application/octet-stream";
        encodedFile.body = qCompress(QByteArray(30000, 'q')).mid(4);
        encodedFile.headers.insert("Content-Encoding", "deflate");
        m_service.scriptReply("/files/encoded.bin", encodedFile);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath("async.bin");
        QtHttpOper oper;
        QList<bool> results;
        connect(&oper, &QtHttpOper::requestResultSignal, this, [&](bool ok, char*, int) { results << ok; });
        QSignalSpy progress(&oper, &QtHttpOper::downloadProgressSignal);
        char errorText[255] = {0};
        const QString url = path.startsWith('/') ? m_service.baseUrl() + path : path;
        QCOMPARE(oper.DownloadFile(url, target, errorText), started);
        if (!started) {
            QCOMPARE(QByteArray(errorText), QByteArray("unsupported url"));
            QVERIFY(!QFileInfo::exists(target));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
        QCOMPARE(results.first(), result);
        QCOMPARE(QFileInfo::exists(target), result);
        QCOMPARE(m_service.requestsTo(path).first().header("accept-encoding"), QByteArray("identity"));
        if (result) {
            QCOMPARE(NelvoTest::readFile(target), QByteArray(30000, 'q'));
            QVERIFY(!progress.isEmpty());
            QCOMPARE(progress.last().at(0).toString(), QString("async.bin"));
        }
    }
};

NELVO_TEST_MAIN(TestHttpOperSync)
#include "tst_httpopersync.moc"
