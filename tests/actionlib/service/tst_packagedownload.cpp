// Action package downloads against the loopback web service: the road from DownloadAct to
// the moved record, pause and resume with Range, the answers of a misbehaving server (a
// download that ends without a package leaves nothing), the bound on a package's size, the
// refusals of DownloadAct and package URLs that would misplace the package.
#include "ActUpdateMangr.h"
#include "ActionPackagePath.h"
#include "DiskFull.h"
#include "FileSystemFixtures.h"
#include "GlobalConfig.h"
#include "HttpDownload.h"
#include "NelvoTest.h"
#include "PeakAllocation.h"
#include "ServiceTestSupport.h"
#include "ZipFixture.h"
#include "ZipFunctions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(LoopbackWebService::Misbehaviour)
Q_DECLARE_METATYPE(ZipFixture::Entry)

namespace {

const int kWait = 30000; // generous for the ThreadSanitizer run

// The downloader with a look at whether an action's transfer is still running.
class ObservedDownload : public HttpDownload
{
public:
    using HttpDownload::HttpDownload;
    bool isRunning(int actionId)
    {
        std::lock_guard<std::mutex> lock(m_mutexReplies);
        return m_mapReplies.contains(actionId);
    }
};

// What a downloader reports from its worker thread, received on the test's thread.
class WorkerReports : public QObject
{
public:
    explicit WorkerReports(HttpDownload& worker)
    {
        connect(&worker, &HttpDownload::SigFinishedDownload, this,
                [this](int, ActItemData item) { finished << item; }, Qt::QueuedConnection);
        connect(&worker, &HttpDownload::SigHasPausedDownload, this, [this](int) { ++paused; }, Qt::QueuedConnection);
        connect(&worker, &HttpDownload::SigRefusedDownload, this,
                [this](int, ActItemData item) { refused << item; }, Qt::QueuedConnection);
    }
    QList<ActItemData> finished;
    QList<ActItemData> refused;
    int paused = 0;
};

// Whether the downloader's thread has been held up once; a plain atomic, as the hold runs on
// that thread.
std::atomic<bool> g_writerStalled{false};

void stallWriterOnce()
{
    if (!g_writerStalled.exchange(true))
        QThread::msleep(1500);
}

// A package of two entries. The default size lets a trickled download be paused halfway;
// a larger one reaches the client in several reads.
QByteArray packageBytes(const QByteArray& stem, int framesSize = 3000)
{
    QByteArray frames(framesSize, Qt::Uninitialized);
    for (int i = 0; i < frames.size(); ++i)
        frames[i] = char('a' + i % 26);
    return ZipFixture::build({{stem + ".hts", frames, {}, {}}, {stem + ".mp3", QByteArray(1200, 'm'), {}, {}}});
}

} // namespace

