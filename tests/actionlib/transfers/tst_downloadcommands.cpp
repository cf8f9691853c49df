// The download window's commands on the checked rows and its hand-over to the sync list:
// the select-all box, "Pause", "All Start", "Delete", "Open Folder", the row open button,
// "Show only not added", "Add to sync list" with the sync page's answers (our sync page
// stand-in receives the hand-over and answers as the main window wires it), and the robot
// reports that enable the hand-over.
#include "CMessageBox.h"
#include "DownloadWindowFixture.h"
#include "Syncora.h"

#include <QListWidget>

using namespace DownloadWindowTest;

namespace {

// The action ids of every hand-over to the sync list (the vector lives only during the call).
struct HandOvers
{
    // The lambda's context object is the member receiver, so the connection lasts only as long as
    // this HandOvers. Each emission's ids are copied out at once rather than keeping the vector
    // passed by reference.
    explicit HandOvers(DownloadWidget& window)
    {
        QObject::connect(&window, &DownloadWidget::SigAddToSyncList, &receiver, [this](QVector<ActItemData>& items) {
            QVector<int> actions;
            for (const ActItemData& item : items)
                actions << item.actionId;
            emissions << actions;
        });
    }
    // The number of hand-overs recorded and not yet taken; takeFirst() is only valid while this is
    // above zero, since QList::takeFirst needs a non-empty list.
    int count() const { return emissions.size(); }
    // Removes and returns the oldest hand-over. A test that clicks again after takeFirst() can
    // then compare count() with zero to show that the new click handed nothing over.
    QVector<int> takeFirst() { return emissions.takeFirst(); }

    QObject receiver;
    // One vector of action ids per emission of SigAddToSyncList, oldest first, in the order the
    // window listed the items.
    QList<QVector<int>> emissions;
};

} // namespace

// Every test gets a fresh client from init(). It writes its records before building a
// DownloadWidget, so the window starts with them, and it adds running downloads afterwards through
// the hub's signal.
class TestDownloadCommands : public QObject
{
    Q_OBJECT

private:
    ClientOnFolder m_client;
    // These bind to m_client's own unique_ptr members, not to what they point at, so they follow
    // whatever setUp() puts there. m_client is declared first, so it is constructed before they
    // bind.
    std::unique_ptr<ActionFolder>& m_folder = m_client.folder;
    std::unique_ptr<CActUpdateMangr>& m_hub = m_client.hub;

    // The path where tests expect the package of action id to be. For id 4 that is <action
    // folder>/a4/a4.zip, which is the package finished(4) writes through writePackage("a4", ...).
    QString package(int actionId) const
    {
        return QDir(m_folder->path()).filePath(QString("a%1/a%1.zip").arg(actionId));
    }
    // Writes a package and records the action as finished, with category going into actionSonType
    // (7 is used below as one the sync page does not know). QVERIFY here returns only from this
    // helper, not from the calling test.
    void finished(int actionId, int category = 1)
    {
        ActItemData item = record(actionId, m_folder->writePackage(QString("a%1").arg(actionId), "zip"), 3, 3);
        item.actionSonType = category;
        QVERIFY(addFinished(item));
    }
    void paused(int actionId)
    {
        // An unfinished record with a package on disk. Tests expect such a row to show as Paused
        // and to be resumable by "All Start".
        QVERIFY(addUnfinished(record(actionId, m_folder->writePackage(QString("a%1").arg(actionId), "zi"), 3, 2)));
    }
    // A download queued from a page: it counts as running.
    void queued(int actionId)
    {
        // The record has no file path, so nothing on disk backs it.
        const ActItemData item = record(actionId, QString(), 0, 0);
        QVERIFY(addUnfinished(item));
        // The hub's start signal is what makes the window treat the row as running, which blocks
        // deletion and the "not added" filter in the tests below.
        emit m_hub->SigStartDownload(-1, item, 0, -1);
    }

private slots:
    void init()
    {
        // setUp() rebuilds folder and hub each time, and the clear keeps message-box counts per
        // test.
        QVERIFY(m_client.setUp());
        CMessageBox::clearShown();
    }

