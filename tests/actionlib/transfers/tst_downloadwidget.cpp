// The download list window on its own rows: the listing at start, how each download
// signal of the client moves a row and its status bits, the progress steps that have no
// percentage, the record writes during a download, the buttons of the hovered row, deleting
// (with decoy records that point outside the action folder), progress for rows that are
// gone, and the frameless window's size, columns and drag band. The client is the real
// one; its download signals are emitted here as its worker would.
#include "DownloadWindowFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

using namespace DownloadWindowTest;

namespace {

// The one action that play() drives and that most single-row tests list, so its row, its bits and
// its records are all looked up by this id.
const int kAction = 7;
// The size the "data" step hands the window, which makes each "progress N" step read as N tenths
// of a percent: "progress 500" is 500 / 1000 * 100 = "bar 50", "progress 999" is 99.9 and shows as
// "bar 99".
const qint64 kSize = 1000;

// Reads the Name cell's background role. A role never set counts as transparent, so a row that was
// never highlighted and one whose highlight was cleared compare alike.
QColor background(const QTableWidget* table, int row)
{
    // The Name cell stands for the whole row: the hover tests check the highlight only here.
    const QVariant brush = table->item(row, NameColumn)->data(Qt::BackgroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor(Qt::transparent);
}

} // namespace

// Each slot gets a fresh client and action folder from init() and loses them in cleanup(). The
// window's download signals are emitted straight from the client object, so each step runs inside
// the emit rather than on a worker thread.
class TestDownloadWidget : public QObject
{
    Q_OBJECT

private:
    ClientOnFolder m_client;
    // References to the client's own pointers rather than copies of them, so they reach whatever
    // folder and client setUp() has just made for the current slot.
    std::unique_ptr<ActionFolder>& m_folder = m_client.folder;
    std::unique_ptr<CActUpdateMangr>& m_hub = m_client.hub;

    // Finished downloads with their packages <action folder>/f<id>/f<id>.zip.
    void finishedPackages(const QList<int>& actions)
    {
        // Each id gets the package f<id>/f<id>.zip holding three bytes, with size and stored count
        // both 3, so it lists as a finished download.
        for (int id : actions)
            QVERIFY(addFinished(record(id, m_folder->writePackage(QString("f%1").arg(id), "zip"), 3, 3)));
    }

