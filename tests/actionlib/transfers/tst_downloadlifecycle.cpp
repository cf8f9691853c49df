// A download's whole road through the download window, with the real client against the
// loopback web service: queued as a page queues it, its first data, progress, a pause and a
// resume from the window (the service sees the Range of the resume), the finish and the
// package byte for byte; a download that ends without a package to keep (past the unpack
// limit, damaged, a full disk, a broken connection, no room for its finished record), which
// shows failed, leaves nothing, gives the next start nothing to tidy and can be started
// again; a finish whose downloading record cannot be removed, and the next starts; the
// bottom row's "Pause" and "All Start" on two downloads; and screenshots of the window.
#include "../service/ZipFixture.h"
#include "DownloadWindowFixture.h"
#include "FileSystemFixtures.h"
#include "LogCapture.h"
#include "LoopbackWebService.h"
#include "RequestEnvelope.h"
#include "Util.h"

#include <QCoreApplication>

using namespace DownloadWindowTest;
Q_DECLARE_METATYPE(ZipFixture::Entry)
Q_DECLARE_METATYPE(LoopbackWebService::Misbehaviour)

namespace {

const int kWait = 30000;

QByteArray packageBytes(const QByteArray& stem, int size)
{
    QByteArray frames(size, Qt::Uninitialized);
    for (int i = 0; i < frames.size(); ++i)
        frames[i] = char('a' + (i * 7) % 26);
    return ZipFixture::build({{stem + ".hts", frames, {}, {}}, {stem + ".mp3", QByteArray(size / 3, 'm'), {}, {}}});
}

// What the client does to the action folder and the records when the program starts next.
struct NextStart : CActUpdateMangr
{
    static void tidy()
    {
        removeRedundantActionFiles();
        removeRedundantActionInfos();
    }
};

} // namespace

class TestDownloadLifecycle : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;
    ClientOnFolder m_client;
    std::unique_ptr<ActionFolder>& m_folder = m_client.folder;
    std::unique_ptr<CActUpdateMangr>& m_hub = m_client.hub;

    ActItemData action(int actionId, const QString& path) const
    {
        ActItemData item;
        item.actionId = actionId;
        item.actionName = QStringLiteral("Dance %1").arg(actionId);
        item.actionPath = m_service.baseUrl() + path;
        return item;
    }
    QString packagePath(const QString& stem) const
    {
        return QDir::toNativeSeparators(QDir(m_folder->path()).filePath(stem + "/" + stem + ".zip"));
    }
    QByteArray lastRange(const QString& path) const
    {
        const QList<LoopbackWebService::Request> requests = m_service.requestsTo(path);
        return requests.isEmpty() ? QByteArray("<none>") : requests.last().header("Range");
    }

