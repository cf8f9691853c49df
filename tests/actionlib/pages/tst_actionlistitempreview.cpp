// The action lists: rows, check boxes, the hovered row and its buttons, leaving the table;
// the favourite and download buttons against the real client and the loopback web
// service (one favourite question per row, only the latest answer counts, favour and
// unfavour, download records), the login gate, and the delete button of my uploads.
#include "ActionListItemPreview.h"
#include "ActionPackagePath.h"
#include "CMessageBox.h"
#include "DownLoadItemDelegate.h"
#include "ListTestSupport.h"
#include "MyUploadListItemPreview.h"
#include "NelvoTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Builds a minimal item with only an id, a name and a description, all derived from the id.
// aRefusedDownloadStillPressesTheButton depends on the name format, because its expected warning
// quotes "Action 41".
ActItemData action(int id)
{
    ActItemData item;
    item.actionId = id;
    item.actionName = QStringLiteral("Action %1").arg(id);
    item.actionDesciber = QStringLiteral("Description %1").arg(id);
    return item;
}

// Resizes the list to 400×646, then appends one row per id in the order given. Tests that compare
// rowIds rely on that order.
template <class List>
void fill(List& list, const QList<int>& ids)
{
    list.resize(400, 646);
    for (int id : ids)
        list.addItemData(action(id));
}

// Reads the background brush of a single cell. Column 1 is the default because most highlight
// checks look there. Callers pass only rows that still have an item in that column.
QBrush rowBrush(IActionListItemPreview& list, int row, int column = 1)
{
    return list.GetTableWidget()->item(row, column)->data(Qt::BackgroundRole).value<QBrush>();
}

// Sees the table's events that the list's own filter lets through.
class EventProbe : public QObject
{
public:
    // Collects every event type the probe receives, in arrival order. The leave test then checks
    // this list for the presence or absence of Leave, HoverLeave and Enter.
    QList<QEvent::Type> seen;
    // Returning false lets every event continue to the table. The probe only watches; it never
    // changes what the table receives.
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen << event->type();
        return false;
    }
};

} // namespace

// All tests share one loopback service and one login answer. init resets both, and the global
// client's user, before each test.
class TestActionListItemPreview : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase. init clears its scripts, recorded requests and favourites, so
    // every request count in a test covers only that test.
    LoopbackWebService m_service;
    // Owned by the test case: created in initTestCase and deleted in cleanupTestCase. init resets
    // its request counter so each test can assert exactly one login prompt.
    ListTest::LoginAnswer* m_login = nullptr;

    // Keeps only requests under /vex/collect/, in the order the service recorded them. This lets
    // favourThenUnfavourThenFavourAgain compare the exact find/add/cancel sequence.
    QStringList collectPaths() const
    {
        QStringList paths;
        for (const LoopbackWebService::Request& r : m_service.requests()) {
            if (r.path.startsWith("/vex/collect/"))
                paths << r.path;
        }
        return paths;
    }

    // Hovers a row and waits until the favourite state's answer shows the buttons.
    static bool hoverAndWaitForButtons(ActionListItemPreview& list, int row)
    {
        // The buttons become visible only after the favourite-state answer arrives. The helper
        // waits up to 10 s and returns false on timeout, so each caller wraps it in QVERIFY.
        ListTest::hoverRow(&list, row);
        return QTest::qWaitFor([&] { return list.getFirstBtn()->isVisible(); }, 10000);
    }