    // The client as a page's download would meet it, one step at a time.
    void play(DownloadWidget& window, const QString& step)
    {
        // The first word picks the step; only "progress" reads a second word, the received byte
        // count.
        const QStringList words = step.split(QLatin1Char(' '));
        // The same path the "data" step writes through writePackage("p7"), so the record and the
        // file on disk agree.
        const QString package = QDir(m_folder->path()).filePath(QStringLiteral("p7/p7.zip"));
        // Queuing adds a downloading record with no path and size 0, then announces it with -1 as
        // the first argument and -1 as the total; the step table expects Downloading | Paused and
        // "bar 0" from this.
        if (words[0] == "queue") {
            ActItemData item = record(kAction, QString(), 0, 0);
            QVERIFY(addUnfinished(item));
            emit m_hub->SigStartDownload(-1, item, 0, -1);
        } else if (words[0] == "data") {
            // The first data of a new package: the worker's copy knows its size and file.
            ActItemData item = unfinishedRecords().value(kAction);
            // Only the emitted copy carries the size and the path; the stored record is left as
            // "queue" wrote it, so the window has to take both from the signal.
            item.actionSize = kSize;
            item.localPath = package;
            // The ten bytes on disk match the ten received that the signal reports.
            QVERIFY(!m_folder->writePackage("p7", QByteArray(10, 'x')).isEmpty());
            emit m_hub->SigStartDownload(0, item, 10, kSize);
        } else if (words[0] == "progress") {
            // The total is always kSize here, so "progress 300" means 30 percent.
            emit m_hub->SigDownloadProgress(0, kAction, words[1].toLongLong(), kSize);
        } else if (words[0] == "paused") {
            emit m_hub->SigHasPausedDownload(kAction);
        } else if (words[0] == "finish") {
            emit m_hub->sigOnDownloadFinish(kAction);
        } else if (words[0] == "refused") {
            emit m_hub->sigOnDownloadRefused(kAction);
        } else if (words[0] == "click") {
            // The row's pause button acts on the hovered row, so the row is hovered before each
            // click.
            hoverAction(window, kAction);
            button(window, "pbDownloadItemPause")->click();
        } else {
            // QFAIL returns only from this call, which is why the caller checks for a failure
            // after every step.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    // Runs the steps in order and stops at the first failed one, so a later step never acts on a
    // row left in a broken state.
    void play(DownloadWidget& window, const QStringList& steps)
    {
        for (const QString& step : steps) {
            play(window, step);
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    // Every slot starts from an empty action folder and empty records.
    void init()
    {
        QVERIFY(m_client.setUp());
    }

    void cleanup()
    {
        m_client.tearDown();
    }

    // ---- listing at start ----

    void listing_data()
    {
        // A finished record when true, otherwise a downloading one.
        QTest::addColumn<bool>("finished");
        QTest::addColumn<qint64>("fileBytes"); // -1: no package file
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("stored");
        // An empty text also means the window must list nothing at all.
        QTest::addColumn<QString>("sizeText"); // empty: not listed
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("bits");
        // Adds a second, downloading record for the same action; the row must still be the single
        // finished one.
        QTest::addColumn<qint64>("leftOver"); // a downloading record of the same action with this count; -1 none
        // 2048 bytes show as 2048 / 1024 = "2.0KB".
        QTest::newRow("finished with its package") << true << 2048LL << 2048LL << 2048LL << "2.0KB" << "Downloaded" << Downloaded << -1LL;
        // Its finish could not remove the downloading record.
        QTest::newRow("finished, its downloading record left over")
            << true << 2048LL << 2048LL << 2048LL << "2.0KB" << "Downloaded" << Downloaded << 1000LL;
        // A finished record whose package is missing is not listed.
        QTest::newRow("finished, package gone") << true << -1LL << 2048LL << 2048LL << "" << "" << 0 << -1LL;
        // A finished record with 1000 of 4000 bytes is listed as paused at 1000 / 4000 = 25
        // percent; 4000 bytes show as 3.9KB.
        QTest::newRow("finished with a short count") << true << 4000LL << 4000LL << 1000LL << "3.9KB" << "bar 25" << Paused << -1LL;
        QTest::newRow("unfinished") << false << 3000LL << 4000LL << 3000LL << "3.9KB" << "bar 75" << Paused << -1LL;
        // No package file yet and size 0: the size reads "Unknown" and the bar stays at 0.
        QTest::newRow("unfinished before its first data") << false << -1LL << 0LL << 0LL << "Unknown" << "bar 0" << Paused << -1LL;
        QTest::newRow("size 0 with bytes stored") << false << 500LL << 0LL << 500LL << "Unknown" << "bar 0" << Paused << -1LL;
        QTest::newRow("unknown size") << false << 500LL << -1LL << 500LL << "Unknown" << "bar 0" << Paused << -1LL;
        // 500 stored against a size of 100 would pass 100 percent; the bar stays at 0 while the
        // size still shows "100B".
        QTest::newRow("count beyond the size") << false << 500LL << 100LL << 500LL << "100B" << "bar 0" << Paused << -1LL;
    }

    void listing()
    {
        QFETCH(bool, finished);
        QFETCH(qint64, fileBytes);
        QFETCH(qint64, size);
        QFETCH(qint64, stored);
        QFETCH(QString, sizeText);
        QFETCH(QString, status);
        QFETCH(int, bits);
        QFETCH(qint64, leftOver);
        // With fileBytes below zero the record points at a path where no file was ever written.
        const QString package = fileBytes >= 0 ? m_folder->writePackage("pkg", QByteArray(int(fileBytes), 'p'))
                                               : QDir(m_folder->path()).filePath("pkg/pkg.zip");
        const ActItemData item = record(kAction, package, size, stored);
        QVERIFY(finished ? addFinished(item) : addUnfinished(item));
        if (leftOver >= 0) {
            ActItemData unfinished = item;
            unfinished.hasDownloaded = leftOver;
            QVERIFY(addUnfinished(unfinished));
        }

        DownloadWidget window;
        // Nothing listed is the whole expectation for this row.
        if (sizeText.isEmpty()) {
            QCOMPARE(listedActions(window), QList<int>());
            return;
        }
        QCOMPARE(listedActions(window), QList<int>{kAction});
        QCOMPARE(cellText(window, kAction, NameColumn), item.actionName);
        QCOMPARE(cellText(window, kAction, SizeColumn), sizeText);
        QCOMPARE(statusOf(window, kAction), status);
        QCOMPARE(cellText(window, kAction, SyncColumn), QString("Not added"));
        QCOMPARE(window.getItemStatus(kAction), bits);
        // Only rows with a bar are checked here; the bar is named after its action id and shows
        // its text.
        if (QProgressBar* bar = barOf(window, kAction)) {
            QCOMPARE(bar->objectName(), QString::number(kAction));
            QVERIFY(bar->isTextVisible());
        }
        // The package's time, or now when it has none yet.
        const QDateTime date = QDateTime::fromString(cellText(window, kAction, DateColumn), "yyyy-MM-dd hh:mm");
        QVERIFY(date.isValid());
        // birthTime() is invalid where the file system keeps no creation time; the test then
        // expects the current time, within a minute either way.
        const QDateTime expected = fileBytes >= 0 && QFileInfo(package).birthTime().isValid()
                                       ? QFileInfo(package).birthTime()
                                       : QDateTime::currentDateTime();
        QVERIFY2(qAbs(date.secsTo(expected)) <= 60, qPrintable(date.toString()));
    }

    void listingOrder()
    {
        // Finished 30 and 10, finished 40 without its package, downloading 20 and 5: the expected
        // order lists finished rows before downloading ones, each group by ascending id, and drops
        // 40.
        finishedPackages({30, 10});
        QVERIFY(addFinished(record(40, QDir(m_folder->path()).filePath("gone/gone.zip"), 3, 3)));
        for (int id : {20, 5})
            QVERIFY(addUnfinished(record(id, QString(), 0, 0)));
        DownloadWidget window;
        QCOMPARE(listedActions(window), (QList<int>{10, 30, 5, 20}));
    }

    void rowLook()
    {
        // One finished row, so row 0 is the one checked.
        QVERIFY(addFinished(record(kAction, m_folder->writePackage("pkg", "zip"), 3, 3)));
        DownloadWidget window;
        CTableWidget* table = tableOf(window);
        // Rows are 54 pixels high; hoverPlacesButtons centres its buttons in this height.
        QCOMPARE(table->rowHeight(0), 54);
        // One colour per column from Name to Syncing: three light grey, blue for the status, pink
        // for syncing.
        const char* colours[] = {"#d3d3d3", "#d3d3d3", "#d3d3d3", "#61c5f8", "#fea1aa"};
        for (int column = NameColumn; column <= SyncColumn; ++column) {
            const QTableWidgetItem* item = table->item(0, column);
            QCOMPARE(item->foreground().color(), QColor(colours[column - 1]));
            QCOMPARE(item->font().pixelSize(), 14);
            QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));
        }
        // The Operations cell has an item with no text; the row's buttons are drawn over it on
        // hover instead.
        QVERIFY(table->item(0, OperationColumn) && table->item(0, OperationColumn)->text().isEmpty());
        // The first column holds the row's check box, which check() and rowBox() use.
        QVERIFY(qobject_cast<QCheckBox*>(table->cellWidget(0, IdColumn)));
    }

    // ---- the download signals ----

    void downloadSteps_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("pauseButton");
        QTest::addColumn<QString>("deleteButton");
        // Queued, then its first data: the start shared by most rows below.
        const QStringList started{"queue", "data"};
        // Queued but not yet sent data, both bits are set and the row cannot be deleted.
        QTest::newRow("queued from a page") << QStringList{"queue"} << (Downloading | Paused) << "bar 0" << "stop" << "hidden";
        QTest::newRow("first data") << started << Downloading << "bar 0" << "stop" << "hidden";
        QTest::newRow("progress") << started + QStringList{"progress 500"} << Downloading << "bar 50" << "stop" << "hidden";
        QTest::newRow("last step before the end") << started + QStringList{"progress 999"} << Downloading << "bar 99" << "stop" << "hidden";
        // The package is checked and unpacked before the client reports it finished.
        QTest::newRow("the total reached") << started + QStringList{"progress 500", "progress 1000"} << Downloading
                                           << "bar 100" << "stop" << "hidden";
        QTest::newRow("finished twice") << started + QStringList{"progress 1000", "finish"} << Downloaded << "Downloaded"
                                        << "hidden" << "delete";
        // A confirmed pause turns the pause button into "resume" and shows the delete button.
        QTest::newRow("pause confirmed") << started + QStringList{"progress 300", "paused"} << Paused << "bar 30"
                                         << "resume" << "delete";
        // Only the pause button changes its look at once; the rest at the next row entered.
        QTest::newRow("resumed from the row") << started + QStringList{"progress 300", "paused", "click"} << Downloading
                                              << "bar 30" << "stop" << "delete";
        // Progress after a pause sets the row back to Downloading and hides delete again.
        QTest::newRow("progress after a pause") << started + QStringList{"progress 300", "paused", "progress 400"}
                                                << Downloading << "bar 40" << "stop" << "hidden";
        // A click without the client's confirmation changes nothing: the row stays Downloading
        // until the paused signal comes.
        QTest::newRow("pause asked, not yet confirmed") << started + QStringList{"progress 300", "click"} << Downloading
                                                        << "bar 30" << "stop" << "hidden";
        QTest::newRow("finished by the client alone") << started + QStringList{"progress 300", "finish"} << Downloaded
                                                      << "Downloaded" << "hidden" << "delete";
        // A refusal after the whole package arrived still ends as Failed with "Download failed",
        // leaving only delete.
        QTest::newRow("refused by the client") << started + QStringList{"progress 1000", "refused"} << Failed
                                               << "Download failed" << "hidden" << "delete";
    }

    void downloadSteps()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, bits);
        QFETCH(QString, status);
        QFETCH(QString, pauseButton);
        QFETCH(QString, deleteButton);
        DownloadWidget window;
        window.show();
        // A failed step has already reported; checking the row after it would only add noise.
        play(window, steps);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(listedActions(window), QList<int>{kAction});
        QCOMPARE(window.getItemStatus(kAction), bits);
        QCOMPARE(statusOf(window, kAction), status);
        hoverAction(window, kAction);
        QCOMPARE(buttonLook(window, "pbDownloadItemPause"), pauseButton);
        QCOMPARE(buttonLook(window, "pbDownloadItemDelete"), deleteButton);
        // The open button is offered in every state of the row.
        QCOMPARE(buttonLook(window, "pbDownloadItemOpen"), QString("open"));
        // Once the first data named the size, the row shows it.
        QCOMPARE(cellText(window, kAction, SizeColumn), QString(steps.size() > 1 ? "1000B" : "Unknown"));
    }

