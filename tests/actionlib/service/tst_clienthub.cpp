// The client hub: construction, user id, request ids, results on the GUI thread, deletion
// with replies in flight, and the start-up clean-up of the action folder.
#include "ActUpdateMangr.h"
#include "GlobalConfig.h"
#include "HttpTransfer.h"
#include "NelvoTest.h"
#include "PackageFolder.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define NELVO_HAVE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define NELVO_HAVE_LSAN 1
#endif
#endif

namespace {

// Where a held worker stands: whether it took up the hold, and the thread it runs on. One
// for the program, read under its lock: the call that holds the worker carries nothing
// through Qt's event queue, whose hand-over ThreadSanitizer cannot see.
struct WorkerHold
{
    std::mutex mutex;
    std::condition_variable changed;
    bool taken = false;
    bool released = false;
    pid_t thread = 0;

    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Once the thread has gone, nothing on its stack refers to the worker any more.
    bool threadGone()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(thread));
    }
} g_hold;

// A hub whose transport's worker can be held in a call outside any reply handler, as Qt
// holds it in a long call of its own.
class HeldHub : public CActUpdateMangr
{
public:
    HttpTransfer* transport() const { return m_pHttpTransfer; }
    // False when the worker did not take up the hold.
    bool holdTransportWorker()
    {
        std::unique_lock<std::mutex> lock(g_hold.mutex);
        g_hold.taken = false;
        g_hold.released = false;
        QMetaObject::invokeMethod(
            m_pHttpTransfer,
            [] {
                std::unique_lock<std::mutex> held(g_hold.mutex);
                g_hold.thread = pid_t(::syscall(SYS_gettid));
                g_hold.taken = true;
                g_hold.changed.notify_all();
                g_hold.changed.wait(held, [] { return g_hold.released; });
            },
            Qt::QueuedConnection);
        return g_hold.changed.wait_for(lock, std::chrono::seconds(60), [] { return g_hold.taken; });
    }
};

#ifdef NELVO_HAVE_LSAN
// Clears the stack below the caller's frame, then runs the leak check from there: its own
// frames would otherwise lie on what earlier, deeper calls left, stale pointers included.
__attribute__((noinline)) void clearStackBelow()
{
    volatile char area[256 * 1024];
    for (volatile char& byte : area)
        byte = 0;
}

__attribute__((noinline)) int checkForLeaks()
{
    clearStackBelow();
    return __lsan_do_recoverable_leak_check();
}
#endif

} // namespace

