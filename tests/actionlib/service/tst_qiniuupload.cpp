// The cloud upload of description videos: object names and public URLs, uploads on their
// own threads to the object store mounted on the loopback web service, their block
// reports (also of a block still going out), the limit of two, refusals, the exact log lines, and keys kept out of the output.
#include "CloudFixtures.h"
#include "CloudStore.h"
#include "CloudStoreOnLoopback.h"
#include "INotify.h"
#include "NelvoTest.h"
#include "QiniuUploadHandle.h"
#include "ServiceTestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <list>
#include <memory>
#include <mutex>

namespace {

// Both keys are handed to the store in initTestCase and written into the settings by
// pointSettingsAtTheStore, so requests signed with them match; keysStayOutOfLogsAndOutput searches
// the log and the captured output for these exact strings.
const char kAccessKey[] = "Up1AccessKeyOfTheLoopbackStore0000000001";
const char kSecretKey[] = "Up1SecretKeyOfTheLoopbackStore0000000002";
// Sizes in the data rows are whole multiples of this, so block sizes read directly: a 10 MiB file
// is 10485760 bytes, sent as blocks of 4194304, 4194304 and 2097152.
const int kMiB = 1024 * 1024;
// The ceiling of a wait for an upload: on a loaded machine under ThreadSanitizer a 10 MiB
// upload has taken some 40 s.
const int kTimeoutMs = 120000;

// Waits until done() holds, up to kTimeoutMs. (QTRY_* would go on for twice as long again
// before failing.)
template <typename Condition>
bool waitFor(Condition done)
{
    // qWaitFor keeps processing events while it polls, so signals coming from upload threads reach
    // the spies and lambdas on the main thread; it returns false once kTimeoutMs passes without
    // done() holding.
    return QTest::qWaitFor(done, kTimeoutMs);
}

// Records every block report, with the thread it came on. A plain mutex rather than a
// QMutex: ThreadSanitizer sees its hand-overs.
class Receiver : public INotify
{
public:
    // Receivers go with the test object, after the uploads have ended, an order Qt's event
    // queue gives and ThreadSanitizer cannot see; taking the lock the upload's thread
    // reported under makes it visible before the members go.
    ~Receiver() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
    }

    // One block report as it arrived, plus whether the handle passed this same receiver back as
    // the first argument.
    struct Step
    {
        bool toItself;
        int count;
        int index;
        int size;
        int offset;
        QThread* thread;
    };

    // Runs on the upload's thread, so every field is written under the lock; the thread is kept in
    // a QPointer so a test can wait for that thread to be destroyed.
    void onQiniuNotify(INotify* receiver, int blockCount, int blockIndex, int blockSize, int offset) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.append({receiver == this, blockCount, blockIndex, blockSize, offset, QThread::currentThread()});
        m_lastThread = QThread::currentThread();
    }
    QVector<Step> steps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_steps;
    }
    // The reports of blocks the store has taken (the others tell of a block going out).
    QVector<Step> storedBlocks() const
    {
        QVector<Step> stored;
        for (const Step& step : steps()) {
            // A report counts as stored only when offset has reached size: offset 4194304 of a
            // 4194304-byte block counts, while offset 1048576 of the same block does not.
            if (step.offset == step.size)
                stored << step;
        }
        return stored;
    }
    QPointer<QThread> lastThread() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastThread;
    }

private:
    mutable std::mutex m_mutex;
    QVector<Step> m_steps;
    QPointer<QThread> m_lastThread;
};

// The value stays in the shared config singleton after the test returns; init re-runs
// pointSettingsAtTheStore before every test.
void setSetting(const char* key, const QString& value)
{
    CIniConfig::getInstance()->storeValue(QLatin1String(key), value);
}

} // namespace

// The test object owns the loopback service, the in-memory store mounted on it and the folder of
// generated videos, all shared by every test function.
class TestQiniuUpload : public QObject
{
    Q_OBJECT

private:
    // Serves the store's upload and download endpoints; baseUrl() is also the host the public URLs
    // are expected to start with.
    LoopbackWebService m_service;
    std::unique_ptr<CloudStore> m_store;
    // Holds the generated videos, which are removed together with the test object.
    QTemporaryDir m_dir;
    // Every receiver lives as long as the tests: an upload a failed wait left running still
    // reports to it.
    std::list<Receiver> m_receivers;