    // Two finished rows come first, then 7 and 9 are queued; the first data of 7 must leave it at
    // index 2 and keep its check box ticked.
    void secondStartKeepsPlaceAndCheck()
    {
        finishedPackages({1, 2});
        DownloadWidget window;
        play(window, "queue");
        // Action 9 is announced without a stored record: the window lists it from the signal
        // alone.
        emit m_hub->SigStartDownload(-1, record(9, QString(), 0, 0), 0, -1);
        check(window, {kAction});
        play(window, "data");
        QCOMPARE(listedActions(window), (QList<int>{1, 2, kAction, 9}));
        QVERIFY(rowBox(window, kAction)->isChecked());
        QCOMPARE(cellText(window, kAction, SizeColumn), QString("1000B"));
        // An item without a size rebuilds the row but leaves the stored record alone: the
        // next step still measures against the known size.
        emit m_hub->SigStartDownload(1, record(kAction, QString(), 0, 0), 0, 0);
        // The rebuilt row keeps its place, index 2, after the two finished rows.
        QCOMPARE(rowOf(window, kAction), 2);
        QVERIFY(rowBox(window, kAction)->isChecked());
        // The item above carried size 0, yet 500 still reads as 50 percent, because the stored
        // record kept kSize.
        play(window, "progress 500");
        QCOMPARE(statusOf(window, kAction), QString("bar 50"));
    }