class TestClientHub : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;

    static ActItemData record(int actionId, const QString& localPath)
    {
        ActItemData item;
        item.actionId = actionId;
        item.actionName = QStringLiteral("action %1").arg(actionId);
        item.localPath = localPath;
        return item;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
    }

    void userIdIsMinusOneUntilSet()
    {
        CActUpdateMangr hub;
        QCOMPARE(hub.GetUserID(), -1);
        hub.SetUserID(42);
        QCOMPARE(hub.GetUserID(), 42);
        hub.SetUserID(-1);
        QCOMPARE(hub.GetUserID(), -1);
    }

    void operationsShareOneCounterFromZero()
    {
        CActUpdateMangr hub;
        hub.SetUserID(7);
        QCOMPARE(hub.QueryActList(0, 0, 1, 24, -1, 0), 0);
        QCOMPARE(hub.FavourAction(7, 3), 1);
        QCOMPARE(hub.QueryFavorites(-1), 2);
        QCOMPARE(hub.queryDownloadImage(m_service.baseUrl() + "/img/a.png", QDir::tempPath(), -1), 3);
    }

    void resultsArriveOnTheGuiThread()
    {
        m_service.withCatalogue([](LoopbackCatalogue& c) {
            c.actions = {QJsonObject{{"actionId", 5}, {"actionResource", "1"}, {"actionName", "wave"}}};
        });
        CActUpdateMangr hub;
        QThread* seenOn = nullptr;
        int total = -1;
        connect(&hub, &CActUpdateMangr::SigTotalPage, this, [&](int, int pages) {
            seenOn = QThread::currentThread();
            total = pages;
        });
        hub.QueryActList(0, 0, 1, 24, -1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(seenOn != nullptr, 10000);
        QCOMPARE(seenOn, QCoreApplication::instance()->thread());
        QCOMPARE(total, 1);
    }

    void deletingWithARequestInFlightNeitherHangsNorLeaks()
    {
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000","totalPage":1,"models":[]})";
        m_service.scriptReply("/vex/action/getListByPageHost", held, 1);
        auto* hub = new CActUpdateMangr;
        hub->QueryActList(1, 0, 1, 24, -1, 0);
        QVERIFY(m_service.waitForRequests("/vex/action/getListByPageHost", 1, 10000));
        QElapsedTimer timer;
        timer.start();
        delete hub;
        // Not the reply: it is held until released below, or until its idle time-out of
        // 30 s. The hub's own waits (a bounded one for each worker) stay well under 20 s
        // on a busy machine.
        QVERIFY2(timer.elapsed() < 20000, "deleting the hub waited for the held reply");
        m_service.releaseHeld();
        m_service.clearRequests();
    }

    // The hub gives up on a worker Qt holds after its bounded wait; the worker comes back
    // only after the hub has gone, and its object, left to the end of the process, is no
    // leak.
    void aWorkerGivenUpOnIsNoLeakWhenItComesBackLate()
    {
        auto* hub = new HeldHub;
        QVERIFY(hub->holdTransportWorker());
        delete hub;
        g_hold.release();
        QVERIFY(QTest::qWaitFor([] { return g_hold.threadGone(); }, 60000));
#ifdef NELVO_HAVE_LSAN
        QCOMPARE(checkForLeaks(), 0);
#endif
    }

    // Banners the worker announced just before the hub gave up on it go with the hub: their
    // announcements, queued for this thread, reach nobody later, and nothing of them is left.
    void bannersAnnouncedBeforeAGiveUpGoWithTheHub()
    {
        const QString base = m_service.baseUrl();
        QJsonArray banners;
        for (int id : {1, 2})
            banners.append(QJsonObject{{"recommendId", id}, {"recommendImage", QStringLiteral("%1/img/banner%2.png").arg(base).arg(id)}});
        m_service.scriptReply("/vex/recommend/find",
                              LoopbackWebService::Reply{200, QJsonDocument(QJsonObject{{"info", "0000"}, {"models", banners}}).toJson()}, 1);
        auto* hub = new HeldHub;
        QObject receiver;
        QList<RecommendActItemData*> announced;
        connect(hub->transport(), &HttpTransfer::sigAddRecommendAction, &receiver,
                [&](RecommendActItemData* banner) { announced << banner; });
        hub->QueryRecommendList(3, 86, -1, "CN");
        // The worker announces the first banner before it asks for the second one's picture;
        // the announcement waits for this thread's events, which are not run until the end.
        QVERIFY(m_service.waitForRequests("/img/banner2.png", 1, 60000));
        QVERIFY(hub->holdTransportWorker());
        delete hub;
        g_hold.release();
        QVERIFY(QTest::qWaitFor([] { return g_hold.threadGone(); }, 60000));
        QCoreApplication::processEvents();
        const int reached = announced.size();
        qDeleteAll(announced);
        QCOMPARE(reached, 0);
        m_service.clearRequests();
    }

    void startUpCleanUp_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("expectedFolders"); // after the first start
        QTest::addColumn<QStringList>("afterSecondStart");

        QTest::newRow("a package folder no record names goes")
            << "unnamed" << QStringList{"kept"} << QStringList{"kept"};
        QTest::newRow("a downloading package folder stays, its package incomplete")
            << "downloading" << QStringList{"kept", "running"} << QStringList{"kept", "running"};
        QTest::newRow("a finished record whose package is gone: record dropped, folder goes next start")
            << "packageGone" << QStringList{"gone", "kept"} << QStringList{"kept"};
        QTest::newRow("a downloading record of a downloaded action: dropped, its package and finished record stay")
            << "finishedStillDownloading" << QStringList{"kept"} << QStringList{"kept"};
        QTest::newRow("an unreadable record file: nothing is deleted")
            << "unreadable" << QStringList{"kept", "orphan"} << QStringList{"kept", "orphan"};
        QTest::newRow("a folder the downloader did not make stays")
            << "foreign" << QStringList{"kept", "mine"} << QStringList{"kept", "mine"};
    }

    void startUpCleanUp()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, expectedFolders);
        QFETCH(QStringList, afterSecondStart);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString root = folder.path();
        ServiceTest::useActionFolder(root);
        const QString downloading = root + "/downloadinginfo.xml";
        const QString downloaded = root + "/downloadedinfo.xml";

        // A finished package that is present and recorded stays in every case.
        QVERIFY(createPackageFolder(root + "/kept"));
        QVERIFY(NelvoTest::writeFile(root + "/kept/kept.zip", "zip"));
        const ActItemData kept = record(1, root + "/kept/kept.zip");
        QVERIFY(CActUpdateMangr::AddActInfo(downloaded, kept));
        QVERIFY(NelvoTest::writeFile(downloading, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ACTLIST/>\r\n"));

        if (fixture == "unnamed") {
            QVERIFY(createPackageFolder(root + "/stale"));
            QVERIFY(NelvoTest::writeFile(root + "/stale/stale.zip", "x"));
        } else if (fixture == "downloading") {
            QVERIFY(createPackageFolder(root + "/running"));
            QVERIFY(NelvoTest::writeFile(root + "/running/running.zip", "partial"));
            QVERIFY(CActUpdateMangr::AddActInfo(downloading, record(2, root + "/running/running.zip")));
        } else if (fixture == "packageGone") {
            QVERIFY(createPackageFolder(root + "/gone"));
            QVERIFY(CActUpdateMangr::AddActInfo(downloaded, record(3, root + "/gone/gone.zip")));
        } else if (fixture == "finishedStillDownloading") {
            // Its finish could not remove it.
            QVERIFY(CActUpdateMangr::AddActInfo(downloading, kept));
        } else if (fixture == "unreadable") {
            QVERIFY(createPackageFolder(root + "/orphan"));
            QVERIFY(NelvoTest::writeFile(downloaded, "this is not xml"));
        } else if (fixture == "foreign") {
            QVERIFY(QDir().mkpath(root + "/mine"));
            QVERIFY(NelvoTest::writeFile(root + "/mine/notes.txt", "the user's own"));
        }

        auto folders = [&root] {
            QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            return names;
        };
        { CActUpdateMangr hub; }
        QCOMPARE(folders(), expectedFolders);
        if (fixture == "packageGone" || fixture == "finishedStillDownloading") {
            QMap<int, ActItemData> finished;
            QVERIFY(CActUpdateMangr::GetDownloadedActList(finished));
            QCOMPARE(finished.keys(), QList<int>{1});
        }
        if (fixture == "finishedStillDownloading") {
            std::vector<ActItemData> unfinished;
            QVERIFY(CActUpdateMangr::GetDownloadingActList(unfinished));
            QCOMPARE(int(unfinished.size()), 0);
            QCOMPARE(NelvoTest::readFile(root + "/kept/kept.zip"), QByteArray("zip"));
        }
        if (fixture == "unreadable")
            QCOMPARE(NelvoTest::readFile(downloaded), QByteArray("this is not xml"));
        { CActUpdateMangr hub; }
        QCOMPARE(folders(), afterSecondStart);
    }
};

NELVO_TEST_MAIN(TestClientHub)
#include "tst_clienthub.moc"