    // A std::list keeps earlier references valid when more receivers are added; emplace_back
    // returns a reference to the new one.
    Receiver& newReceiver() { return m_receivers.emplace_back(); }

    // A video of size bytes, made once per size.
    QString video(qint64 size, const QString& suffix = QStringLiteral("mp4"))
    {
        // The name depends only on size and suffix, so video(3 * kMiB) is always
        // "video-3145728.mp4" and is reused by any later test asking for that size.
        const QString path = m_dir.filePath(QStringLiteral("video-%1.%2").arg(size).arg(suffix));
        // The pattern is seeded with the size, so equal sizes give equal content; an empty path
        // means the write failed, and callers check for that.
        if (!QFileInfo::exists(path) && !CloudFixtures::writePatternFile(path, size, quint32(size)))
            return QString();
        return path;
    }

    void pointSettingsAtTheStore()
    {
        useCloudStoreSettings(m_service, kAccessKey, kSecretKey);
    }

    // Names the object as the hub does and starts the upload; the public URL comes back in url.
    int startUpload(const QString& path, qulonglong actionId, int userId, INotify* receiver, QString* url = nullptr)
    {
        // The name must be created before getBucketName can find it for this path and user; the
        // URL is built without a client and with an empty argument.
        CQiniuUpoadHandle::createBucketName(actionId, userId, path);
        QString made;
        CQiniuUpoadHandle::getQiniuDownloadURL(CQiniuUpoadHandle::getBucketName(path, userId), nullptr, QString(),
                                               made);
        if (url)
            *url = made;
        // Returns the id the handle assigned; the first test shows ids starting at 0 and
        // twoRunningUploads shows consecutive uploads getting consecutive ids.
        return CQiniuUpoadHandle::getInstance().uploadFile(path, userId, -1, receiver);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The service must be running before the store is mounted on it and before the settings
        // point at its address.
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        m_store = std::make_unique<CloudStore>(kAccessKey, kSecretKey);
        mountCloudStore(m_service, *m_store);
        pointSettingsAtTheStore();
    }

    void init()
    {
        // Clears faults a previous test set: index -1 refuses no block, whereas 0 or 1 would
        // refuse the first or second block; release lets through any blocks still held.
        m_store->rejectBlock(-1);
        m_store->rejectMakeFile(false);
        m_store->release();
        pointSettingsAtTheStore();
    }

    void cleanupTestCase()
    {
        m_service.stop();
    }