    void progressWithoutPercentage_data()
    {
        // Each row gives a size for which no percentage can be worked out.
        QTest::addColumn<qint64>("recordSize");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::newRow("size 0") << 0LL << 500LL << 0LL;
        QTest::newRow("unknown size") << -1LL << 500LL << -1LL;
        // 100000000000 / 1 * 100 is far above the largest int, 2147483647.
        QTest::newRow("quotient beyond an int") << 1LL << 100000000000LL << 1LL;
        // 150 of 100 would be 150 percent.
        QTest::newRow("more than the size") << 100LL << 150LL << 100LL;
    }

    void progressWithoutPercentage()
    {
        QFETCH(qint64, recordSize);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        const ActItemData item = record(kAction, QString(), recordSize, 0);
        QVERIFY(addUnfinished(item));
        DownloadWidget window;
        // Queued, so the row starts as Downloading | Paused at "bar 0".
        emit m_hub->SigStartDownload(-1, item, 0, -1);
        emit m_hub->SigDownloadProgress(0, kAction, received, total);
        // Bar and bits stay as they were; the byte count is stored all the same.
        QCOMPARE(statusOf(window, kAction), QString("bar 0"));
        QCOMPARE(window.getItemStatus(kAction), Downloading | Paused);
        // The record takes the received count even though the bar did not move.
        QCOMPARE(unfinishedRecords().value(kAction).hasDownloaded, received);
    }

    // Progress for action 99, which the window does not list, must neither add a row nor give 99
    // any bits.
    void progressIgnoredWithoutBar()
    {
        QVERIFY(addUnfinished(record(kAction, QString(), kSize, 0)));
        DownloadWidget window;
        emit m_hub->SigDownloadProgress(0, 99, 10, kSize); // an action the window does not list
        QCOMPARE(window.getItemStatus(99), 0);
        QCOMPARE(listedActions(window), QList<int>{kAction});
    }

    // The first progress is written at once; steps that follow close behind are held and written
    // together later, while a pause and the final piece are written straight away.
    void recordWrites()
    {
        DownloadWidget window;
        play(window, {"queue", "data", "progress 100"});
        // The first progress after the data goes to the record immediately.
        QCOMPARE(unfinishedRecords().value(kAction).hasDownloaded, 100LL);
        play(window, {"progress 200", "progress 300"});
        // Steps close together are written together, a little later.
        QCOMPARE(unfinishedRecords().value(kAction).hasDownloaded, 100LL);
        // QTRY spins the event loop until the held write of 300 lands.
        QTRY_COMPARE(unfinishedRecords().value(kAction).hasDownloaded, 300LL);
        // A pause is written at once.
        play(window, {"progress 400", "paused"});
        QCOMPARE(unfinishedRecords().value(kAction).hasDownloaded, 400LL);
        // So is the last piece, which the client moves to the finished records.
        play(window, {"progress 500", "progress 1000"});
        // Reaching 1000 of 1000 writes at once, before any finish signal.
        QCOMPARE(unfinishedRecords().value(kAction).hasDownloaded, 1000LL);
    }

