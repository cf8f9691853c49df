// A download's whole road through the download window, with the real client against the
// loopback web service: queued as a page queues it, its first data, progress, a pause and a
// resume from the window (the service sees the Range of the resume), the finish and the
// package byte for byte; the bottom row's "Pause" and "All Start" on two downloads; and a
// screenshot of the window with finished, running and paused rows.
#include "../service/ZipFixture.h"
#include "DownloadWindowFixture.h"
#include "LoopbackWebService.h"
#include "RequestEnvelope.h"
#include "Util.h"

#include <QCoreApplication>

using namespace DownloadWindowTest;

namespace {

const int kWait = 30000;

QByteArray packageBytes(const QByteArray& stem, int size)
{
    QByteArray frames(size, Qt::Uninitialized);
    for (int i = 0; i < frames.size(); ++i)
        frames[i] = char('a' + (i * 7) % 26);
    return ZipFixture::build({{stem + ".hts", frames, {}, {}}, {stem + ".mp3", QByteArray(size / 3, 'm'), {}, {}}});
}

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
        m_service.serveFile("/packages/dance.zip", package, LoopbackWebService::SlowTrickle);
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
        m_service.clearRequests();
        button(window, "pbDownloadItemPause")->click();
        QCOMPARE(window.getItemStatus(11), Downloading);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(window, 11), QString("Downloaded"), kWait);
        QCOMPARE(lastRange("/packages/dance.zip"), QByteArray("bytes=") + QByteArray::number(stored) + "-");
        QCOMPARE(window.getItemStatus(11), Downloaded);
        QCOMPARE(NelvoTest::readFile(packagePath("dance")), package);
        // The row turns "Downloaded" with the last bytes; the package is unpacked on the
        // download thread right after.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(m_folder->path()).filePath("dance/dance.hts")), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(finishedRecords().contains(11), kWait);
        QCOMPARE(finishedRecords().value(11).hasDownloaded, qint64(package.size()));
        QVERIFY(!unfinishedRecords().contains(11));
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 11}));
    }

    void pauseAndStartCheckedDownloads()
    {
        const QByteArray first = packageBytes("one", 5000);
        const QByteArray second = packageBytes("two", 4000);
        m_service.serveFile("/packages/one.zip", first, LoopbackWebService::SlowTrickle);
        m_service.serveFile("/packages/two.zip", second, LoopbackWebService::SlowTrickle);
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