    void cleanup()
    {
        m_client.tearDown();
    }

    // ---- check boxes ----

    void selectAllRoundTrip()
    {
        for (int id : {1, 2, 3})
            finished(id);
        DownloadWidget window;
        QCheckBox* all = window.findChild<QCheckBox*>("checkBox_selall");
        auto states = [&] {
            QList<bool> boxes;
            for (int id : {1, 2, 3})
                boxes << rowBox(window, id)->isChecked();
            return boxes;
        };
        // The select-all box ticks every row. check() toggles the boxes it names, so calling it
        // twice on row 2 unticks and then reticks it, and the select-all box follows each time.
        all->click();
        QCOMPARE(states(), (QList<bool>{true, true, true}));
        check(window, {2});
        QVERIFY(!all->isChecked());
        check(window, {2});
        QVERIFY(all->isChecked());
        all->click();
        QCOMPARE(states(), (QList<bool>{false, false, false}));
        check(window, {1, 2, 3});
        QVERIFY(all->isChecked());
        // A new row comes unchecked: the table's row watch unticks the select-all box.
        queued(9);
        // QTRY_VERIFY polls until the timeout, so the untick may arrive only after the event loop
        // has run.
        QTRY_VERIFY(!all->isChecked());
    }

    // ---- the bottom row ----

    void commandsWithNothingChecked_data()
    {
        QTest::addColumn<QString>("command");
        // One data row per bottom-row command, named by the button's object name.
        for (const char* command : {"pbPause", "pbAllStart", "pbDelete", "pbAddToSyncList"})
            QTest::newRow(command) << command;
    }