class TestPackageDownload : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;
    QTemporaryDir* m_folder = nullptr;
    QString m_actions;

    ActItemData action(int actionId, const QString& path) const
    {
        ActItemData item;
        item.actionId = actionId;
        item.actionName = QStringLiteral("action %1").arg(actionId);
        item.actionPath = path.startsWith(QLatin1String("/")) ? m_service.baseUrl() + path : path;
        return item;
    }

    QString packageFile(const ActItemData& item) const
    {
        return actionPackagePath(m_actions, item.actionPath, item.actionId).file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        // Qt's network globals are made by the first network manager. Made here, before the
        // hub's and the downloader's threads make theirs at the same moment: Qt is not built
        // with ThreadSanitizer, which would take their lazy set-up for a race.
        QNetworkAccessManager warmUp;
        warmUp.supportedSchemes();
    }

    void init()
    {
        m_folder = new QTemporaryDir;
        QVERIFY(m_folder->isValid());
        m_actions = m_folder->filePath("actions");
        QVERIFY(QDir().mkpath(m_actions));
        ServiceTest::useActionFolder(m_actions);
        m_service.clearRequests();
        m_service.clearScripts();
    }

    void cleanup()
    {
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString());
        CIniConfig::getInstance()->storeValue(UNPACK_LIMIT_SETTING, QString());
        m_service.releaseHeld();
        g_actupdatemgr = nullptr;
        delete m_folder;
        m_folder = nullptr;
    }

    void happyPath()
    {
        const QByteArray package = packageBytes("a1b2");
        m_service.serveFile("/packages/a1b2.zip", package);
        m_service.serveFile("/packages/c3.zip", packageBytes("c3"));
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;

        QStringList events;
        QList<ActItemData> started;
        connect(&hub, &CActUpdateMangr::SigStartDownload, this,
                [&](int id, ActItemData item, qlonglong received, qlonglong total) {
                    events << QStringLiteral("start %1 %2 %3").arg(id).arg(received > 0 ? "data" : "0").arg(total);
                    started << item;
                });
        qlonglong lastStored = 0;
        connect(&hub, &CActUpdateMangr::SigDownloadProgress, this,
                [&](int id, int actionId, qlonglong stored, qlonglong size) {
                    if (!events.last().startsWith("progress"))
                        events << QStringLiteral("progress %1 %2").arg(id).arg(actionId);
                    QVERIFY(stored > lastStored);
                    lastStored = stored;
                    events.last() = QStringLiteral("progress %1 %2 up to %3/%4").arg(id).arg(actionId).arg(stored).arg(size);
                });
        bool movedBeforeFinish = false;
        connect(&hub, &CActUpdateMangr::sigOnDownloadFinish, this, [&](int actionId) {
            events << QStringLiteral("finish %1").arg(actionId);
            std::vector<ActItemData> downloading;
            QMap<int, ActItemData> downloaded;
            CActUpdateMangr::GetDownloadingActList(downloading);
            CActUpdateMangr::GetDownloadedActList(downloaded);
            movedBeforeFinish = downloaded.contains(actionId) && !containItem(downloaded.value(actionId), downloading);
        });

        const ActItemData first = action(11, "/packages/a1b2.zip");
        QCOMPARE(hub.DownloadAct(first), 0);
        QTRY_VERIFY_WITH_TIMEOUT(events.contains("finish 11"), kWait);
        const int size = package.size();
        QCOMPARE(events, (QStringList{"start -1 0 -1", QStringLiteral("start 0 data %1").arg(size),
                                      QStringLiteral("progress 0 11 up to %1/%1").arg(size), "finish 11"}));
        QVERIFY(movedBeforeFinish);
        QCOMPARE(started[0].guid, first.guid);
        QVERIFY(started[0].localPath.isEmpty());
        QCOMPARE(started[1].localPath, QDir::toNativeSeparators(m_actions + "/a1b2/a1b2.zip"));
        QCOMPARE(started[1].actionSize, qlonglong(size));

        // The package and its entries, side by side in the package's own folder.
        QCOMPARE(NelvoTest::readFile(m_actions + "/a1b2/a1b2.zip"), package);
        QCOMPARE(NelvoTest::readFile(m_actions + "/a1b2/a1b2.mp3"), QByteArray(1200, 'm'));
        QCOMPARE(NelvoTest::readFile(m_actions + "/a1b2/a1b2.hts").size(), 3000);

        QMap<int, ActItemData> downloaded;
        QVERIFY(CActUpdateMangr::GetDownloadedActList(downloaded));
        QCOMPARE(downloaded.value(11).guid, first.guid);
        QCOMPARE(downloaded.value(11).hasDownloaded, qlonglong(size));
        QCOMPARE(downloaded.value(11).actionSize, qlonglong(size));
        QCOMPARE(downloaded.value(11).localPath, started[1].localPath);
        std::vector<ActItemData> downloading;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(downloading));
        QVERIFY(downloading.empty());

        QVERIFY(m_service.waitForRequests("/vex/action/addDownload", 1, kWait));
        const LoopbackWebService::Request count = m_service.requestsTo("/vex/action/addDownload").first();
        QVERIFY(count.keyValid);
        QCOMPARE(count.json.value("actionId").toString(), QString("11"));

        // The next download gets the next id.
        events.clear();
        lastStored = 0;
        QCOMPARE(hub.DownloadAct(action(12, "/packages/c3.zip")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(events.contains("finish 12"), kWait);
        QCOMPARE(events.at(1).section(' ', 0, 1), QString("start 1"));
    }

    void suffixDecidesUnpacking_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("ZIP in capitals is unpacked") << "/p/Dance.ZIP" << QStringList{"Dance.ZIP", "Dance.hts", "Dance.mp3"};
        QTest::newRow("another suffix is stored as it is") << "/p/dance.bin" << QStringList{"dance.bin"};
    }

    void suffixDecidesUnpacking()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, files);
        m_service.serveFile(path, packageBytes(files.size() > 1 ? "Dance" : "dance"));
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        QSignalSpy finished(&hub, &CActUpdateMangr::sigOnDownloadFinish);
        QVERIFY(hub.DownloadAct(action(21, path)) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        const QString folder = m_actions + "/" + files.first().section('.', 0, 0);
        QStringList present = QDir(folder).entryList(QDir::Files);
        present.sort();
        QCOMPARE(present, files);
        // Counted whatever the suffix.
        QVERIFY(m_service.waitForRequests("/vex/action/addDownload", 1, kWait));
    }

    void pauseHalfwayThenResume()
    {
        const QByteArray package = packageBytes("slow");
        // Half comes, the rest waits until the test lets it go: the pause finds the download
        // under way however long it takes to reach it.
        m_service.serveFile("/p/slow.zip", package, LoopbackWebService::StallMidStream);
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        QSignalSpy paused(&hub, &CActUpdateMangr::SigHasPausedDownload);
        QSignalSpy finished(&hub, &CActUpdateMangr::sigOnDownloadFinish);
        qlonglong stored = 0;
        connect(&hub, &CActUpdateMangr::SigDownloadProgress, this,
                [&](int, int, qlonglong bytes, qlonglong) { stored = bytes; });

        const ActItemData item = action(31, "/p/slow.zip");
        QCOMPARE(hub.DownloadAct(item), 0);
        QTRY_VERIFY_WITH_TIMEOUT(stored >= 1000, kWait);
        hub.PauseDownload(31);
        QTRY_COMPARE_WITH_TIMEOUT(paused.count(), 1, kWait);
        QCOMPARE(paused.first().first().toInt(), 31);

        // The partial file is a true prefix, and stays with the downloading record.
        const QString file = packageFile(item);
        const QByteArray partial = NelvoTest::readFile(file);
        QVERIFY(partial.size() >= 1000 && partial.size() < package.size());
        QVERIFY(package.startsWith(partial));
        std::vector<ActItemData> downloading;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(downloading));
        QCOMPARE(int(downloading.size()), 1);
        QCOMPARE(finished.count(), 0);
        hub.PauseDownload(31); // no longer running: nothing
        QCOMPARE(m_service.requestCount("/vex/action/addDownload"), 0);

        m_service.setFileMode("/p/slow.zip", LoopbackWebService::Normal);
        m_service.releaseHeld(); // the paused request's connection
        m_service.clearRequests();
        QCOMPARE(hub.ResumeDownload(downloading.front()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        QCOMPARE(paused.count(), 1);
        const auto gets = m_service.requestsTo("/p/slow.zip");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().header("range"), "bytes=" + QByteArray::number(partial.size()) + "-");
        QCOMPARE(NelvoTest::readFile(file), package);
        QCOMPARE(stored, qlonglong(package.size()));
    }

    // A resume starts where the file on disk ends, whatever the record says: after a crash
    // the stored count can lag behind the file, and the file can even be whole already.
    void resumeStartsFromTheFileOnDisk_data()
    {
        QTest::addColumn<int>("onDisk");      // bytes in the partial file; -1: the whole package
        QTest::addColumn<int>("storedCount"); // the record's hasDownloaded
        QTest::newRow("a stored count behind the file") << 1500 << 700;
        QTest::newRow("a whole file left unfinished") << -1 << 0;
    }

    void resumeStartsFromTheFileOnDisk()
    {
        QFETCH(int, onDisk);
        QFETCH(int, storedCount);
        const QByteArray package = packageBytes("crash");
        m_service.serveFile("/p/crash.zip", package);
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        QSignalSpy finished(&hub, &CActUpdateMangr::sigOnDownloadFinish);
        ActItemData item = action(41, "/p/crash.zip");
        const QString file = packageFile(item);
        const int size = onDisk < 0 ? package.size() : onDisk;
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(NelvoTest::writeFile(file, package.left(size)));
        item.hasDownloaded = storedCount;
        item.actionSize = package.size();
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(item));

        QCOMPARE(hub.ResumeDownload(item), 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        QCOMPARE(m_service.requestsTo("/p/crash.zip").first().header("range"),
                 "bytes=" + QByteArray::number(size) + "-");
        QCOMPARE(NelvoTest::readFile(file), package);
        QVERIFY(QFileInfo::exists(QFileInfo(file).path() + "/crash.hts"));
    }

    void misbehavingService_data()
    {
        QTest::addColumn<LoopbackWebService::Misbehaviour>("mode");
        QTest::addColumn<int>("partial"); // bytes already in the file: a resume when above 0
        QTest::addColumn<bool>("finishes");

        QTest::newRow("Range ignored: the file starts anew") << LoopbackWebService::IgnoreRange << 1000 << true;
        QTest::newRow("a resume answered 206 from the offset") << LoopbackWebService::Normal << 1000 << true;
        QTest::newRow("wrong Content-Range") << LoopbackWebService::WrongContentRange << 1000 << false;
        QTest::newRow("a resume short of the total it named") << LoopbackWebService::RangeShortOfTotal << 1000 << false;
        QTest::newRow("reset mid-stream") << LoopbackWebService::ResetMidStream << 0 << false;
        QTest::newRow("reset mid-stream of a package without a length")
            << LoopbackWebService::ChunkedResetMidStream << 0 << false;
        QTest::newRow("reset mid-stream of a resume") << LoopbackWebService::ResetMidStream << 1000 << false;
        QTest::newRow("HTML 404") << LoopbackWebService::Html404 << 0 << false;
        QTest::newRow("HTML 404 to a resume") << LoopbackWebService::Html404 << 1000 << false;
        QTest::newRow("chunked without length") << LoopbackWebService::ChunkedWithoutLength << 0 << true;
        QTest::newRow("redirect to another host") << LoopbackWebService::RedirectToOtherHost << 0 << false;
        QTest::newRow("a service that never answers") << LoopbackWebService::Silent << 0 << false;
        QTest::newRow("stalled mid-stream") << LoopbackWebService::StallMidStream << 0 << false;
    }

    // Never a corrupted package, never finished unless whole; a download that does not
    // finish is reported refused and leaves neither its file nor its folder.
    void misbehavingService()
    {
        QFETCH(LoopbackWebService::Misbehaviour, mode);
        QFETCH(int, partial);
        QFETCH(bool, finishes);
        // A transfer that receives nothing for this long is given up (read by the
        // downloaders made below): short where the service falls silent; elsewhere the
        // program's own, as a busy machine can keep a good answer's bytes back a while.
        const bool silent = mode == LoopbackWebService::Silent || mode == LoopbackWebService::StallMidStream;
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", silent ? QStringLiteral("1500") : QString());
        const QByteArray package = packageBytes("odd", 1 << 20);
        m_service.serveFile("/p/odd.zip", package, mode);
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        ActItemData item = action(51, "/p/odd.zip");
        const QString file = packageFile(item);
        if (partial > 0) {
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(NelvoTest::writeFile(file, package.left(partial)));
        }

        QCOMPARE(partial > 0 ? worker.ResumeDownload(item) : worker.DownloadAction(item), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!worker.isRunning(51), kWait);
        QCoreApplication::processEvents(); // the finish signal is queued to this thread
        QCOMPARE(reports.finished.size(), finishes ? 1 : 0);
        QCOMPARE(reports.refused.size(), finishes ? 0 : 1);
        if (finishes) {
            QCOMPARE(NelvoTest::readFile(file), package);
            QVERIFY(m_service.waitForRequests("/vex/action/addDownload", 1, kWait));
        } else {
            QCOMPARE(reports.refused.first().guid, item.guid);
            QVERIFY2(!QFileInfo::exists(QFileInfo(file).path()),
                     qPrintable(NelvoTest::filesUnder(QFileInfo(file).path()).join(',')));
            QCOMPARE(m_service.requestCount("/vex/action/addDownload"), 0);
        }
    }

    void aResetDownloadStartsAgainToAWholePackage()
    {
        const QByteArray package = packageBytes("reset", 1 << 20);
        m_service.serveFile("/p/reset.zip", package, LoopbackWebService::ResetMidStream);
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        const ActItemData item = action(52, "/p/reset.zip");
        qlonglong reached = 0;
        connect(&worker, &HttpDownload::SigDownloadProgress, this,
                [&](int, int, qlonglong stored, qlonglong) { reached = stored; }, Qt::QueuedConnection);
        QCOMPARE(worker.DownloadAction(item), 0);
        QTRY_COMPARE_WITH_TIMEOUT(reports.refused.size(), 1, kWait);
        QVERIFY(reached > 0 && reached < package.size());
        QVERIFY(!QFileInfo::exists(packageFile(item)));

        m_service.setFileMode("/p/reset.zip", LoopbackWebService::Normal);
        QCOMPARE(worker.DownloadAction(item), 1);
        QTRY_COMPARE_WITH_TIMEOUT(reports.finished.size(), 1, kWait);
        QCOMPARE(NelvoTest::readFile(packageFile(item)), package);
        QCOMPARE(reports.finished.first().hasDownloaded, qlonglong(package.size()));
    }

    void aZipThatDoesNotOpenIsAFailedDownload()
    {
        m_service.serveFile("/p/broken.zip", QByteArray(5000, 'x'));
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        const ActItemData item = action(53, "/p/broken.zip");
        QCOMPARE(worker.DownloadAction(item), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!worker.isRunning(53), kWait);
        QCoreApplication::processEvents();
        QCOMPARE(reports.finished.size(), 0);
        QVERIFY(!QFileInfo::exists(packageFile(item)));
        QCOMPARE(m_service.requestCount("/vex/action/addDownload"), 0);
    }

    void aFullDiskEndsTheDownload()
    {
        QByteArray package(512 * 1024, Qt::Uninitialized);
        for (int i = 0; i < package.size(); ++i)
            package[i] = char(i * 31 + (i >> 9));
        m_service.serveFile("/p/full.bin", package);
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        const ActItemData item = action(54, "/p/full.bin");
        {
            DiskFull::FileSizeLimit disk(64 * 1024);
            QVERIFY(disk.isActive());
            QCOMPARE(worker.DownloadAction(item), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!worker.isRunning(54), kWait);
        }
        QTRY_COMPARE_WITH_TIMEOUT(reports.refused.size(), 1, kWait);
        QCOMPARE(reports.finished.size(), 0);
        QVERIFY(!QFileInfo::exists(QFileInfo(packageFile(item)).path()));

        // With room again the download starts afresh.
        QCOMPARE(worker.DownloadAction(item), 1);
        QTRY_COMPARE_WITH_TIMEOUT(reports.finished.size(), 1, kWait);
        QCOMPARE(NelvoTest::readFile(packageFile(item)), package);
    }

    void aPackageThatDoesNotUnpackRecordsNothingAndLeavesNothing_data()
    {
        QTest::addColumn<QList<ZipFixture::Entry>>("entries");
        QTest::addColumn<int>("diskBytes"); // what a file may grow to before the disk is full; 0 plenty
        QTest::addColumn<int>("diskKiB");   // a small file system as the action folder; 0 none
        const ZipFixture::Entry frames{"f.hts", "frames", {}, {}};
        const QByteArray music(1024 * 1024, 'm');
        QTest::newRow("an entry declaring 4,000,000,000 bytes")
            << QList<ZipFixture::Entry>{frames, {"f.mp3", music, {}, {}, true, 4000000000LL}} << 0 << 0;
        QTest::newRow("an entry holding more than it declares")
            << QList<ZipFixture::Entry>{frames, {"f.mp3", music, {}, {}, true, 1000}} << 0 << 0;
        // The package fits; its music does not.
        QTest::newRow("the disk fills while unpacking")
            << QList<ZipFixture::Entry>{frames, {"f.mp3", music, {}, {}, true, -1}} << 64 * 1024 << 0;
        // The records and the package take a page each; the robot file's last 10,000 bytes,
        // written when its file closes, find one page of room.
        QTest::newRow("the disk fills as an entry's last bytes are flushed")
            << QList<ZipFixture::Entry>{{"f.hts", QByteArray(256 * 1024 + 10000, 'h'), {}, {}, true, -1}} << 0
            << 2 * 4 + 256 + 4;
    }

    void aPackageThatDoesNotUnpackRecordsNothingAndLeavesNothing()
    {
        QFETCH(QList<ZipFixture::Entry>, entries);
        QFETCH(int, diskBytes);
        QFETCH(int, diskKiB);
        const QByteArray package = ZipFixture::build(entries);
        QVERIFY(package.size() < 16 * 1024);
        m_service.serveFile("/p/f.zip", package);
        std::unique_ptr<NelvoTest::SmallFileSystem> small;
        if (diskKiB > 0) {
            small.reset(new NelvoTest::SmallFileSystem(m_actions, diskKiB));
            QVERIFY2(small->isMounted(), qPrintable(small->error()));
        }
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        QSignalSpy finished(&hub, &CActUpdateMangr::sigOnDownloadFinish);
        QSignalSpy refused(&hub, &CActUpdateMangr::sigOnDownloadRefused);
        ServiceTest::LogCapture log;
        const ActItemData item = action(56, "/p/f.zip");
        {
            std::unique_ptr<DiskFull::FileSizeLimit> disk;
            if (diskBytes > 0) {
                disk.reset(new DiskFull::FileSizeLimit(rlim_t(diskBytes)));
                QVERIFY(disk->isActive());
            }
            QCOMPARE(hub.DownloadAct(item), 0);
            QTRY_VERIFY_WITH_TIMEOUT(refused.count() + finished.count() > 0, kWait);
        }
        QCOMPARE(finished.count(), 0);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toInt(), 56);
        QVERIFY(log.contains("action 56: the package could not be unpacked; removed"));
        QMap<int, ActItemData> downloaded;
        CActUpdateMangr::GetDownloadedActList(downloaded);
        QVERIFY(!downloaded.contains(56));
        // Nothing is left to resume: no record of it, no package, no folder.
        std::vector<ActItemData> downloading;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(downloading));
        QVERIFY(downloading.empty());
        QVERIFY2(!QFileInfo::exists(m_actions + "/f"), qPrintable(NelvoTest::filesUnder(m_actions + "/f").join(',')));
        QCOMPARE(m_service.requestCount("/vex/action/addDownload"), 0);
    }

    void aDownloadHoldsLittleOfThePackageInMemory()
    {
        QVERIFY2(PeakAllocation::isAvailable(), "this build cannot count its allocations");
        // Served from a file as it is sent, so that the service itself holds none of it.
        const qint64 size = 96LL << 20;
        const QString source = m_folder->filePath("large.bin");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'L');
            for (qint64 written = 0; written < size; written += block.size())
                QCOMPARE(file.write(block), qint64(block.size()));
        }
        m_service.mount("GET", "/p/large.bin", [source](const LoopbackWebService::Request&) {
            LoopbackWebService::Reply reply;
            reply.contentType = "application/octet-stream";
            reply.bodyFile = source;
            return reply;
        });
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        const ActItemData item = action(57, "/p/large.bin");
        // The writer stops for a while at the first piece it stored, as it would on a slow
        // disk: meanwhile the reply may hold no more than its read buffer, whatever the
        // network could bring. Once it goes on, each piece is written as it arrives.
        g_writerStalled = false;
        connect(&worker, &HttpDownload::SigDownloadProgress, &worker, [] { stallWriterOnce(); }, Qt::DirectConnection);
        PeakAllocation peak;
        QCOMPARE(worker.DownloadAction(item), 0);
        // A reply that holds its read buffer full and is never read stalls for good.
        qint64 stored = -1;
        QElapsedTimer still;
        while (reports.finished.isEmpty()) {
            const qint64 now = QFileInfo(packageFile(item)).size();
            if (now != stored) {
                stored = now;
                still.start();
            }
            QVERIFY2(still.elapsed() < kWait, qPrintable(QStringLiteral("the download stalled at %1 bytes").arg(stored)));
            QTest::qWait(50);
        }
        QCOMPARE(reports.finished.size(), 1);
        const long long grown = peak.stop();
        QCOMPARE(QFileInfo(packageFile(item)).size(), size);
        qInfo("peak heap above the start while %lld MiB arrived: %lld KiB", size >> 20, grown >> 10);
        QVERIFY2(grown < 24LL << 20, qPrintable(QString::number(grown >> 10) + " KiB"));
    }

    void aPackageNeverGrowsPastWhatCouldBeKept_data()
    {
        QTest::addColumn<QString>("served"); // "endless": chunked zeros without end; else a size announced
        QTest::addColumn<qint64>("announced");
        QTest::newRow("a package without end, without a length") << "endless" << qint64(-1);
        QTest::newRow("a package announcing 4 GiB") << "sparse" << (qint64(4) << 30);
    }

    // A package past the unpack limit can never be kept: one of unknown length stops a
    // little past the limit, one that announces more is refused before a byte is written,
    // and neither leaves anything behind. The reply is read as it arrives, so the heap
    // stays small whatever the network brings.
    void aPackageNeverGrowsPastWhatCouldBeKept()
    {
        QFETCH(QString, served);
        QFETCH(qint64, announced);
        QVERIFY2(PeakAllocation::isAvailable(), "this build cannot count its allocations");
        const qint64 limitMiB = 8;
        CIniConfig::getInstance()->storeValue(UNPACK_LIMIT_SETTING, QString::number(limitMiB));
        LoopbackWebService::Reply body;
        body.contentType = "application/zip";
        if (served == "endless") {
            body.chunked = true;
            body.bodyFile = QStringLiteral("/dev/zero");
        } else {
            // Sparse: the file system holds next to nothing of it.
            body.bodyFile = m_folder->filePath("announced.bin");
            QFile file(body.bodyFile);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(announced));
        }
        m_service.scriptReply("/p/huge.zip", body);
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        // The largest the package file grew to, seen on the downloader's thread as it grew.
        std::atomic<qlonglong> reached{0};
        connect(&worker, &HttpDownload::SigDownloadProgress, &worker,
                [&reached](int, int, qlonglong stored, qlonglong) { reached = std::max(reached.load(), stored); },
                Qt::DirectConnection);
        const ActItemData item = action(62, "/p/huge.zip");
        const qint64 farTooMuch = 64LL << 20;
        PeakAllocation peak;
        QCOMPARE(worker.DownloadAction(item), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!worker.isRunning(62) || reached > farTooMuch, kWait);
        const long long grown = peak.stop();
        qInfo("%s: %lld bytes written, peak heap above the start %lld KiB", QTest::currentDataTag(),
              reached.load(), grown >> 10);
        QVERIFY2(reached <= (limitMiB + 2) << 20, qPrintable(QString::number(reached)));
        if (served == "endless")
            QVERIFY2(reached >= limitMiB << 20, qPrintable(QString::number(reached))); // a keepable size is taken
        else
            QCOMPARE(reached.load(), 0LL);
        QVERIFY2(grown < 24LL << 20, qPrintable(QString::number(grown >> 10) + " KiB"));
        QTRY_COMPARE_WITH_TIMEOUT(reports.refused.size(), 1, kWait);
        QCOMPARE(reports.finished.size(), 0);
        QVERIFY2(!QFileInfo::exists(QFileInfo(packageFile(item)).path()),
                 qPrintable(NelvoTest::filesUnder(QFileInfo(packageFile(item)).path()).join(',')));
    }

    void oneActionIsNeverFetchedTwiceAtOnce()
    {
        // Stalled halfway until released: the pause finds it running on any machine.
        m_service.serveFile("/p/twice.zip", packageBytes("twice"), LoopbackWebService::StallMidStream);
        ObservedDownload worker(m_actions);
        WorkerReports reports(worker);
        const ActItemData item = action(55, "/p/twice.zip");
        QCOMPARE(worker.DownloadAction(item), 0);
        QCOMPARE(worker.DownloadAction(item), -1);
        QCOMPARE(worker.ResumeDownload(item), -1); // two replies would append to one file
        emit worker.SigToPauseDownload(55);
        QTRY_COMPARE_WITH_TIMEOUT(reports.paused, 1, kWait);
        QVERIFY(!worker.isRunning(55));
        m_service.releaseHeld();
    }

    void aSecondDownloadActBeforeTheFirstDataChangesNothing()
    {
        LoopbackWebService::Reply held;
        held.contentType = "application/zip";
        held.body = packageBytes("h1");
        held.hold = true;
        m_service.scriptReply("/p/h1.zip", held);
        m_service.scriptReply("/p/h2.zip", held);
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        QSignalSpy started(&hub, &CActUpdateMangr::SigStartDownload);
        QSignalSpy finished(&hub, &CActUpdateMangr::sigOnDownloadFinish);
        const ActItemData first = action(58, "/p/h1.zip");
        QCOMPARE(hub.DownloadAct(first), 0);
        QCOMPARE(hub.DownloadAct(action(59, "/p/h2.zip")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 2, kWait); // both asked, no data yet
        const QByteArray records = NelvoTest::readFile(g_sDownloadingActInfoXMLPath);
        QCOMPARE(started.count(), 2);

        QCOMPARE(hub.DownloadAct(first), -1);
        QCOMPARE(started.count(), 2);
        QCOMPARE(NelvoTest::readFile(g_sDownloadingActInfoXMLPath), records);

        // The first download goes on as if nothing had been asked.
        m_service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWait);
        QVERIFY(QFileInfo::exists(m_actions + "/h1/h1.hts"));
    }

    void downloadActRefusals_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("recordsAfter"); // downloading records that name the action
        QTest::addColumn<QString>("failure");  // why it could not start, for the user

        QTest::newRow("the package file exists") << "fileExists" << false << 0 << "";
        QTest::newRow("a downloading record under another GUID") << "downloadingOther" << false << 1 << "";
        QTest::newRow("a downloaded record under another GUID") << "downloadedOther" << false << 0 << "";
        QTest::newRow("its own stale downloading record, file missing") << "downloadingOwn" << true << 1 << "";
        QTest::newRow("its own stale downloaded record, file missing") << "downloadedOwn" << true << 1 << "";
        QTest::newRow("nothing known about it") << "fresh" << true << 1 << "";
        QTest::newRow("no room for its downloading record") << "noRoomForTheRecord" << false << 0
                                                            << "No space left on device";
    }

    void downloadActRefusals()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, accepted);
        QFETCH(int, recordsAfter);
        QFETCH(QString, failure);
        m_service.serveFile("/p/r61.zip", packageBytes("r61"));
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        QSignalSpy started(&hub, &CActUpdateMangr::SigStartDownload);
        const ActItemData item = action(61, "/p/r61.zip");
        ActItemData other = item;
        other.guid = ActItemData().guid;
        std::unique_ptr<NelvoTest::SmallFileSystem> small;
        ServiceTest::LogCapture log;
        if (fixture == "fileExists") {
            QVERIFY(QDir().mkpath(m_actions + "/r61"));
            QVERIFY(NelvoTest::writeFile(m_actions + "/r61/r61.zip", "mine"));
        } else if (fixture == "downloadingOther") {
            QVERIFY(CActUpdateMangr::AddDownloadingActInfo(other));
        } else if (fixture == "downloadedOther") {
            QVERIFY(CActUpdateMangr::AddDownloadedActInfo(other));
        } else if (fixture == "downloadingOwn") {
            QVERIFY(CActUpdateMangr::AddDownloadingActInfo(item));
        } else if (fixture == "downloadedOwn") {
            QVERIFY(CActUpdateMangr::AddDownloadedActInfo(item));
        } else if (fixture == "noRoomForTheRecord") {
            small.reset(new NelvoTest::SmallFileSystem(m_actions, 64));
            QVERIFY2(small->isMounted(), qPrintable(small->error()));
            QVERIFY(small->fill());
        }

        const int id = hub.DownloadAct(item);
        QCOMPARE(id >= 0, accepted);
        QCOMPARE(started.count(), accepted ? 1 : 0);
        QCOMPARE(hub.LastDownloadActFailure(), failure);
        std::vector<ActItemData> downloading;
        CActUpdateMangr::GetDownloadingActList(downloading);
        QCOMPARE(int(downloading.size()), recordsAfter);
        if (accepted) {
            QCOMPARE(downloading.front().guid, item.guid);
            QMap<int, ActItemData> downloaded;
            CActUpdateMangr::GetDownloadedActList(downloaded);
            QVERIFY(!downloaded.contains(61));
        }
        if (fixture == "fileExists")
            QCOMPARE(NelvoTest::readFile(m_actions + "/r61/r61.zip"), QByteArray("mine"));
        else if (!accepted)
            QVERIFY(!QFileInfo::exists(m_actions + "/r61")); // not even its folder
        if (fixture == "noRoomForTheRecord") {
            QVERIFY2(log.contains("action 61: its downloading record could not be written"),
                     qPrintable(log.lines().join('\n')));
            QVERIFY2(log.contains("(No space left on device); not started"), qPrintable(log.lines().join('\n')));
            // A download that never started leaves nothing that blocks the next one.
            QVERIFY(small->unfill());
            QCOMPARE(hub.DownloadAct(item), 0);
            QCOMPARE(started.count(), 1);
            QCOMPARE(hub.LastDownloadActFailure(), QString());
        }
    }

    void hostilePackageUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("expectedFile"); // relative to the action folder

        QTest::newRow("a bare .zip") << "/.zip" << true << "71/.zip";
        QTest::newRow("a last element ..") << "/p/.." << true << "71/71";
        QTest::newRow("an empty last element") << "/p/" << true << "71/71";
        QTest::newRow("a backslash in the name") << "/p/..\\..\\x.zip" << true << "71/71.zip";
        QTest::newRow("a query is no part of the name") << "/p/q.zip?x=/../../y" << true << "q/q.zip";
        QTest::newRow("file:") << "file:///etc/passwd" << false << "";
        QTest::newRow("ftp:") << "ftp://127.0.0.1/p/a.zip" << false << "";
        QTest::newRow("no scheme") << "p/a.zip" << false << "";
    }

    void hostilePackageUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(QString, expectedFile);
        m_service.serveFile("/.zip", packageBytes("dot"));
        CActUpdateMangr hub;
        g_actupdatemgr = &hub;
        const ActItemData item = action(71, url);
        const ActionPackagePath location = actionPackagePath(m_actions, item.actionPath, 71);
        QCOMPARE(location.valid, accepted);
        if (accepted) {
            QCOMPARE(location.file, QDir::toNativeSeparators(m_actions + "/" + expectedFile));
            QVERIFY(location.folder != QDir::toNativeSeparators(m_actions));
        }

        QSignalSpy finished(&hub, &CActUpdateMangr::sigOnDownloadFinish);
        const int id = hub.DownloadAct(item);
        QCOMPARE(id >= 0, accepted);
        std::vector<ActItemData> downloading;
        CActUpdateMangr::GetDownloadingActList(downloading);
        QCOMPARE(int(downloading.size()), accepted ? 1 : 0);
        if (url == "/.zip") {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
            QCOMPARE(NelvoTest::filesUnder(m_actions + "/71"), (QStringList{".nelvo-package", ".zip", "dot.hts", "dot.mp3"}));
        }
        // Nothing lands in the action folder itself but the two record files.
        const QStringList loose = QDir(m_actions).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(QSet<QString>(loose.begin(), loose.end()).subtract({"downloadinginfo.xml", "downloadedinfo.xml"}).isEmpty(),
                 qPrintable(loose.join(',')));
    }
};

NELVO_TEST_MAIN(TestPackageDownload)
#include "tst_packagedownload.moc"