    // Closing the window with 600 still held must still write it to the record.
    void pendingWriteAtClose()
    {
        {
            DownloadWidget window;
            play(window, {"queue", "data", "progress 100", "progress 600"});
        }
        QCOMPARE(unfinishedRecords().value(kAction).hasDownloaded, 600LL);
    }

    // Checks that a progress step is handled inside the emit without running the event loop: a
    // call queued before the step must still be waiting when the step's handlers run.
    void progressHandledWithoutEventLoop()
    {
        DownloadWidget window;
        play(window, {"queue", "data"});
        bool queuedRan = false;
        QObject receiver;
        // A queued call runs only when events are processed, so queuedRan stays false unless
        // something spins the loop.
        QMetaObject::invokeMethod(&receiver, [&] { queuedRan = true; }, Qt::QueuedConnection);
        // Starts true so that a handler that never ran also fails the check.
        bool ranDuringStep = true;
        // Both objects live on this thread, so the connection is direct and the lambda runs inside
        // the emit.
        connect(m_hub.get(), &CActUpdateMangr::SigDownloadProgress, &receiver,
                [&](int, int, qlonglong, qlonglong) { ranDuringStep = queuedRan; });
        play(window, "progress 500");
        QVERIFY(!ranDuringStep);
        QCOMPARE(statusOf(window, kAction), QString("bar 50"));
        // Once the loop runs, the queued call must get through.
        QTRY_VERIFY(queuedRan);
    }

    // ---- a progress bar goes with its row ----

    void progressAfterBarIsGone_data()
    {
        // How the row's bar disappears before the next progress arrives.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("statusAfter");
        QTest::newRow("row deleted") << "row delete" << "<none>";
        QTest::newRow("deleted by the command") << "batch delete" << "<none>";
        QTest::newRow("row rebuilt as finished") << "rebuilt finished" << "Downloaded";
        // The rebuilt row has a fresh bar, which takes 600 / 1000 = "bar 60".
        QTest::newRow("table emptied and listed again") << "emptied" << "bar 60";
    }

    void progressAfterBarIsGone()
    {
        QFETCH(QString, how);
        QFETCH(QString, statusAfter);
        // 100 bytes on disk and stored, of 1000, so the row starts with a bar.
        const QString package = m_folder->writePackage("p7", QByteArray(100, 'x'));
        const ActItemData item = record(kAction, package, kSize, 100);
        QVERIFY(addUnfinished(item));
        // A finished action 3 gives the "emptied" case something to filter out and list again.
        QVERIFY(addFinished(record(3, m_folder->writePackage("f3", "zip"), 3, 3)));
        DownloadWidget window;
        window.show();
        QVERIFY(barOf(window, kAction));
        if (how == "row delete") {
            hoverAction(window, kAction);
            button(window, "pbDownloadItemDelete")->click();
        } else if (how == "batch delete") {
            check(window, {kAction});
            button(window, "pbDelete")->click();
        } else if (how == "rebuilt finished") {
            ActItemData whole = item;
            whole.hasDownloaded = kSize;
            // A start signal whose count equals the size rebuilds the row as finished.
            emit m_hub->SigStartDownload(-1, whole, 0, -1);
        } else {
            QCheckBox* notAdded = window.findChild<QCheckBox*>("checkBoxNotAdded");
            // Marks action 3 as added, so that showing only actions not added drops it.
            window.OnAddedAction(QDir(m_folder->path()).filePath("f3/f3.hts"));
            notAdded->click(); // the finished action 3 goes
            notAdded->click(); // every record again
            // Listed again, finished before downloading: 3, then 7.
            QCOMPARE(listedActions(window), (QList<int>{3, kAction}));
        }
        // The old bar is freed now; the client's next signals must not reach it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // 600 of 1000 against the row as it now stands, or against no row at all.
        emit m_hub->SigDownloadProgress(0, kAction, 600, kSize);
        QCOMPARE(statusOf(window, kAction), statusAfter);
        emit m_hub->SigDownloadProgress(0, kAction, kSize, kSize);
        emit m_hub->sigOnDownloadFinish(kAction);
        // Flushes whatever the finish freed before the bits are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The Downloaded bit is set even when the row is gone, because the bits are kept apart
        // from the rows.
        QCOMPARE(window.getItemStatus(kAction) & Downloaded, Downloaded);
        if (statusAfter != "<none>")
            QCOMPARE(statusOf(window, kAction), QString("Downloaded"));
    }