    // Runs first: nothing has been named yet, so the first upload (id 0) has no key.
    void idsStartAtZeroAndAnUnnamedUploadFails()
    {
        // Depends on running first, because the handle is a singleton whose id counter persists
        // across tests.
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QSignalSpy finished(&handle, &CQiniuUpoadHandle::sigUploadFinish);
        ServiceTest::LogCapture log;
        const QString path = video(1000);
        // The path was never named through createBucketName, so the upload still receives id 0 but
        // fails and reports (0, false) through the signal.
        QCOMPARE(handle.uploadFile(path, 45, -1, nullptr), 0);
        QVERIFY(waitFor([&] { return finished.count() >= 1; }));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{0, false}));
        QVERIFY(log.contains("ERROR CQiniuUpoadHandle::uploadQiniuFile:pszUploadName is empty"));

        Receiver& receiver = newReceiver();
        // Named this time, so the same file uploads under id 1 and finishes with (1, true).
        QCOMPARE(startUpload(path, 1207, 45, &receiver), 1);
        QVERIFY(waitFor([&] { return finished.count() >= 2; }));
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1), (QVariantList{1, true}));
        // Once both uploads have ended, the limit again allows a new upload.
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
    }

    void namingAndPublicUrl_data()
    {
        QTest::addColumn<qulonglong>("actionId");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("urlPath");
        // The scope is the bucket prefix, the user, a slash, the action id, a dot and the suffix:
        // 1207, 45 and "/tmp/clip.mp4" give "norvane:45/1207.mp4"; the key drops the prefix and
        // the URL path adds a leading slash.
        QTest::newRow("clip.mp4") << 1207ull << 45 << "/tmp/clip.mp4" << "norvane:45/1207.mp4" << "45/1207.mp4"
                                  << "/45/1207.mp4";
        // A file with no suffix still gets the dot, so the key ends in "1207.".
        QTest::newRow("no suffix") << 1207ull << 45 << "/tmp/clip" << "norvane:45/1207." << "45/1207."
                                   << "/45/1207.";
        // A dot in a folder name is not taken as a suffix.
        QTest::newRow("dot only in the folder") << 1207ull << 45 << "/tmp/v.d/clip" << "norvane:45/1207."
                                                << "45/1207." << "/45/1207.";
        // The file's name never reaches the key, only its suffix.
        QTest::newRow("my clip#1.mp4") << 1207ull << 45 << "/tmp/my clip#1.mp4" << "norvane:45/1207.mp4"
                                       << "45/1207.mp4" << "/45/1207.mp4";
        // Only the URL escapes: the space becomes %20 and '#' becomes %23, while scope and key
        // keep "m p#4" as is.
        QTest::newRow("suffix to escape") << 1207ull << 45 << "/tmp/a.m p#4" << "norvane:45/1207.m p#4"
                                          << "45/1207.m p#4" << "/45/1207.m%20p%234";
        // The largest quint64 appears in full, with no sign and no wrap-around; the suffix keeps
        // its upper case.
        QTest::newRow("largest action id") << 18446744073709551615ull << 45 << "/tmp/c.MOV"
                                           << "norvane:45/18446744073709551615.MOV"
                                           << "45/18446744073709551615.MOV" << "/45/18446744073709551615.MOV";
        // A user id of -1 goes into the name as "-1".
        QTest::newRow("nobody logged in") << 3ull << -1 << "/tmp/c.mp4" << "norvane:-1/3.mp4" << "-1/3.mp4"
                                          << "/-1/3.mp4";
    }
    void namingAndPublicUrl()
    {
        QFETCH(qulonglong, actionId);
        QFETCH(int, userId);
        QFETCH(QString, path);
        QFETCH(QString, scope);
        QFETCH(QString, key);
        QFETCH(QString, urlPath);
        setSetting(CQiniuUpoadHandle::SETTING_VIDEO_HOST, QStringLiteral("video.example.com"));
        CQiniuUpoadHandle::createBucketName(actionId, userId, path);
        // With an empty path and user 0, getBucketName is expected to return the name
        // createBucketName has just made.
        QCOMPARE(CQiniuUpoadHandle::getBucketName(QString(), 0), scope);
        QCOMPARE(CQiniuUpoadHandle::getFileName(scope), key);
        // Preset so the comparison proves the call overwrote it.
        QString url = QStringLiteral("stale");
        QVERIFY(CQiniuUpoadHandle::getQiniuDownloadURL(scope, nullptr, QString(), url));
        QCOMPARE(url, "http://video.example.com" + urlPath);
    }

    void keyDropsEveryBucketPrefix_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("key");
        QTest::newRow("one prefix") << "norvane:45/1.mp4" << "45/1.mp4";
        // Every occurrence of the prefix is removed, not just the leading one:
        // "norvane:45/norvane:1.mp4" becomes "45/1.mp4"; matching is case-sensitive, and a bare
        // prefix leaves an empty key.
        QTest::newRow("prefix inside") << "norvane:45/norvane:1.mp4" << "45/1.mp4";
        QTest::newRow("other case kept") << "Norvane:45/1.mp4" << "Norvane:45/1.mp4";
        QTest::newRow("bucket alone") << "norvane:" << "";
    }
    void keyDropsEveryBucketPrefix()
    {
        QFETCH(QString, scope);
        QFETCH(QString, key);
        QCOMPARE(CQiniuUpoadHandle::getFileName(scope), key);
    }

    void noUrlWithoutUsableVideoHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("scope");
        // A host that is blank, carries a path or carries a user part is refused, as is an empty
        // key; on refusal the call returns false and clears url.
        QTest::newRow("blank host") << " " << "norvane:45/1207.mp4";
        QTest::newRow("host with a path") << "video.example.com/x" << "norvane:45/1207.mp4";
        QTest::newRow("host with a user") << "me@video.example.com" << "norvane:45/1207.mp4";
        QTest::newRow("no key") << "video.example.com" << "norvane:";
    }
    void noUrlWithoutUsableVideoHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, scope);
        setSetting(CQiniuUpoadHandle::SETTING_VIDEO_HOST, host);
        QString url = QStringLiteral("stale");
        QVERIFY(!CQiniuUpoadHandle::getQiniuDownloadURL(scope, nullptr, QString(), url));
        QVERIFY(url.isEmpty());
    }

    void uploadReportsEachBlock_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("blockCount");
        QTest::addColumn<QList<int>>("blocks");
        // Blocks are 4 MiB with the remainder last; the count each report carries is 1 for 3 MiB
        // and 3 for both 8 and 10 MiB, while the stored blocks are 3, 4+4 and 4+4+2 MiB.
        QTest::newRow("3 MiB") << qint64(3 * kMiB) << 1 << QList<int>{3 * kMiB};
        QTest::newRow("8 MiB") << qint64(8 * kMiB) << 3 << QList<int>{4 * kMiB, 4 * kMiB};
        QTest::newRow("10 MiB") << qint64(10 * kMiB) << 3 << QList<int>{4 * kMiB, 4 * kMiB, 2 * kMiB};
    }
    void uploadReportsEachBlock()
    {
        QFETCH(qint64, size);
        QFETCH(int, blockCount);
        QFETCH(QList<int>, blocks);
        const QString path = video(size);
        QVERIFY(!path.isEmpty());
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QSignalSpy finished(&handle, &CQiniuUpoadHandle::sigUploadFinish);
        ServiceTest::LogCapture log;
        Receiver& receiver = newReceiver();
        QString url;
        // Using the size as the action id gives each row its own object, "45/<size>.mp4".
        const int id = startUpload(path, qulonglong(size), 45, &receiver, &url);
        // The public URL is known before the upload has started.
        QCOMPARE(url, QStringLiteral("%1/45/%2.mp4").arg(m_service.baseUrl()).arg(size));
        QVERIFY(waitFor([&] { return finished.count() >= 1; }));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{id, true}));

        const QByteArray content = NelvoTest::readFile(path);
        // Both the store's copy and a download through the public URL must match the local file
        // byte for byte; the URL works because the video host points at the loopback service.
        QVERIFY(m_store->object("45/" + std::to_string(size) + ".mp4") == content.toStdString());
        QVERIFY(LoopbackWebService::fetch(url) == content);

        // Stored reports must come in block order, each with offset equal to size, all from one
        // thread that is not the application's thread.
        const QVector<Receiver::Step> steps = receiver.storedBlocks();
        QCOMPARE(steps.size(), blocks.size());
        for (int i = 0; i < steps.size(); ++i) {
            QVERIFY(steps[i].toItself);
            QCOMPARE(steps[i].count, blockCount);
            QCOMPARE(steps[i].index, i);
            QCOMPARE(steps[i].size, blocks[i]);
            QCOMPARE(steps[i].offset, blocks[i]);
            QVERIFY(steps[i].thread != QCoreApplication::instance()->thread());
            QVERIFY(steps[i].thread == steps[0].thread);
        }
        // A block going out is told with what of it has gone, before the store has it.
        int block = 0;
        int sent = 0;
        int partial = 0;
        // Within a block, offsets must rise strictly and end at the block size, after which the
        // next block's reports begin from zero; reports 1048576 then 4194304 for a 4194304-byte
        // block pass, while a repeated offset fails.
        for (const Receiver::Step& step : receiver.steps()) {
            QCOMPARE(step.index, block);
            QVERIFY(step.offset > sent && step.offset <= step.size);
            sent = step.offset;
            if (step.offset == step.size) {
                ++block;
                sent = 0;
            } else {
                ++partial;
            }
        }
        // At least one report across the whole upload must fall below its block size.
        QVERIFY2(partial > 0, "no block was told while it was going out");

        // Exact log lines: the first block's report logs its size as both size and offset, for
        // instance 4194304 for the 8 and 10 MiB rows, and both success lines end in 1.
        for (const QString& line : {"DEBUG CQiniuUpoadHandle::onUploadFile: " + path,
                                    QStringLiteral("nodify: 0, size: %1, off: %1").arg(blocks[0]),
                                    QStringLiteral("DEBUG CQiniuUpoadHandle::uploadQiniuFile 1"),
                                    QStringLiteral("DEBUG CUploadWork::onDowork() 1")})
            QVERIFY2(log.lines().contains(line), qPrintable(line));
    }

    void twoRunningUploadsEachReportTheirOwnCount()
    {
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QList<bool> enabledWhenHeard;
        QList<int> finishedIds;
        // The listener goes before the lists it fills, also when a wait fails.
        QObject listening;
        connect(&handle, &CQiniuUpoadHandle::sigUploadFinish, &listening, [&](int id, bool) {
            finishedIds << id;
            enabledWhenHeard << CQiniuUpoadHandle::isEnableUpload();
        });
        Receiver& small = newReceiver();
        Receiver& large = newReceiver();
        // The store keeps blocks until release, so the second upload starts while the first is
        // still running.
        m_store->holdBlocks();
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
        const int first = startUpload(video(3 * kMiB), 1, 45, &small);
        // One running upload still leaves room; the second fills the limit of two, so uploads are
        // reported as not enabled.
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
        const int second = startUpload(video(10 * kMiB), 2, 45, &large);
        QCOMPARE(second, first + 1);
        QVERIFY(!CQiniuUpoadHandle::isEnableUpload());
        // Both uploads have set their block count and wait in the store.
        QVERIFY(m_store->waitForHeldBlocks(2, kTimeoutMs));
        QVERIFY(!CQiniuUpoadHandle::isEnableUpload());
        m_store->release();

        QVERIFY(waitFor([&] { return finishedIds.size() >= 2; }));
        QCOMPARE(finishedIds.size(), 2);
        // The first to finish was still counted when its listeners ran; the second was not
        // sharing the limit with anyone by then.
        QCOMPARE(enabledWhenHeard, (QList<bool>{false, true}));
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
        QVERIFY(m_store->hasObject("45/1.mp4"));
        QVERIFY(m_store->hasObject("45/2.mp4"));

        const QVector<Receiver::Step> smallSteps = small.storedBlocks();
        const QVector<Receiver::Step> largeSteps = large.storedBlocks();
        QCOMPARE(smallSteps.size(), 1);
        QCOMPARE(largeSteps.size(), 3);
        for (const Receiver::Step& step : smallSteps)
            QCOMPARE(step.count, 1);
        for (const Receiver::Step& step : largeSteps)
            QCOMPARE(step.count, 3);
        // Each upload reports on a thread of its own.
        QVERIFY(smallSteps[0].thread != largeSteps[0].thread);
    }

    void refusedUploadFreesItsSlot_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("lines");
        // A 5 MiB file is sent as blocks of 4194304 and 1048576; rejectBlock(1) refuses the
        // second, so the error line names index 1 and size 1048576 with status 500.
        QTest::newRow("second block refused")
            << "block"
            << QStringList{"nodify: 1, size: 1048576, err: 500 errmsg: block refused",
                           "DEBUG qiniu notifyErr:err id: 500\nmessage:block refused",
                           "DEBUG CQiniuUpoadHandle::uploadQiniuFile:err id: 500\nmessage:block refused",
                           "DEBUG CQiniuUpoadHandle::uploadQiniuFile 0", "DEBUG CUploadWork::onDowork() 0"};
        // Both blocks are stored and only the final call that makes the file is refused.
        QTest::newRow("final call refused")
            << "makefile"
            << QStringList{"DEBUG CQiniuUpoadHandle::uploadQiniuFile:err id: 500\nmessage:file refused",
                           "DEBUG CQiniuUpoadHandle::uploadQiniuFile 0", "DEBUG CUploadWork::onDowork() 0"};
    }
    void refusedUploadFreesItsSlot()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, lines);
        if (fault == "block")
            m_store->rejectBlock(1);
        else
            m_store->rejectMakeFile(true);
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QSignalSpy finished(&handle, &CQiniuUpoadHandle::sigUploadFinish);
        ServiceTest::LogCapture log;
        Receiver& receiver = newReceiver();
        // A distinct action id per row keeps the absence check on this row's own object.
        const qulonglong actionId = fault == "block" ? 31 : 32;
        const int id = startUpload(video(5 * kMiB), actionId, 45, &receiver);
        QVERIFY(waitFor([&] { return finished.count() >= 1; }));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{id, false}));
        // A refused upload leaves no object behind, and its slot is free again.
        QVERIFY(!m_store->hasObject("45/" + std::to_string(actionId) + ".mp4"));
        QVERIFY(CQiniuUpoadHandle::isEnableUpload());
        // The upload's thread has ended and is gone.
        QVERIFY(!receiver.steps().isEmpty());
        // The QPointer becomes null once the upload's thread object is deleted, which is what the
        // wait below observes.
        const QPointer<QThread> thread = receiver.lastThread();
        QVERIFY(waitFor([&] { return thread.isNull(); }));
        for (const QString& line : lines)
            QVERIFY2(log.lines().contains(line), qPrintable(line));
        // The receiver hears of the blocks stored, never of the failure: the refused block
        // is never reported whole.
        QCOMPARE(receiver.storedBlocks().size(), fault == "block" ? 1 : 2);
    }

    void missingNamesAreRefusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("no scope") << "" << "/tmp/a.mp4" << "ERROR CQiniuUpoadHandle::uploadQiniuFile:pszUploadName is empty";
        QTest::newRow("bucket alone") << "norvane:" << "/tmp/a.mp4"
                                      << "ERROR CQiniuUpoadHandle::uploadQiniuFile:pszUploadName is empty";
        QTest::newRow("no file") << "norvane:45/1.mp4" << ""
                                 << "ERROR CQiniuUpoadHandle::uploadQiniuFile:pszLocalFilePath is empty";
    }
    void missingNamesAreRefusedBeforeAnyRequest()
    {
        QFETCH(QString, scope);
        QFETCH(QString, path);
        QFETCH(QString, line);
        // Compared again at the end to show that no block request reached the store.
        const size_t blocksBefore = m_store->blockSizes().size();
        ServiceTest::LogCapture log;
        Qiniu_Client client;
        // The client carries the handle's own credentials, so any refusal comes from the name
        // checks rather than from signing.
        Qiniu_Mac mac = CQiniuUpoadHandle::getInstance().getQiniuMac();
        Qiniu_Client_InitMacAuth(&client, 1024, &mac);
        // Called directly: an empty scope and a bare "norvane:" both give the empty-name line,
        // since each leaves no key, and an empty path gives the missing-file line.
        const bool ok = CQiniuUpoadHandle::uploadQiniuFile(&client, scope, nullptr, path, nullptr);
        Qiniu_Client_Cleanup(&client);
        QVERIFY(!ok);
        QVERIFY2(log.lines().contains(line), qPrintable(log.lines().join('|')));
        QCOMPARE(m_store->blockSizes().size(), blocksBefore);
        // A null client also fails, even with a valid name and an existing file.
        QVERIFY(!CQiniuUpoadHandle::uploadQiniuFile(nullptr, "norvane:45/1.mp4", nullptr, video(10), nullptr));
    }

    void settingsReachTheKit_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        // The first row changes nothing, so the store's own keys apply and the upload succeeds;
        // every other row changes one setting and the upload must fail.
        QTest::newRow("the store's keys") << "" << "" << true;
        QTest::newRow("another secret key") << CQiniuUpoadHandle::SETTING_SECRET_KEY
                                            << "AnotherSecretKey000000000000000000000003" << false;
        QTest::newRow("another access key") << CQiniuUpoadHandle::SETTING_ACCESS_KEY
                                            << "AnotherAccessKey000000000000000000000004" << false;
        // Nothing stored falls back to the deployment default, which leaves the keys empty.
        QTest::newRow("no secret key") << CQiniuUpoadHandle::SETTING_SECRET_KEY << "" << false;
        // An upload host with a scheme other than http makes the upload fail.
        QTest::newRow("upload host of another scheme")
            << CQiniuUpoadHandle::SETTING_UPLOAD_HOST << "ftp://127.0.0.1:1" << false;
    }
    void settingsReachTheKit()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        if (!setting.isEmpty())
            setSetting(setting.toLatin1().constData(), value);
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QSignalSpy finished(&handle, &CQiniuUpoadHandle::sigUploadFinish);
        // The static counter gives each row a fresh action id (41, 42, ...); no receiver is
        // passed, so uploads run without reports.
        static qulonglong actionId = 40;
        const int id = startUpload(video(1000), ++actionId, 45, nullptr);
        QVERIFY(waitFor([&] { return finished.count() >= 1; }));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{id, ok}));
    }

    void keysStayOutOfLogsAndOutput()
    {
        CQiniuUpoadHandle& handle = CQiniuUpoadHandle::getInstance();
        QSignalSpy finished(&handle, &CQiniuUpoadHandle::sigUploadFinish);
        QStringList lines;
        QByteArray output;
        {
            // Captures output while three uploads run, covering success, a refused first block and
            // a wrong secret key; the batch delete afterwards signs a request too.
            CloudFixtures::OutputCapture capture;
            QVERIFY(capture.isCapturing());
            ServiceTest::LogCapture log;
            Receiver& receiver = newReceiver();
            startUpload(video(5 * kMiB), 51, 45, &receiver);
            QVERIFY(waitFor([&] { return finished.count() >= 1; }));
            QCOMPARE(finished.count(), 1);
            // Index 0 refuses the first block of the next upload.
            m_store->rejectBlock(0);
            startUpload(video(5 * kMiB), 52, 45, &receiver);
            QVERIFY(waitFor([&] { return finished.count() >= 2; }));
            QCOMPARE(finished.count(), 2);
            // The store rejects the signature made with this key, which logs the 401 "bad token"
            // line checked below.
            setSetting(CQiniuUpoadHandle::SETTING_SECRET_KEY, QStringLiteral("AnotherSecretKey000000000000000000000003"));
            startUpload(video(5 * kMiB), 53, 45, &receiver);
            QVERIFY(waitFor([&] { return finished.count() >= 3; }));
            QCOMPARE(finished.count(), 3);
            CQiniuUpoadHandle::getInstance().batchDelete({"norvane:45/51.mp4"}, 0);
            lines = log.lines();
            output = capture.text();
        }
        QCOMPARE(finished.at(0).at(1).toBool(), true);
        QCOMPARE(finished.at(1).at(1).toBool(), false);
        QCOMPARE(finished.at(2).at(1).toBool(), false);
        QVERIFY(lines.contains("DEBUG CQiniuUpoadHandle::uploadQiniuFile 1"));
        QVERIFY(lines.contains("DEBUG CQiniuUpoadHandle::uploadQiniuFile:err id: 401\nmessage:bad token"));
        // Tokens begin with the access key, so no token can be there without it either.
        const QString all = lines.join('\n');
        for (const char* secret : {kAccessKey, kSecretKey, "AnotherSecretKey000000000000000000000003"}) {
            QVERIFY2(!all.contains(QLatin1String(secret)), "a key reached the log");
            QVERIFY2(!output.contains(secret), "a key reached the output");
        }
    }

    void batchDeleteRemovesNamedObjects_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("ok");
        // Names may be given either as scopes or as bare keys; the result is true only when every
        // named object was deleted, and an empty list gives false.
        QTest::newRow("scope and key") << QStringList{"norvane:9/1.mp4", "9/2.mp4"} << true;
        QTest::newRow("one missing") << QStringList{"norvane:9/1.mp4", "9/404.mp4"} << false;
        QTest::newRow("no names") << QStringList{} << false;
    }
    void batchDeleteRemovesNamedObjects()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, ok);
        // Both objects are written again for each row, so no row depends on what an earlier row
        // deleted.
        m_store->putObject("9/1.mp4", "one");
        m_store->putObject("9/2.mp4", "two");
        QCOMPARE(CQiniuUpoadHandle::getInstance().batchDelete(names, 0), ok);
        // Even when one name is missing, the object that does exist is still removed.
        if (!names.isEmpty())
            QVERIFY(!m_store->hasObject("9/1.mp4"));
    }
};

NELVO_TEST_MAIN(TestQiniuUpload)
#include "tst_qiniuupload.moc"