private slots:
    void initTestCase()
    {
        // The loopback needs no network bearer plugin.
        QCoreApplication::setLibraryPaths(QStringList());
        m_service.setSigningConstant(RequestEnvelope::signingConstant());
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        CIniConfig::getInstance()->setValueServer(m_service.baseUrl());
    }

    void init()
    {
        QVERIFY(m_client.setUp());
        m_service.clearRequests();
    }

    void cleanup()
    {
        m_client.tearDown();
    }

    void downloadPauseResumeFinish()
    {
        // Already in the window: a finished download and a paused one.
        QVERIFY(addFinished(record(1, m_folder->writePackage("done", QByteArray(52000, 'd')), 52000, 52000)));
        QVERIFY(addUnfinished(record(2, m_folder->writePackage("half", QByteArray(900, 'h')), 3000, 900)));
        const QByteArray package = packageBytes("dance", 6000);
        // Half the package comes, the rest waits until the test lets it go: the pause finds
        // the download under way however long the steps before it take.
        m_service.serveFile("/packages/dance.zip", package, LoopbackWebService::StallMidStream);
        DownloadWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const ActItemData item = action(11, "/packages/dance.zip");
        QVERIFY(m_hub->DownloadAct(item) >= 0);
        // Queued: a bar, no size yet, both bits until the first data.
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 11}));
        QCOMPARE(window.getItemStatus(11), Downloading | Paused);
        QCOMPARE(statusOf(window, 11), QString("bar 0"));
        QCOMPARE(cellText(window, 11, SizeColumn), QString("Unknown"));

        QTRY_COMPARE_WITH_TIMEOUT(window.getItemStatus(11), Downloading, kWait);
        QCOMPARE(cellText(window, 11, SizeColumn), GetFormatSizeString(package.size()));
        QTRY_VERIFY_WITH_TIMEOUT(barOf(window, 11) && barOf(window, 11)->value() >= 20, kWait);

        hoverAction(window, 11);
        QCOMPARE(buttonLook(window, "pbDownloadItemPause"), QString("stop"));
        QVERIFY(NelvoTest::saveArtifact(window.grab().toImage(), "downloadwidget_rows.png"));

        // Pause from the row: the client confirms, the window stores the byte count.
        button(window, "pbDownloadItemPause")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.getItemStatus(11), Paused, kWait);
        QCOMPARE(buttonLook(window, "pbDownloadItemPause"), QString("resume"));
        const qint64 stored = unfinishedRecords().value(11).hasDownloaded;
        QVERIFY2(stored > 0 && stored < package.size(), qPrintable(QString::number(stored)));
        QCOMPARE(QFileInfo(packagePath("dance")).size(), stored);
        const int percent = int(double(stored) / package.size() * 100);
        QCOMPARE(statusOf(window, 11), QString("bar %1").arg(percent));

        // Resume from the row: the rest from the stored count on.
        m_service.setFileMode("/packages/dance.zip", LoopbackWebService::Normal);
        m_service.releaseHeld(); // the paused request's connection
        m_service.clearRequests();
        button(window, "pbDownloadItemPause")->click();
        QCOMPARE(window.getItemStatus(11), Downloading);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window, 11), QString("Downloaded"), kWait);
        QCOMPARE(lastRange("/packages/dance.zip"), QByteArray("bytes=") + QByteArray::number(stored) + "-");
        QCOMPARE(window.getItemStatus(11), Downloaded);
        QCOMPARE(NelvoTest::readFile(packagePath("dance")), package);
        // The row turns "Downloaded" once the package is unpacked and its record moved.
        QVERIFY(QFileInfo::exists(QDir(m_folder->path()).filePath("dance/dance.hts")));
        QVERIFY(finishedRecords().contains(11));
        QCOMPARE(finishedRecords().value(11).hasDownloaded, qint64(package.size()));
        QVERIFY(!unfinishedRecords().contains(11));
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 11}));
    }

    void aPackageThatCannotBeKeptShowsFailedAndLeavesNothing_data()
    {
        QTest::addColumn<QList<ZipFixture::Entry>>("entries");
        QTest::addColumn<int>("diskKiB"); // a small file system as the action folder; 0 none
        QTest::addColumn<int>("roomKiB");  // the room left on it once filled up; -1 not filled
        QTest::addColumn<bool>("recordsOnDisk"); // the record files lie on it too
        QTest::addColumn<LoopbackWebService::Misbehaviour>("mode");
        const ZipFixture::Entry frames{"bad.hts", "frames", {}, {}};
        const QByteArray music(1024 * 1024, 'm');
        const QList<ZipFixture::Entry> good{frames, {"bad.mp3", music, {}, {}, true, -1}};
        QTest::newRow("past the unpack limit")
            << QList<ZipFixture::Entry>{frames, {"bad.mp3", music, {}, {}, true, 4000000000LL}} << 0 << -1 << false
            << LoopbackWebService::Normal;
        QTest::newRow("damaged") << QList<ZipFixture::Entry>{frames, {"bad.mp3", music, {}, {}, true, 1000}} << 0
                                 << -1 << false << LoopbackWebService::Normal;
        QTest::newRow("a full disk") << good << 64 << -1 << false << LoopbackWebService::Normal;
        QTest::newRow("a disk full as the first bytes arrive")
            << good << 64 << 0 << false << LoopbackWebService::Normal;
        QTest::newRow("the connection dropped mid-stream")
            << good << 0 << -1 << false << LoopbackWebService::ResetMidStream;
        // The downloading record, the package and its two entries take a page each of the six
        // left; rewriting the finished records (40 KiB) needs ten.
        QTest::newRow("no room to record it finished")
            << QList<ZipFixture::Entry>{frames, {"bad.mp3", "music", {}, {}}} << 256 << 24 << true
            << LoopbackWebService::Normal;
    }

    void aPackageThatCannotBeKeptShowsFailedAndLeavesNothing()
    {
        QFETCH(QList<ZipFixture::Entry>, entries);
        QFETCH(int, diskKiB);
        QFETCH(int, roomKiB);
        QFETCH(bool, recordsOnDisk);
        QFETCH(LoopbackWebService::Misbehaviour, mode);
        std::unique_ptr<NelvoTest::SmallFileSystem> disk;
        if (diskKiB > 0) {
            if (!recordsOnDisk) {
                // The records lie beside the action folder, so that only the package meets
                // the full disk.
                g_sDownloadingActInfoXMLPath = m_folder->outside("downloadinginfo.xml");
                g_sDownloadedActInfoXMLPath = m_folder->outside("downloadedinfo.xml");
            }
            disk.reset(new NelvoTest::SmallFileSystem(m_folder->path(), diskKiB));
            QVERIFY2(disk->isMounted(), qPrintable(disk->error()));
        }
        ActItemData done = record(1, m_folder->writePackage("done", QByteArray(5200, 'd')), 5200, 5200);
        if (recordsOnDisk)
            done.actionDesciber = QString(40 * 1024, QLatin1Char('x'));
        QVERIFY(addFinished(done));
        const QByteArray finishedBefore = NelvoTest::readFile(g_sDownloadedActInfoXMLPath);
        const QByteArray package = ZipFixture::build(entries);
        m_service.serveFile("/packages/bad.zip", package, mode);
        if (roomKiB >= 0)
            QVERIFY(disk->fill(roomKiB));
        LogCapture::clear();
        LogCapture log;
        DownloadWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const ActItemData item = action(31, "/packages/bad.zip");
        QVERIFY(m_hub->DownloadAct(item) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!(window.getItemStatus(31) & Downloading), kWait);
        QCOMPARE(statusOf(window, 31), QString("Download failed"));
        QCOMPARE(window.getItemStatus(31), Failed);
        QCOMPARE(tableOf(window)->item(rowOf(window, 31), StatusColumn)->foreground().color(), QColor("#fea1aa"));
        QCOMPARE(listedActions(window), (QList<int>{1, 31}));
        hoverAction(window, 31);
        QCOMPARE(buttonLook(window, "pbDownloadItemPause"), QString("hidden"));
        QCOMPARE(buttonLook(window, "pbDownloadItemDelete"), QString("delete"));
        // Nothing of it is kept: no record to resume, no package, no folder.
        std::vector<ActItemData> unfinished;
        QVERIFY(CActUpdateMangr::GetDownloadingActList(unfinished));
        QVERIFY(unfinished.empty());
        QVERIFY(!finishedRecords().contains(31));
        QVERIFY(!QFileInfo::exists(QDir(m_folder->path()).filePath("bad")));
        QVERIFY2(LogCapture::lines().filter(QRegularExpression("action 31: .*; removed$")).size() == 1,
                 qPrintable(LogCapture::lines().join('\n')));
        QCOMPARE(NelvoTest::readFile(g_sDownloadedActInfoXMLPath), finishedBefore);
        QVERIFY(NelvoTest::saveArtifact(window.grab().toImage(),
                                        QStringLiteral("downloadwidget_refused_%1.png").arg(QTest::currentDataTag())
                                            .replace(' ', '_')));
        // The next start keeps the finished action and finds nothing of this one.
        NextStart::tidy();
        QCOMPARE(NelvoTest::readFile(done.localPath), QByteArray(5200, 'd'));
        QCOMPARE(finishedRecords().keys(), QList<int>{1});
        QVERIFY(unfinishedRecords().isEmpty());
        {
            DownloadWidget next;
            QCOMPARE(listedActions(next), QList<int>{1});
        }

        // Asked for again once the service has a good package and the disk has room: the
        // same row finishes.
        if (recordsOnDisk)
            QVERIFY(disk->unfill());
        else
            disk.reset();
        const QByteArray good = packageBytes("bad", 3000);
        m_service.serveFile("/packages/bad.zip", good);
        QVERIFY(m_hub->DownloadAct(item) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window, 31), QString("Downloaded"), kWait);
        QCOMPARE(window.getItemStatus(31), Downloaded);
        QCOMPARE(listedActions(window), (QList<int>{1, 31}));
        QCOMPARE(NelvoTest::readFile(packagePath("bad")), good);
        QCOMPARE(finishedRecords().keys(), (QList<int>{1, 31}));
    }

    // The disk fills as a download finishes: its finished record is written, its downloading
    // record cannot be removed. The action shows finished and stays so, at a next start on
    // the disk still full too; the start after that drops the left-over record and keeps
    // the package with its finished record.
    void aFinishThatCannotDropItsDownloadingRecordStaysFinished()
    {
        NelvoTest::SmallFileSystem disk(m_folder->path(), 256);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        // A paused download whose record is large: the downloading records take ten pages
        // to rewrite.
        ActItemData paused = record(2, QString(), 0, 0);
        paused.actionDesciber = QString(40 * 1024, QLatin1Char('x'));
        QVERIFY(addUnfinished(paused));
        LoopbackWebService::Reply held;
        held.contentType = "application/zip";
        held.body = ZipFixture::build({{"full.hts", "frames", {}, {}}, {"full.mp3", "music", {}, {}}});
        held.hold = true;
        m_service.scriptReply("/packages/full.zip", held);
        DownloadWidget window;
        QVERIFY(m_hub->DownloadAct(action(31, "/packages/full.zip")) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(), 1, kWait);
        // The package, its two entries and the finished records take a page each of the six
        // left.
        QVERIFY(disk.fill(24));
        LogCapture::clear();
        LogCapture log;
        m_service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window, 31), QString("Downloaded"), kWait);
        QCOMPARE(window.getItemStatus(31), Downloaded);
        QVERIFY2(LogCapture::lines()
                         .filter("OnFinishedDownload: action 31: its downloading record could not be removed")
                         .size()
                     == 1,
                 qPrintable(LogCapture::lines().join('\n')));
        QCOMPARE(finishedRecords().keys(), QList<int>{31});
        QCOMPARE(unfinishedRecords().keys(), (QList<int>{2, 31}));

        NextStart::tidy();
        {
            DownloadWidget next;
            QCOMPARE(listedActions(next), (QList<int>{31, 2}));
            QCOMPARE(statusOf(next, 31), QString("Downloaded"));
            QCOMPARE(next.getItemStatus(31), Downloaded);
            m_service.clearRequests();
            check(next, {31});
            button(next, "pbAllStart")->click();
            QCOMPARE(next.getItemStatus(31), Downloaded);
            QCOMPARE(m_service.requestCount("/packages/full.zip"), 0);
        }

        QVERIFY(disk.unfill());
        NextStart::tidy();
        QCOMPARE(unfinishedRecords().keys(), QList<int>{2});
        QCOMPARE(finishedRecords().keys(), QList<int>{31});
        QCOMPARE(NelvoTest::readFile(QDir(m_folder->path()).filePath("full/full.hts")), QByteArray("frames"));
        QVERIFY(QFileInfo::exists(packagePath("full")));
        DownloadWidget next;
        QCOMPARE(listedActions(next), (QList<int>{31, 2}));
        QCOMPARE(statusOf(next, 31), QString("Downloaded"));
        QCOMPARE(NelvoTest::readFile(g_sDownloadedActInfoXMLPath).count("ITEMID=\"31\""), 1);
    }

    void pauseAndStartCheckedDownloads()
    {
        const QByteArray first = packageBytes("one", 5000);
        const QByteArray second = packageBytes("two", 4000);
        // Each stalls halfway until the test lets it go, so both are under way at the pause.
        m_service.serveFile("/packages/one.zip", first, LoopbackWebService::StallMidStream);
        m_service.serveFile("/packages/two.zip", second, LoopbackWebService::StallMidStream);
        DownloadWidget window;
        QVERIFY(m_hub->DownloadAct(action(21, "/packages/one.zip")) >= 0);
        QVERIFY(m_hub->DownloadAct(action(22, "/packages/two.zip")) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(window.getItemStatus(21) == Downloading && window.getItemStatus(22) == Downloading, kWait);
        check(window, {21, 22});

        button(window, "pbPause")->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.getItemStatus(21) == Paused && window.getItemStatus(22) == Paused, kWait);
        const qint64 storedFirst = unfinishedRecords().value(21).hasDownloaded;
        const qint64 storedSecond = unfinishedRecords().value(22).hasDownloaded;
        QVERIFY(storedFirst > 0 && storedSecond > 0);

        for (const char* path : {"/packages/one.zip", "/packages/two.zip"})
            m_service.setFileMode(path, LoopbackWebService::Normal);
        m_service.releaseHeld(); // the paused requests' connections
        m_service.clearRequests();
        button(window, "pbAllStart")->click();
        QCOMPARE(window.getItemStatus(21), Downloading);
        QCOMPARE(window.getItemStatus(22), Downloading);
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(window, 21) == "Downloaded" && statusOf(window, 22) == "Downloaded", kWait);
        QCOMPARE(lastRange("/packages/one.zip"), QByteArray("bytes=") + QByteArray::number(storedFirst) + "-");
        QCOMPARE(lastRange("/packages/two.zip"), QByteArray("bytes=") + QByteArray::number(storedSecond) + "-");
        QCOMPARE(NelvoTest::readFile(packagePath("one")), first);
        QCOMPARE(NelvoTest::readFile(packagePath("two")), second);
    }
};

NELVO_TEST_MAIN(TestDownloadLifecycle)
#include "tst_downloadlifecycle.moc"