    // ---- the hovered row ----

    void hoverPlacesButtons()
    {
        // A finished row and a paused one with 1 of 3 bytes, giving a hidden pause button and a
        // "resume" one.
        QVERIFY(addFinished(record(1, m_folder->writePackage("f1", "zip"), 3, 3)));
        QVERIFY(addUnfinished(record(2, m_folder->writePackage("f2", "z"), 3, 1)));
        DownloadWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CTableWidget* table = tableOf(window);
        // The header's 34 pixels are added to every button's y: the buttons are children of the
        // table, while the cell rectangles are measured in its viewport below the header.
        QCOMPARE(table->horizontalHeader()->height(), 34);

        const struct {
            int action;
            const char* pause;
        } rows[] = {{1, "hidden"}, {2, "resume"}};
        for (const auto& row : rows) {
            hoverAction(window, row.action);
            const QRect cell = table->visualItemRect(table->item(rowOf(window, row.action), OperationColumn));
            const struct {
                const char* name;
                int offset;
            } buttons[] = {{"pbDownloadItemPause", 8}, {"pbDownloadItemDelete", 32}, {"pbDownloadItemOpen", 56}};
            for (const auto& b : buttons) {
                QPushButton* pushButton = button(window, b.name);
                QCOMPARE(pushButton->parentWidget(), static_cast<QWidget*>(table));
                // Centred in the cell: with a 54 pixel row and a 16 pixel button the y is cell top
                // + 34 + 19.
                QCOMPARE(pushButton->pos(),
                         QPoint(cell.left() + b.offset, cell.top() + 34 + (cell.height() - pushButton->height()) / 2));
                QVERIFY(pushButton->text().isEmpty());
            }
            QCOMPARE(buttonLook(window, "pbDownloadItemPause"), QString(row.pause));
            QCOMPARE(buttonLook(window, "pbDownloadItemDelete"), QString("delete"));
            QCOMPARE(button(window, "pbDownloadItemOpen")->height(), 16);
            // Only the hovered row has the dark background; every other row has none.
            const int hovered = rowOf(window, row.action);
            for (int r = 0; r < table->rowCount(); ++r)
                QCOMPARE(background(table, r), r == hovered ? QColor("#4b4b4b") : QColor(Qt::transparent));
        }

        // The pointer leaves the table: no highlight, no buttons.
        QEvent leave(QEvent::Leave);
        // A Leave event is what the table takes as the pointer leaving it.
        QApplication::sendEvent(table, &leave);
        for (const char* name : {"pbDownloadItemPause", "pbDownloadItemDelete", "pbDownloadItemOpen"})
            QCOMPARE(buttonLook(window, name), QString("hidden"));
        for (int r = 0; r < table->rowCount(); ++r)
            QCOMPARE(background(table, r), QColor(Qt::transparent));
        // With nothing hovered the buttons act on nothing.
        button(window, "pbDownloadItemDelete")->click();
        // A delete click with no hovered row deletes nothing.
        QCOMPARE(listedActions(window), (QList<int>{1, 2}));
    }

    // Scrolling with the pointer still must keep the buttons on the hovered index, now at its new
    // place on screen, and acting for that index's action.
    void scrollKeepsButtonsOnHoveredIndex()
    {
        QList<int> actions;
        for (int id = 1; id <= 20; ++id)
            actions << id;
        finishedPackages(actions);
        DownloadWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CTableWidget* table = tableOf(window);
        // Finished rows are listed by ascending id, so index 5 is action 6.
        hoverRow(window, 5);
        table->verticalScrollBar()->setValue(3);
        const QRect cell = table->visualItemRect(table->item(5, OperationColumn));
        QPushButton* open = button(window, "pbDownloadItemOpen");
        QCOMPARE(open->pos(), QPoint(cell.left() + 56, cell.top() + 34 + (cell.height() - open->height()) / 2));
        // The buttons still act on the hovered index's action.
        OpenedUrls opened;
        open->click();
        // Open shows the package's folder, f6, rather than the zip inside it.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QDir(m_folder->path()).filePath("f6"))});
    }

    // ---- deleting ----

    void deleteTouchesOnlyThePackageFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("byCommand");
        // The refusal text the client is expected to log; the package folder goes only when this
        // is empty.
        QTest::addColumn<QString>("refusal"); // empty: the package folder goes
        const struct {
            const char* kind;
            const char* refusal;
        } kinds[] = {
            {"normal package", ""},
            {"package directly in the action folder", "is the action folder itself"},
            {"package outside the action folder", "lies outside the action folder"},
            {"folder linked to outside", "is reached through a link"},
            {"folder linked inside the action folder", "is reached through a link"},
            {"relative path climbing out", "lies outside the action folder"},
        };
        // Each kind is tried twice, through the row button and through the bottom Delete command,
        // which log under different names.
        for (const auto& k : kinds) {
            QTest::newRow(qPrintable(QString("%1, row button").arg(k.kind))) << k.kind << false << k.refusal;
            QTest::newRow(qPrintable(QString("%1, Delete").arg(k.kind))) << k.kind << true << k.refusal;
        }
    }

    void deleteTouchesOnlyThePackageFolder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, byCommand);
        QFETCH(QString, refusal);
        const QDir actions(m_folder->path());
        QString package;
        // Stays empty for the normal package, whose folder must be removed.
        QString kept; // a file that must survive
        if (kind == "normal package") {
            package = m_folder->writePackage("normal", "zip");
        } else if (kind == "package directly in the action folder") {
            package = actions.filePath("direct.zip");
            QVERIFY(NelvoTest::writeFile(package, "zip"));
            kept = package;
        } else if (kind == "package outside the action folder") {
            package = m_folder->outside("elsewhere/o.zip");
            QVERIFY(QDir().mkpath(m_folder->outside("elsewhere")));
            QVERIFY(NelvoTest::writeFile(package, "zip"));
            kept = package;
        } else if (kind == "folder linked to outside") {
            QVERIFY(QDir().mkpath(m_folder->outside("target")));
            QVERIFY(NelvoTest::writeFile(m_folder->outside("target/l.zip"), "zip"));
            QVERIFY(QFile::link(m_folder->outside("target"), actions.filePath("linked")));
            package = actions.filePath("linked/l.zip");
            kept = m_folder->outside("target/l.zip");
        } else if (kind == "folder linked inside the action folder") {
            kept = m_folder->writePackage("real", "zip");
            QVERIFY(QFile::link(actions.filePath("real"), actions.filePath("alias")));
            package = actions.filePath("alias/real.zip");
        } else {
            QVERIFY(QDir().mkpath(m_folder->outside("up")));
            kept = m_folder->outside("up/u.zip");
            QVERIFY(NelvoTest::writeFile(kept, "zip"));
            package = actions.filePath("../up/u.zip");
        }
        QVERIFY(addFinished(record(kAction, package, 3, 3)));
        // A second, ordinary finished action that must come through every case untouched.
        QVERIFY(addFinished(record(2, m_folder->writePackage("other", "zip"), 3, 3)));
        DownloadWidget window;
        window.show();
        QCOMPARE(listedActions(window), (QList<int>{2, kAction}));

        // The expected log line names the handler that refused.
        const char* operation = byCommand ? "OnDeleteSelBtnClicked" : "OnDeleteBtnClicked";
        // QTest fails the slot if an ignored message is never printed, so each refusal must really
        // be logged, once, with this text.
        if (!refusal.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QString("^ERROR %1: the folder .* of action 7 %2; its files are kept$")
                                                                    .arg(operation, refusal)));
        if (byCommand) {
            check(window, {kAction});
            button(window, "pbDelete")->click();
        } else {
            hoverAction(window, kAction);
            button(window, "pbDownloadItemDelete")->click();
        }

        // In every case the record of 7 goes from the list and from the records; only the files
        // are kept on refusal.
        QCOMPARE(listedActions(window), QList<int>{2});
        QVERIFY(!finishedRecords().contains(kAction));
        QVERIFY(finishedRecords().contains(2));
        // The finished records file is rewritten, not removed.
        QVERIFY(QFileInfo::exists(g_sDownloadedActInfoXMLPath));
        QVERIFY(QFileInfo::exists(actions.filePath("other/other.zip")));
        if (refusal.isEmpty())
            QVERIFY(!QFileInfo::exists(actions.filePath("normal")));
        else
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
        // The table is enabled again once the delete is done.
        QVERIFY(tableOf(window)->isEnabled());
    }

    // The current cell is row 0 (action 1) while action 2 is hovered: the row button must take the
    // hovered action.
    void rowDeleteTakesTheHoveredAction()
    {
        finishedPackages({1, 2, 3});
        DownloadWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CTableWidget* table = tableOf(window);
        hoverAction(window, 2);
        table->setCurrentCell(0, NameColumn); // another current cell than the hovered one
        button(window, "pbDownloadItemDelete")->click();
        QCOMPARE(listedActions(window), (QList<int>{1, 3}));
        QVERIFY(!QFileInfo::exists(QDir(m_folder->path()).filePath("f2")));

        // A middle row: the buttons stand on the row that took its place, which is not
        // highlighted until the pointer enters another row.
        QPushButton* open = button(window, "pbDownloadItemOpen");
        // After deleting the middle row the buttons stay at index 1, which now holds action 3.
        const QRect second = table->visualItemRect(table->item(1, OperationColumn));
        QCOMPARE(open->y(), second.top() + 34 + (second.height() - open->height()) / 2);
        QVERIFY(!open->isHidden());
        // That row is not highlighted: the highlight follows the pointer entering a row, not the
        // deletion.
        QVERIFY(!table->item(1, NameColumn)->data(Qt::BackgroundRole).isValid());

        // The last row: highlight and buttons move to the new last row.
        button(window, "pbDownloadItemDelete")->click();
        QCOMPARE(listedActions(window), QList<int>{1});
        const QRect first = table->visualItemRect(table->item(0, OperationColumn));
        QCOMPARE(open->y(), first.top() + 34 + (first.height() - open->height()) / 2);
        // With the last row gone, highlight and buttons move to the row before it.
        QCOMPARE(background(table, 0), QColor("#4b4b4b"));
    }

    void deletingAPausedDownloadRemovesItsPartialPackage()
    {
        // 40 bytes of 1000 stored: a paused download with its partial package on disk.
        const QString partial = m_folder->writePackage("part", QByteArray(40, 'x'));
        QVERIFY(addUnfinished(record(kAction, partial, kSize, 40)));
        DownloadWidget window;
        window.show();
        hoverAction(window, kAction);
        button(window, "pbDownloadItemDelete")->click();
        QCOMPARE(listedActions(window), QList<int>());
        QVERIFY(!QFileInfo::exists(QDir(m_folder->path()).filePath("part")));
        QVERIFY(unfinishedRecords().isEmpty());
        // getItemStatus() still reports Paused for a row that no longer exists.
        QCOMPARE(window.getItemStatus(kAction), Paused); // the bits outlive the row
    }

    // ---- the window ----

    void frameAndColumns()
    {
        DownloadWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A fixed 1024 by 618 window, without a frame and with a translucent background.
        QCOMPARE(window.size(), QSize(1024, 618));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window.findChild<QLabel*>("labelDownloadList")->text(), QString("Download Lists "));
        CTableWidget* table = tableOf(window);
        QList<int> widths;
        QStringList labels;
        for (int column = 0; column < table->columnCount(); ++column) {
            widths << table->columnWidth(column);
            labels << table->horizontalHeaderItem(column)->text();
        }
        // The seven columns add up to 944 pixels, the first one 37 wide for the check boxes.
        QCOMPARE(widths, (QList<int>{37, 265, 94, 142, 151, 142, 113}));
        QCOMPARE(labels, (QStringList{"", "Name", "Size", "Date Downloaded", "Status", "Syncing", "Operations"}));
        QCheckBox* selectAll = window.findChild<QCheckBox*>("checkBox_selall");
        QCOMPARE(selectAll->parentWidget(), static_cast<QWidget*>(table->horizontalHeader()));
        // The select-all box sits in the header over the first column, ending before pixel 37.
        QVERIFY(selectAll->geometry().right() < 37);
        QVERIFY(!button(window, "pbAddToSyncList")->isEnabled());
        QVERIFY(button(window, "pbCloseWin")->isHidden());
        // pbClose hides the window rather than closing it.
        button(window, "pbClose")->click();
        QVERIFY(window.isHidden());
    }

    void dragOnlyByTheTitleBand_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("top of the band") << 2 << int(Qt::LeftButton) << true;
        // The drag band ends at y 37; a press at 38 does not move the window.
        QTest::newRow("last line of the band") << 37 << int(Qt::LeftButton) << true;
        QTest::newRow("just below the band") << 38 << int(Qt::LeftButton) << false;
        QTest::newRow("bottom row") << 600 << int(Qt::LeftButton) << false;
        // Only the left button drags.
        QTest::newRow("right button") << 10 << int(Qt::RightButton) << false;
    }

    void dragOnlyByTheTitleBand()
    {
        QFETCH(int, pressY);
        QFETCH(int, button);
        // The data column is an int, so it is cast back to a mouse button here.
        const auto mouseButton = Qt::MouseButton(button);
        QFETCH(bool, moves);
        DownloadWidget window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();
        const QPoint local(500, pressY);
        // Presses are made in window coordinates and moves in global ones, so the press point is
        // kept in both.
        const QPoint pressed = window.mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, pressed, mouseButton, mouseButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        // Two moves each measured from the press point, not from each other, so the window must
        // end 40, 25 away from where it started, not 70, 45.
        for (const QPoint step : {QPoint(30, 20), QPoint(40, 25)}) {
            const QPoint global = pressed + step;
            // The held button goes into the buttons field, which is where the drag reads it from.
            QMouseEvent move(QEvent::MouseMove, window.mapFromGlobal(global), global, Qt::NoButton, mouseButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&window, &move);
        }
        QCOMPARE(window.pos(), moves ? start + QPoint(40, 25) : start);
    }
};

NELVO_TEST_MAIN(TestDownloadWidget)
#include "tst_downloadwidget.moc"