    void commandsWithNothingChecked()
    {
        QFETCH(QString, command);
        finished(1);
        paused(2);
        DownloadWidget window;
        // An open port enables "Add to sync list" (see robotReports), so its click below is really
        // handled and not just ignored by a disabled button.
        window.OnPortOpenChanged(1);
        queued(3);
        HandOvers handed(window);
        // The status bits are taken before the click, so the comparison after it shows that no row
        // changed.
        const QList<int> bits{window.getItemStatus(1), window.getItemStatus(2), window.getItemStatus(3)};
        button(window, qPrintable(command))->click();
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 3}));
        QCOMPARE((QList<int>{window.getItemStatus(1), window.getItemStatus(2), window.getItemStatus(3)}), bits);
        QCOMPARE(handed.count(), 0);
        QVERIFY(finishedRecords().contains(1));
        QCOMPARE(unfinishedRecords().keys(), (QList<int>{2, 3}));
        QVERIFY(QFileInfo::exists(package(1)) && QFileInfo::exists(package(2)));
        QVERIFY(button(window, qPrintable(command))->isEnabled());
    }

    void deleteFromTheBottomKeepsRunningDownloads()
    {
        finished(1);
        paused(2);
        finished(4);
        DownloadWidget window;
        queued(3);
        QCOMPARE(listedActions(window), (QList<int>{1, 4, 2, 3}));
        check(window, {1, 2, 3, 4});
        QStringList order;
        // Records which action sits in each row just before that row goes, giving the order of
        // removal.
        connect(tableOf(window)->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [&](const QModelIndex&, int first, int) { order << QString::number(actionAt(window, first)); });
        button(window, "pbDelete")->click();
        // Rows are listed as 1, 4, 2, 3, so removal runs from the bottom up (2, 4, 1) and skips
        // the running download 3.
        QCOMPARE(order, (QStringList{"2", "4", "1"}));
        QCOMPARE(listedActions(window), QList<int>{3});
        QVERIFY(finishedRecords().isEmpty());
        QCOMPARE(unfinishedRecords().keys(), QList<int>{3});
        // The whole package folder of each deleted action must be gone, not just the zip inside
        // it.
        for (int id : {1, 2, 4})
            QVERIFY(!QFileInfo::exists(QFileInfo(package(id)).path()));
        QVERIFY(tableOf(window)->isEnabled() && button(window, "pbDelete")->isEnabled());
    }

    void allStartResumesOnlyCheckedPausedRows()
    {
        finished(1);
        paused(2);
        paused(3);
        DownloadWidget window;
        // Only checked rows that are paused resume: row 2 is unchecked and stays Paused, and the
        // finished row 1 is left as it is.
        check(window, {1, 3});
        button(window, "pbAllStart")->click();
        QCOMPARE(window.getItemStatus(2), Paused);
        QCOMPARE(window.getItemStatus(3), Downloading);
        QCOMPARE(window.getItemStatus(1), Downloaded);
    }

    void openingFolders()
    {
        finished(1);
        QVERIFY(QDir().mkpath(m_folder->outside("away")));
        QVERIFY(NelvoTest::writeFile(m_folder->outside("away/x.zip"), "zip"));
        // Action 2's package lies outside the action folder, so its open button must refuse it.
        QVERIFY(addFinished(record(2, m_folder->outside("away/x.zip"), 3, 3)));
        DownloadWidget window;
        window.show();
        OpenedUrls opened;
        button(window, "pbOpenFolder")->click();
        // Hovering over a row is what brings up its own open button.
        hoverAction(window, 1);
        button(window, "pbDownloadItemOpen")->click();
        // The expected log line must be registered before the click that writes it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ERROR OnOpenBtnClicked: the folder .*away of action 2 lies "
                                                            "outside the action folder; not opened$"));
        hoverAction(window, 2);
        button(window, "pbDownloadItemOpen")->click();
        // Only two addresses are opened: the action folder itself and action 1's package folder.
        QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(m_folder->path()),
                                           QUrl::fromLocalFile(QFileInfo(package(1)).path())}));
    }

    // ---- show only not added ----

    void showOnlyNotAddedWhileDownloading()
    {
        finished(1);
        DownloadWidget window;
        queued(2);
        QCheckBox* notAdded = window.findChild<QCheckBox*>("checkBoxNotAdded");
        window.OnAddedAction(package(1));
        // Clicks once to tick and once to untick. While download 2 runs, each click shows one
        // warning and the box still toggles, but the listing never changes.
        for (bool ticked : {true, false}) {
            CMessageBox::clearShown();
            notAdded->click();
            QCOMPARE(CMessageBox::shown().size(), 1);
            const CMessageBox::Shown box = CMessageBox::lastShown();
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.title, QString());
            QCOMPARE(box.text, QString("Finding some actions is downing! please wait or pause it first!"));
            QCOMPARE(box.buttons, CMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.defaultButton, QMessageBox::NoButton);
            QCOMPARE(notAdded->isChecked(), ticked);
            QCOMPARE(listedActions(window), (QList<int>{1, 2}));
        }
    }

    void showOnlyNotAdded()
    {
        finished(2);
        finished(4);
        finished(6);
        paused(1);
        DownloadWidget window;
        // A package the client refused: nothing of it is left to resume.
        queued(3);
        // The refused download turns row 3 into a failed row ("Download failed"), with nothing
        // left of it to resume.
        emit m_hub->sigOnDownloadRefused(3);
        QCheckBox* notAdded = window.findChild<QCheckBox*>("checkBoxNotAdded");
        QCOMPARE(listedActions(window), (QList<int>{2, 4, 6, 1, 3}));
        window.OnAddedAction(package(4));
        window.OnAddedAction(package(6));
        check(window, {2});

        notAdded->click();
        // Ticked, the filter hides the added actions 4 and 6, and the checked row 2 keeps its
        // check.
        QCOMPARE(listedActions(window), (QList<int>{2, 1, 3}));
        QVERIFY(rowBox(window, 2)->isChecked());
        // The filter acts on clicks only: an action marked later stays listed.
        window.OnAddedAction(package(2));
        QCOMPARE(listedActions(window), (QList<int>{2, 1, 3}));

        notAdded->click();
        // Unticked, every record is listed again in ascending id order (1, 2, 3, 4, 6), not the
        // first order, and every check is cleared.
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 3, 4, 6}));
        for (int id : {1, 2, 3, 4, 6})
            QVERIFY(!rowBox(window, id)->isChecked());
        QCOMPARE(statusOf(window, 1), QString("bar 66"));
        QCOMPARE(window.getItemStatus(1), Paused);
        QCOMPARE(statusOf(window, 3), QString("Download failed"));
        QCOMPARE(window.getItemStatus(3), Failed);
        QCOMPARE(cellText(window, 4, SyncColumn), QString("Added"));
        QCOMPARE(CMessageBox::shown().size(), 0);

        // Ticked with no action added, then unticked with every record listed: nothing changes.
        for (int id : {2, 4, 6})
            window.OnRemoveAction(package(id));
        check(window, {6});
        // With nothing added, neither click changes the listing, and the check on row 6 survives
        // both.
        notAdded->click();
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 3, 4, 6}));
        notAdded->click();
        QCOMPARE(listedActions(window), (QList<int>{1, 2, 3, 4, 6}));
        QVERIFY(rowBox(window, 6)->isChecked());
    }

    // ---- the sync list ----

    void handOverToTheSyncPage()
    {
        finished(1);
        finished(2);
        finished(3);
        paused(4);
        DownloadWidget window;
        queued(5);
        queued(6);
        emit m_hub->sigOnDownloadRefused(6); // nothing of it is left to hand over
        Syncora sync;
        // Wired as the main window wires them: the hand-over goes to the sync page, and its added
        // and removed answers come back to the window.
        connect(&window, &DownloadWidget::SigAddToSyncList, &sync, &Syncora::OnSyncingAction);
        connect(&sync, &Syncora::SigAddedAction, &window, &DownloadWidget::OnAddedAction);
        connect(&sync, &Syncora::SigRemoveAction, &window, &DownloadWidget::OnRemoveAction);
        HandOvers handed(window);
        // A robot is connected: both sides hear it.
        sync.OnPortOpenChanged(1);
        window.OnPortOpenChanged(1);

        QVector<ActItemData> earlier{finishedRecords().value(2)};
        // Action 2 reaches the sync page directly, and its added answer marks the row before any
        // command is pressed.
        sync.OnSyncingAction(earlier); // already on the sync list
        QCOMPARE(cellText(window, 2, SyncColumn), QString("Added"));

        // Of the checked rows only 1 is finished and not yet added: 2 is already on the list, 4 is
        // paused, 5 is running and 6 was refused.
        check(window, {1, 2, 4, 5, 6});
        button(window, "pbAddToSyncList")->click();
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.takeFirst(), QVector<int>{1});
        // The sync page holds package paths in arrival order: action 2's first, then action 1's.
        QCOMPARE(sync.syncedActions(), (QStringList{package(2), package(1)}));
        QCOMPARE(cellText(window, 1, SyncColumn), QString("Added"));
        QCOMPARE(tableOf(window)->item(rowOf(window, 1), SyncColumn)->foreground().color(), QColor("#fea1aa"));
        QCOMPARE(window.getItemStatus(1), Downloaded | Added);

        // Everything checked is on the list or unfinished: nothing is handed over.
        button(window, "pbAddToSyncList")->click();
        QCOMPARE(handed.count(), 0);

        // Taken off the sync list, the action may go again.
        QListWidget* list = sync.findChild<QListWidget*>("listSyncActions");
        QVERIFY(list);
        // Row 1 of the sync list is action 1, the second package it received.
        list->setCurrentRow(1);
        sync.findChild<QPushButton*>("pbRemoveAction")->click();
        QCOMPARE(cellText(window, 1, SyncColumn), QString("Not added"));
        QCOMPARE(window.getItemStatus(1), Downloaded | NotAdded);
        button(window, "pbAddToSyncList")->click();
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.takeFirst(), QVector<int>{1});
    }

    void syncAnswers_data()
    {
        QTest::addColumn<QString>("reported"); // relative to the action folder
        QTest::addColumn<bool>("marks");
        // Only a file directly in the package folder, or the package itself, marks the row. The
        // folder name must match exactly, letter case included.
        QTest::newRow("a file in the package folder") << "a1/a1.hts" << true;
        QTest::newRow("the package itself") << "a1/a1.zip" << true;
        QTest::newRow("a file in a sub-folder") << "a1/music/a1.mp3" << false;
        QTest::newRow("a folder whose name starts alike") << "a11/a1.hts" << false;
        QTest::newRow("another letter case") << "A1/a1.hts" << false;
        QTest::newRow("the action folder") << "a1.hts" << false;
    }

    void syncAnswers()
    {
        QFETCH(QString, reported);
        QFETCH(bool, marks);
        finished(1);
        DownloadWidget window;
        const QString path = QDir(m_folder->path()).filePath(reported);
        window.OnAddedAction(path);
        QCOMPARE(cellText(window, 1, SyncColumn), QString(marks ? "Added" : "Not added"));
        QCOMPARE(window.getItemStatus(1), marks ? Downloaded | Added : Downloaded);
        window.OnRemoveAction(path);
        QCOMPARE(cellText(window, 1, SyncColumn), QString("Not added"));
        // A row that was never marked keeps plain Downloaded after a removal answer, while a
        // marked row gets the NotAdded bit.
        QCOMPARE(window.getItemStatus(1), marks ? Downloaded | NotAdded : Downloaded);
    }

    void addedAnswerStopsAtAnUnknownCategory()
    {
        // Row 1's unknown category comes first, and the added answer stops there, so row 2 is
        // never reached.
        finished(1, 7); // a category the sync page does not know
        finished(2);
        DownloadWidget window;
        window.OnAddedAction(QDir(m_folder->path()).filePath("a2/a2.hts"));
        QCOMPARE(cellText(window, 2, SyncColumn), QString("Not added"));
        // Removal answers scan every row.
        window.OnRemoveAction(QDir(m_folder->path()).filePath("a2/a2.hts"));
        // Row 2 gets NotAdded even though it was never marked Added.
        QCOMPARE(window.getItemStatus(2), Downloaded | NotAdded);
    }

    void robotReports_data()
    {
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<bool>("enabled");
        // The last report decides: an open port or a present card enables the hand-over, while
        // port 0 or no card disables it.
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("port open") << QStringList{"port 1"} << true;
        QTest::newRow("any non-zero port value") << QStringList{"port 2"} << true;
        QTest::newRow("card after the port closed") << QStringList{"port 0", "card 1"} << true;
        QTest::newRow("port closed after a card") << QStringList{"card 1", "port 0"} << false;
        QTest::newRow("no card after the port opened") << QStringList{"port 1", "card 0"} << false;
        QTest::newRow("port opened after no card") << QStringList{"card 0", "port 1"} << true;
    }

    void robotReports()
    {
        QFETCH(QStringList, reports);
        QFETCH(bool, enabled);
        DownloadWidget window;
        // Port reports come as the int of the robot link's signal.
        Syncora sync;
        connect(&sync, &Syncora::PortOpenChanged, &window, &DownloadWidget::OnPortOpenChanged);
        for (const QString& report : reports) {
            // The number after the first space, so "port 2" gives 2 and "card 0" gives 0.
            const int value = report.section(' ', 1).toInt();
            if (report.startsWith("port"))
                emit sync.PortOpenChanged(value);
            else
                window.slotOnReceiveRobotTFCardStatus(value != 0);
        }
        QCOMPARE(button(window, "pbAddToSyncList")->isEnabled(), enabled);
    }
};

NELVO_TEST_MAIN(TestDownloadCommands)
#include "tst_downloadcommands.moc"