private slots:
    // If the service cannot start, the reason collected in why becomes the failure message. The
    // global client and the login answer are created once here and shared by every test.
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        g_actupdatemgr = new CActUpdateMangr;
        m_login = new ListTest::LoginAnswer;
    }

    void cleanupTestCase()
    {
        delete m_login;
        // The global is set to null after deletion so nothing that runs later can reach the
        // deleted client.
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.clear(); });
        // User -1 means every test starts logged out unless it sets a user itself, as the favour
        // and delete tests do with 5.
        g_actupdatemgr->SetUserID(-1);
        LoginStandIn::reset();
        m_login->requests = 0;
        // Clears the local folders between tests. Without this, download records and package files
        // written by one test or data row could be seen by the next.
        ListTest::clearLocalFolders();
    }

    // Checks the fixed row layout. Column 0 holds a check box. Column 1 carries the role
    // UserRole+1 text "CustomDownLoadItem". Column 2 has an item. Every row is 76 high.
    void rowsAreAddedAtTheEndAndClearedWhole()
    {
        IActionListItemPreview list;
        fill(list, {11, 12, 13});
        QTableWidget* table = list.GetTableWidget();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(ListTest::rowIds(&list), QList<int>({11, 12, 13}));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->item(row, 1)->data(Qt::UserRole + 1).toString(), QStringLiteral("CustomDownLoadItem"));
            QVERIFY(qobject_cast<QCheckBox*>(table->cellWidget(row, 0)));
            QVERIFY(table->item(row, 2));
            QCOMPARE(table->rowHeight(row), 76);
        }
        QVERIFY(table->isColumnHidden(0));
        list.setCheckVisual(true);
        // The widths are captured after the check column is made visible. The comparison after
        // ClearItems then shows that clearing keeps three columns and leaves their widths
        // untouched.
        const QList<int> widths = {table->columnWidth(0), table->columnWidth(1), table->columnWidth(2)};
        QCOMPARE(widths.first(), 26);

        list.ClearItems();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(QList<int>({table->columnWidth(0), table->columnWidth(1), table->columnWidth(2)}), widths);
        // Clearing also drops the hovered row back to -1. The next append starts again at row 0,
        // which is why the row ids become just {14}.
        QCOMPARE(list.hoveredRow(), -1);
        list.addItemData(action(14));
        QCOMPARE(ListTest::rowIds(&list), QList<int>({14}));
    }

    // Each row ticks some boxes and removes others, then expects a value from isAllCheck. An empty
    // list counts as all checked because no box is left unticked.
    void checkBoxes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<int>>("withoutBox"); // rows whose check box is taken away
        QTest::addColumn<bool>("allChecked");
        QTest::newRow("an empty list") << 0 << QList<int>{} << QList<int>{} << true;
        QTest::newRow("nothing ticked") << 3 << QList<int>{} << QList<int>{} << false;
        QTest::newRow("one of three ticked") << 3 << QList<int>{1} << QList<int>{} << false;
        QTest::newRow("every row ticked") << 3 << QList<int>{0, 1, 2} << QList<int>{} << true;
        // Rows 0 and 2 are ticked and row 1 has no box. isAllCheck skips the row without a box, so
        // the result is true.
        QTest::newRow("a row without a check box does not count") << 3 << QList<int>{0, 2} << QList<int>{1} << true;
    }
    void checkBoxes()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, ticked);
        QFETCH(QList<int>, withoutBox);
        QFETCH(bool, allChecked);
        IActionListItemPreview list;
        for (int i = 0; i < rows; ++i)
            list.addItemData(action(i + 1));
        QTableWidget* table = list.GetTableWidget();
        // Boxes are removed before any are ticked. No data row lists the same row in both ticked
        // and withoutBox, so the ticking loop never reaches a removed widget.
        for (int row : withoutBox)
            table->removeCellWidget(row, 0);
        for (int row : ticked)
            qobject_cast<QCheckBox*>(table->cellWidget(row, 0))->setChecked(true);
        QCOMPARE(list.isAllCheck(), allChecked);

        list.setAllCheckStatus(true);
        QVERIFY(list.isAllCheck());
        list.setAllCheckStatus(false);
        // After unticking all, the result is true only when every row lost its box. For example, 0
        // rows and 0 removed gives 0 == 0, so true; 3 rows with 1 removed gives false.
        QCOMPARE(list.isAllCheck(), rows == withoutBox.size());

        list.setCheckVisual(true);
        QVERIFY(!table->isColumnHidden(0));
        list.setCheckVisual(false);
        QVERIFY(table->isColumnHidden(0));
    }

    void aClickedCheckBoxIsReported()
    {
        IActionListItemPreview list;
        fill(list, {1, 2});
        QSignalSpy spy(&list, &IActionListItemPreview::sigCheckBoxClicked);
        // click() acts like a user press, unlike setChecked. This test expects exactly one
        // sigCheckBoxClicked per press.
        qobject_cast<QCheckBox*>(list.GetTableWidget()->cellWidget(1, 0))->click();
        QCOMPARE(spy.count(), 1);
    }

    void hoverMovesTheHighlightAndPlacesTheButtons()
    {
        IActionListItemPreview list;
        fill(list, {11, 12, 13});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTableWidget* table = list.GetTableWidget();
        // hoverRow without a column enters column 1, which is why the first signal carries the
        // arguments (1, 1).
        QSignalSpy entered(&list, &IActionListItemPreview::sigCellEntered);

        ListTest::hoverRow(&list, 1);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.first(), QVariantList({1, 1}));
        QCOMPARE(list.hoveredRow(), 1);
        // All three cells of the hovered row get the highlight colour, not only the hovered cell.
        for (int column = 0; column < 3; ++column)
            QCOMPARE(rowBrush(list, 1, column).color(), QColor("#4b4b4b"));
        QCOMPARE(list.getCurItemData().actionId, 12);
        // The buttons sit in column 2's cell. Each is 18×17 and vertically centred. For a 76-high
        // cell starting at y 76, top = 76 + (76-17)/2 = 76 + 29 = 105. The first button sits 8 px
        // from the cell's left edge and the second 34 px, which is 8 + 18 + 8.
        const QRect cell = table->visualItemRect(table->item(1, 2));
        const int top = cell.top() + (cell.height() - 17) / 2;
        QCOMPARE(list.getFirstBtn()->geometry(), QRect(cell.left() + 8, top, 18, 17));
        QCOMPARE(list.getSecondBtn()->geometry(), QRect(cell.left() + 34, top, 18, 17));
        QCOMPARE(list.secondButtonPos(), QPoint(cell.left() + 34, top));
        // The base list never shows them itself.
        QVERIFY(!list.getFirstBtn()->isVisible());

        // Another cell of the same row changes nothing.
        ListTest::hoverRow(&list, 1, 2);
        QCOMPARE(entered.count(), 1);

        // Moving to another row clears the old row back to transparent, highlights the new one,
        // and moves the current item to id 13.
        ListTest::hoverRow(&list, 2);
        QCOMPARE(entered.count(), 2);
        QCOMPARE(rowBrush(list, 1).color(), QColor(Qt::transparent));
        QCOMPARE(rowBrush(list, 2).color(), QColor("#4b4b4b"));
        QCOMPARE(list.getCurItemData().actionId, 13);
    }

    // Row 1's column-2 item is removed before the hover. The row is still highlighted and becomes
    // the hovered row, but sigCellEntered is not emitted. The current item stays 11 and the
    // buttons stay where row 0 put them.
    void aRowWithoutItsButtonCellIsHighlightedOnly()
    {
        IActionListItemPreview list;
        fill(list, {11, 12});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        ListTest::hoverRow(&list, 0);
        const QRect placed = list.getFirstBtn()->geometry();
        // takeItem hands ownership of the item back to the caller, so it is deleted here.
        delete list.GetTableWidget()->takeItem(1, 2);
        QSignalSpy entered(&list, &IActionListItemPreview::sigCellEntered);

        ListTest::hoverRow(&list, 1);
        QCOMPARE(list.hoveredRow(), 1);
        QCOMPARE(rowBrush(list, 1).color(), QColor("#4b4b4b"));
        QCOMPARE(entered.count(), 0);
        QCOMPARE(list.getCurItemData().actionId, 11);
        QCOMPARE(list.getFirstBtn()->geometry(), placed);
    }

    void leavingTheTableEndsTheHoverButKeepsTheCurrentItem()
    {
        IActionListItemPreview list;
        fill(list, {11, 12});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTableWidget* table = list.GetTableWidget();
        // The probe sits behind the list's own filter.
        EventProbe probe;
        // Qt runs the most recently installed filter first. Re-installing the list's filter after
        // the probe puts the list in front, so the probe only sees events the list passes on.
        table->removeEventFilter(&list);
        table->installEventFilter(&probe);
        table->installEventFilter(&list);

        ListTest::hoverRow(&list, 1);
        // The base list does not show its buttons by itself. They are shown by hand so the test
        // can see that leaving the table hides them.
        list.getFirstBtn()->show();
        list.getSecondBtn()->show();
        for (QEvent::Type type : {QEvent::Leave, QEvent::HoverLeave}) {
            QEvent leave(type);
            QApplication::sendEvent(table, &leave);
        }
        // The list's filter consumes both Leave and HoverLeave, so neither reaches the probe.
        QVERIFY(!probe.seen.contains(QEvent::Leave));
        QVERIFY(!probe.seen.contains(QEvent::HoverLeave));
        QCOMPARE(list.hoveredRow(), -1);
        QCOMPARE(rowBrush(list, 1).color(), QColor(Qt::transparent));
        QVERIFY(!list.getFirstBtn()->isVisible());
        QVERIFY(!list.getSecondBtn()->isVisible());
        QCOMPARE(list.getCurItemData().actionId, 12);
        // Other events of the table pass on.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(table, &enter);
        QVERIFY(probe.seen.contains(QEvent::Enter));

        // An empty list takes a Leave too.
        list.ClearItems();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(table, &leave);
        QCOMPARE(list.hoveredRow(), -1);
    }

    void oneFavouriteQuestionPerRowAndOnlyTheLatestAnswerCounts()
    {
        // The first question is held at the service; its answer would say "favourite".
        LoopbackWebService::Reply held;
        // The count of 1 holds only the first /vex/collect/find. Later finds get the service's
        // normal answer, so row 1's answer arrives first and row 0's stale answer arrives after
        // the release.
        held.hold = true;
        held.body = R"({"info":"0000","models":[{"collectRelationId":11}]})";
        m_service.scriptReply("/vex/collect/find", held, 1);
        ActionListItemPreview list;
        fill(list, {11, 12, 13});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Counts the client's answers to both questions. The wait after the release needs to see
        // 2.
        QSignalSpy answers(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult);

        ListTest::hoverRow(&list, 0);
        // Waits until row 0's question has reached the service, so row 1's question is clearly the
        // later one.
        QVERIFY(m_service.waitForRequests("/vex/collect/find", 1, 10000));
        ListTest::hoverRow(&list, 0, 2); // the same row: no question
        QVERIFY(hoverAndWaitForButtons(list, 1));
        // Exactly two finds were sent, one per row entered. Hovering row 0's other cell added
        // none.
        QCOMPARE(m_service.requestCount("/vex/collect/find"), 2);
        // Asked for the logged-out user too.
        for (const LoopbackWebService::Request& r : m_service.requestsTo("/vex/collect/find"))
            QCOMPARE(r.json.value("collectUserId").toString(), QStringLiteral("-1"));
        // The latest find concerns action 12, the row now hovered. Like the user id, the relation
        // id is sent as a string.
        QCOMPARE(m_service.requestsTo("/vex/collect/find").last().json.value("collectRelationId").toString(),
                 QStringLiteral("12"));
        QVERIFY(!list.isFavoured());
        QCOMPARE(list.getFirstBtn()->styleSheet(),
                 QStringLiteral("QPushButton{background: transparent;border-image: "
                                "url(:/res/images/btn_collection.png);width:18px;height:17px;}"));

        // The stale answer arrives and is ignored.
        m_service.releaseHeld();
        // The released answer claims action 11 is a favourite. After both answers arrive, the
        // state, the style sheet and the visibility of the buttons still reflect row 1's answer.
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 2, 10000);
        QVERIFY(!list.isFavoured());
        QVERIFY(list.getFirstBtn()->styleSheet().contains("btn_collection.png"));
        QVERIFY(list.getFirstBtn()->isVisible());
        QVERIFY(list.getSecondBtn()->isVisible());
    }

    void favourThenUnfavourThenFavourAgain()
    {
        // A logged-in user, so the clicks send add and cancel instead of asking for a login.
        g_actupdatemgr->SetUserID(5);
        ActionListItemPreview list;
        fill(list, {21});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(hoverAndWaitForButtons(list, 0));
        QVERIFY(!list.isFavoured());

        list.getFirstBtn()->click();
        // Waiting allows the toggle to follow the service's answer instead of the click itself.
        QTRY_VERIFY_WITH_TIMEOUT(list.isFavoured(), 10000);
        QCOMPARE(list.getFirstBtn()->styleSheet(),
                 QStringLiteral("QPushButton{background: transparent;border-image: "
                                "url(:/res/images/btn_collection_press.png);width:18px;height:17px;}"));
        list.getFirstBtn()->click();
        QTRY_VERIFY_WITH_TIMEOUT(list.getFirstBtn()->styleSheet().contains("btn_collection.png"), 10000);
        QVERIFY(!list.isFavoured());
        list.getFirstBtn()->click();
        QTRY_VERIFY_WITH_TIMEOUT(list.isFavoured(), 10000);
        // Only one find is sent, from the hover. After that the three clicks alternate add,
        // cancel, add.
        QCOMPARE(collectPaths(), QStringList({"/vex/collect/find", "/vex/collect/add", "/vex/collect/cancel",
                                              "/vex/collect/add"}));
        // Every request other than the find carries user "5" and relation "21", both as strings.
        for (const LoopbackWebService::Request& r : m_service.requests()) {
            if (r.path != "/vex/collect/find") {
                QCOMPARE(r.json.value("collectUserId").toString(), QStringLiteral("5"));
                QCOMPARE(r.json.value("collectRelationId").toString(), QStringLiteral("21"));
            }
        }
    }

    void downloadButtonShowsTheDownloadRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("no record") << "" << false;
        QTest::newRow("downloaded") << "downloaded" << true;
        QTest::newRow("downloading") << "downloading" << true;
    }
    void downloadButtonShowsTheDownloadRecords()
    {
        QFETCH(QString, record);
        QFETCH(bool, pressed);
        // Records are added before the list is built, so the check made on hover already sees
        // them.
        if (record == "downloaded")
            QVERIFY(CActUpdateMangr::AddDownloadedActInfo(action(31)));
        else if (record == "downloading")
            QVERIFY(CActUpdateMangr::AddDownloadingActInfo(action(31)));
        // Another action's record changes nothing.
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(action(99)));
        ActionListItemPreview list;
        fill(list, {31});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(hoverAndWaitForButtons(list, 0));
        // The two expected style sheets differ only in the pressed or plain download image.
        QCOMPARE(list.getSecondBtn()->styleSheet(),
                 pressed ? QStringLiteral("QPushButton{background: transparent;border-image: url(:/res/images/btn_download_press.png);}")
                         : QStringLiteral("QPushButton{background: transparent;border-image: url(:/res/images/btn_download.png);}"));
    }

    void aRefusedDownloadStillPressesTheButton_data()
    {
        QTest::addColumn<QString>("packageAddress"); // below the service's address when it starts with "/"
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("told");
        // Downloaded already: the client refuses it, and nothing need be said.
        QTest::newRow("downloaded already") << "/pkg/41.zip" << true << "";
        // It can never start: the user hears why.
        const QString told = "\"Action 41\" cannot be downloaded: the action library gives no address for its package.";
        QTest::newRow("no package address") << "" << false << told;
        QTest::newRow("a package address that is no http(s) address") << "packages/41.zip" << false << told;
    }

    void aRefusedDownloadStillPressesTheButton()
    {
        QFETCH(QString, packageAddress);
        QFETCH(bool, pressed);
        QFETCH(QString, told);
        g_actupdatemgr->SetUserID(5);
        ActItemData item = action(41);
        // The service's base URL is prefixed only to addresses starting with "/". The empty and
        // relative addresses are tested exactly as written.
        item.actionPath = packageAddress.startsWith('/') ? m_service.baseUrl() + packageAddress : packageAddress;
        if (pressed) {
            // A package file is written where actionPackagePath places it, and a downloaded record
            // is added. The item looks downloaded both on disk and in the records.
            const ActionPackagePath location = actionPackagePath(g_sActPath, item.actionPath, item.actionId);
            QVERIFY(QDir().mkpath(location.folder) && NelvoTest::writeFile(location.file, "PK"));
            QVERIFY(CActUpdateMangr::AddDownloadedActInfo(item));
        }
        ActionListItemPreview list;
        // fill is not used here because it builds its own items through action(), and this test
        // needs the actionPath set above.
        list.resize(400, 646);
        list.addItemData(item);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(hoverAndWaitForButtons(list, 0));
        // Shown as downloaded or not by the records, before the press.
        QCOMPARE(list.getSecondBtn()->styleSheet().contains("btn_download_press.png"), pressed);
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);
        // The message-box log is cleared so the counts below cover only this click.
        CMessageBox::clearShown();
        list.getSecondBtn()->click();
        // No SigStartDownload in any data row. The press also leaves the download style exactly as
        // it was before.
        QCOMPARE(started.count(), 0);
        QCOMPARE(list.getSecondBtn()->styleSheet().contains("btn_download_press.png"), pressed);
        // An empty expected message means no box was shown. Otherwise exactly one Warning box must
        // show the exact text.
        if (told.isEmpty()) {
            QCOMPARE(CMessageBox::shown().size(), 0);
        } else {
            QCOMPARE(CMessageBox::shown().size(), 1);
            QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Warning);
            QCOMPARE(CMessageBox::lastShown().text, told);
        }
    }

    void withoutALoginNothingIsSent_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("loginYields"); // the user a login during the request yields
        QTest::newRow("favourite, login refused") << "favourite" << -1;
        QTest::newRow("download, login refused") << "download" << -1;
        QTest::newRow("favourite, logged in meanwhile: the press is not repeated") << "favourite" << 5;
        QTest::newRow("download, logged in meanwhile: the press is not repeated") << "download" << 5;
        QTest::newRow("delete of my uploads, login refused") << "delete" << -1;
    }
    void withoutALoginNothingIsSent()
    {
        QFETCH(QString, button);
        QFETCH(int, loginYields);
        // Scripts what the login prompt yields before the press: -1 for a refused login, 5 for a
        // login that succeeds meanwhile.
        ListTest::LoginAnswer::scriptUser(loginYields);
        // A real package is served so that a download started by mistake would appear as a request
        // to /pkg/51.zip. The final check expects none.
        const QString package = m_service.baseUrl() + "/pkg/51.zip";
        m_service.serveFile("/pkg/51.zip", "zip");
        ActItemData item = action(51);
        item.actionPath = package;
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);
        if (button == "delete") {
            MyUploadListItemPreview list;
            list.addItemData(item);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            // In my uploads the delete button appears as soon as the row is entered, so there is
            // no wait for a favourite answer.
            ListTest::hoverRow(&list, 0);
            list.getFirstBtn()->click();
        } else {
            ActionListItemPreview list;
            list.addItemData(item);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            QVERIFY(hoverAndWaitForButtons(list, 0));
            (button == "favourite" ? list.getFirstBtn() : list.getSecondBtn())->click();
        }
        // The press asks for a login exactly once, even when that login succeeds.
        QCOMPARE(m_login->requests, 1);
        // Waiting 200 ms gives any request sent by mistake time to reach the service before the
        // counts are checked.
        QTest::qWait(200);
        QCOMPARE(started.count(), 0);
        QCOMPARE(m_service.requestCount("/vex/collect/add"), 0);
        QCOMPARE(m_service.requestCount("/vex/collect/cancel"), 0);
        QCOMPARE(m_service.requestCount("/vex/action/delete"), 0);
        QCOMPARE(m_service.requestCount("/pkg/51.zip"), 0);
    }

    void myUploadsOfferDeleteOnEveryEnteredRow()
    {
        g_actupdatemgr->SetUserID(5);
        // Needed because the count before the click is taken from the same log below.
        CMessageBox::shown(); // forget earlier boxes
        MyUploadListItemPreview list;
        fill(list, {61, 62});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // My uploads reuse the first button as the delete button and turn on the approval status
        // in the delegate.
        QCOMPARE(list.getFirstBtn()->objectName(), QStringLiteral("pbMyUploadDelete"));
        QVERIFY(list.getItemDelegate()->showAppoveStatus());

        ListTest::hoverRow(&list, 1);
        QVERIFY(list.getFirstBtn()->isVisible());
        // The second button stays hidden: my uploads offer only delete.
        QVERIFY(!list.getSecondBtn()->isVisible());
        list.getFirstBtn()->hide();
        // The same row entered again: shown again.
        list.OnCellEntered(1, 1);
        QVERIFY(list.getFirstBtn()->isVisible());

        const int boxesBefore = CMessageBox::shown().size();
        list.getFirstBtn()->click();
        QVERIFY(m_service.waitForRequests("/vex/action/delete", 1, 10000));
        // The delete sends the hovered row's id, 62, as a string in actionIds.
        QCOMPARE(m_service.requestsTo("/vex/action/delete").first().json.value("actionIds").toString(), QStringLiteral("62"));
        // The press opens no message box.
        QCOMPARE(CMessageBox::shown().size(), boxesBefore);
        QVERIFY(!list.getSecondBtn()->isVisible());
    }
};

NELVO_TEST_MAIN(TestActionListItemPreview)
#include "tst_actionlistitempreview.moc"
