// The client hub: construction, user id, request ids, results on the GUI thread, deletion
// with replies in flight, and the start-up clean-up of the action folder.
#include "ActUpdateMangr.h"
#include "GlobalConfig.h"
#include "NelvoTest.h"
#include "PackageFolder.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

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
        QVERIFY2(timer.elapsed() < 5000, "deleting the hub waited for the held reply");
        m_service.releaseHeld();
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
