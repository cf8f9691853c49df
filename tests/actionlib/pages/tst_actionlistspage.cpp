// The action lists page against the real client and the loopback web service: the three
// queries of its construction, the selection by SetQueryAction and setButtonCurrentChecked,
// columns filled 8/8/8 in arrival order, paging, "Select All", batch download behind the
// login gate, a reload on login, hover buttons gone with an emptied page, a thumbnail
// stored later, a page deleted while answers are held, and a screenshot.
#include "ActionListItemPreview.h"
#include "ActionListsPage.h"
#include "ListTestSupport.h"
#include "NelvoTest.h"
#include "VEXMultiPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// With 24 actions to a page, the 30 official actions fill page 1 with 24 and page 2 with 6. The
// users' actions never appear in the official queries.
constexpr int kOfficial = 30;
constexpr int kUsers = 6;

// Official actions 101..130 (newest first: 101), the users' 201..206.
QList<QJsonObject> catalogue(const QString& base)
{
    QList<QJsonObject> actions;
    // Official actions have resource "0", users' actions "1". Categories cycle 1..5 through i % 5.
    // The time drops by 1e8 for each step, so lower ids are newer: 101 gets 1.6e12 and 130 gets
    // 1.6e12 - 29e8.
    for (int i = 0; i < kOfficial; ++i) {
        const int id = 101 + i;
        actions << ListTest::catalogueAction(id, "0", 1 + i % 5, 1.6e12 - i * 1e8,
                                             base + QStringLiteral("/thumbs/%1.png").arg(id),
                                             base + QStringLiteral("/pkg/%1.zip").arg(id));
    }
    for (int i = 0; i < kUsers; ++i) {
        const int id = 201 + i;
        actions << ListTest::catalogueAction(id, "1", 1 + i % 5, 1.5e12 - i * 1e8,
                                             base + QStringLiteral("/thumbs/%1.png").arg(id),
                                             base + QStringLiteral("/pkg/%1.zip").arg(id));
    }
    return actions;
}

// Sums the rows of the three tables. settled waits on this total.
int rowsOf(const ActionListsPage& page)
{
    int rows = 0;
    for (int i = 0; i < 3; ++i)
        rows += page.getTableWidget(i)->rowCount();
    return rows;
}

QList<int> columnCounts(const ActionListsPage& page)
{
    return {page.getTableWidget(0)->rowCount(), page.getTableWidget(1)->rowCount(), page.getTableWidget(2)->rowCount()};
}

// Returns null when the row has no check box widget, since qobject_cast of a null widget yields
// null.
QCheckBox* rowCheck(const ActionListsPage& page, int list, int row)
{
    return qobject_cast<QCheckBox*>(page.getTableWidget(list)->cellWidget(row, 0));
}

// Only the id and the name are set. The page spreads items into columns regardless of their
// content.
ActItemData item(int id)
{
    ActItemData data;
    data.actionId = id;
    data.actionName = QStringLiteral("Item %1").arg(id);
    return data;
}

} // namespace

class TestActionListsPage : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. init clears scripts and requests, and cleanup restores the catalogue
    // after tests that replace it.
    LoopbackWebService m_service;
    ListTest::LoginAnswer* m_login = nullptr;

    template <class T>
    T* child(ActionListsPage& page, const char* name)
    {
        // findChild returns null for a missing name, so a renamed widget in the form makes the
        // test crash at its first use.
        return page.findChild<T*>(QLatin1String(name));
    }

    // The page, built and answered: 24 official actions.
    bool settled(ActionListsPage& page, int rows = 24)
    {
        // The default of 24 is a full first page of official actions. Passing kOfficial - 24 waits
        // for page 2's 6 rows.
        return QTest::qWaitFor([&] { return rowsOf(page) == rows; }, 10000);
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        const QString base = m_service.baseUrl();
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = catalogue(base); });
        for (const QJsonObject& action : catalogue(base)) {
            const int id = action.value("actionId").toInt();
            // Each thumbnail gets its own hue, (id * 37) % 360. For example, 101 gives 3737 % 360
            // = 137, so neighbouring rows differ in colour.
            m_service.serveFile(QStringLiteral("/thumbs/%1.png").arg(id),
                                ListTest::pngOf(QColor::fromHsv((id * 37) % 360, 160, 210)));
            m_service.serveFile(QStringLiteral("/pkg/%1.zip").arg(id), "package");
        }
        m_login = new ListTest::LoginAnswer;
    }

    void cleanupTestCase()
    {
        delete m_login;
    }

    // Each test starts a client of its own, so its request ids count from 0.
    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
        LoginStandIn::reset();
        m_login->requests = 0;
        // An empty zone code keeps countryCode empty in the queries, as the construction test
        // asserts.
        g_userinfo.m_ZoneCode.clear();
        g_actupdatemgr = new CActUpdateMangr;
        ListTest::clearLocalFolders();
    }

    void cleanup()
    {
        // Releases held answers before the client is deleted, so no test leaves a reply waiting at
        // the service.
        m_service.releaseHeld();
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
        const QString base = m_service.baseUrl();
        // The catalogue is restored because columnsFillInArrivalOrder and
        // aThumbnailServedLaterRepaintsItsRow replace it.
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = catalogue(base); });
    }

    void constructionAsksThreeTimesAndOnlyTheLastAnswerFills()
    {
        ListTest::ListQueryLog log;
        ActionListsPage page;
        // Source, category, order: each check queries official newest, page 1, 24 a page,
        // each passing the id of the one before, which makes the third (id 2) the page's.
        QCOMPARE(log.keys(), QStringList({"g3/t0/p1/s24", "g3/t0/p1/s24", "g3/t0/p1/s24"}));
        QCOMPARE(page.requestId(), 2);
        QCOMPARE(child<QPushButton>(page, "pbAllActions")->text(), QStringLiteral("I Show"));
        QCOMPARE(child<QPushButton>(page, "pbOfficialActions")->text(), QStringLiteral("Official Actions"));
        QVERIFY(child<QPushButton>(page, "pbOfficialActions")->isChecked());
        QVERIFY(child<QPushButton>(page, "pbActionPageAll")->isChecked());
        QVERIFY(child<QPushButton>(page, "pbLatest")->isChecked());
        auto* downloads = child<QPushButton>(page, "pbDownloads");
        // The downloads button is hidden and belongs to no button group, so it takes no part in
        // the selection.
        QVERIFY(downloads->isHidden());
        QCOMPARE(downloads->group(), nullptr);

        QVERIFY(settled(page));
        const LoopbackWebService::Request last = m_service.requestsTo("/vex/action/getListByPageForPc").last();
        // The page's query sends resource, page and page size as strings. For category All it
        // sends no actionSonType at all.
        QCOMPARE(last.json.value("actionResource").toString(), QStringLiteral("0"));
        QCOMPARE(last.json.value("page").toString(), QStringLiteral("1"));
        QCOMPARE(last.json.value("pageSize").toString(), QStringLiteral("24"));
        QCOMPARE(last.json.value("countryCode").toString(), QString());
        QVERIFY(!last.json.contains("actionSonType"));
        // Arrival order fills each column before the next: list 0 gets 101..108, list 1 gets
        // 109..116, list 2 gets 117..124.
        for (int list = 0; list < 3; ++list) {
            QList<int> expected;
            for (int i = 0; i < 8; ++i)
                expected << 101 + list * 8 + i;
            QCOMPARE(ListTest::rowIds(page.getItemPreview(list)), expected);
        }
        // 30 official actions at 24 a page make 2 pages.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(page, "labelPages")->text(), QStringLiteral("1/2"), 10000);
        QCOMPARE(page.pager()->getTotalPage(), 2);

        // Answers of the two superseded queries, and a 25th action of the page's own.
        emit g_actupdatemgr->SigItemDate(0, item(900), 2);
        // Items and totals for request ids 0 and 1 are ignored. The 25th item for id 2 is dropped
        // because all three columns already hold 8. The pages label stays 1/2.
        emit g_actupdatemgr->SigItemDate(1, item(901), 2);
        emit g_actupdatemgr->SigTotalPage(1, 9);
        emit g_actupdatemgr->SigItemDate(2, item(902), 2);
        QCOMPARE(columnCounts(page), QList<int>({8, 8, 8}));
        QCOMPARE(child<QLabel>(page, "labelPages")->text(), QStringLiteral("1/2"));
    }

    void selection_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<int>("finalGroup");
        QTest::addColumn<int>("finalType");
        // The page starts at group 3, type 0. SetQueryAction(1, 4) changes the source first (g0),
        // then the order (g1), then the category (t4), sending one query per step.
        QTest::newRow("SetQueryAction: source, order, then category")
            << "SetQueryAction" << 1 << 4 << QStringList{"g0/t0/p1/s24", "g1/t0/p1/s24", "g1/t4/p1/s24"} << 1 << 4;
        // setButtonCurrentChecked takes the category step before the order step, so the middle
        // query becomes g0/t4.
        QTest::newRow("setButtonCurrentChecked: source, category, then order")
            << "setButtonCurrentChecked" << 1 << 4 << QStringList{"g0/t0/p1/s24", "g0/t4/p1/s24", "g1/t4/p1/s24"} << 1 << 4;
        QTest::newRow("the selection shown: nothing is sent") << "SetQueryAction" << 3 << 0 << QStringList{} << 3 << 0;
        QTest::newRow("a group above 5 changes the category only")
            << "SetQueryAction" << 7 << 2 << QStringList{"g3/t2/p1/s24"} << 3 << 2;
        // Type 9 is ignored and group 4 keeps the official source, so the only step is the order
        // change to g4. The category stays 0.
        QTest::newRow("a type above 5 changes the source and order only")
            << "SetQueryAction" << 4 << 9 << QStringList{"g4/t0/p1/s24"} << 4 << 0;
        QTest::newRow("official most commented, education")
            << "SetQueryAction" << 5 << 5 << QStringList{"g5/t0/p1/s24", "g5/t5/p1/s24"} << 5 << 5;
        QTest::newRow("users' newest") << "SetQueryAction" << 0 << 0 << QStringList{"g0/t0/p1/s24"} << 0 << 0;
        QTest::newRow("setButtonCurrentChecked, category only")
            << "setButtonCurrentChecked" << 9 << 3 << QStringList{"g3/t3/p1/s24"} << 3 << 3;
    }
    void selection()
    {
        QFETCH(QString, call);
        QFETCH(int, group);
        QFETCH(int, type);
        QFETCH(QStringList, queries);
        QFETCH(int, finalGroup);
        QFETCH(int, finalType);
        ListTest::ListQueryLog log;
        ActionListsPage page;
        QVERIFY(settled(page));
        // Page 2 is set first so the reset to page 1 can be seen. log.clear drops the
        // construction's queries.
        page.pager()->setCurrentPage(2);
        log.clear();
        if (call == "SetQueryAction")
            page.SetQueryAction(emActionGroup(group), emActionType(type));
        else
            page.setButtonCurrentChecked(emActionGroup(group), emActionType(type));
        QCOMPARE(log.keys(), queries);
        QCOMPARE(int(page.getActionGroup()), finalGroup);
        QCOMPARE(int(page.actionType()), finalType);
        // Every change starts at page 1; no change keeps the page.
        QCOMPARE(page.pager()->getCurrentPage(), queries.isEmpty() ? 2 : 1);
    }

    void categoryLabel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("all") << 0 << "All";
        QTest::newRow("dance") << 1 << "Dance";
        QTest::newRow("story keeps its trailing blank") << 2 << "Story ";
        QTest::newRow("sport") << 3 << "Sport";
        QTest::newRow("chant") << 4 << "Chant";
        QTest::newRow("education") << 5 << "Education";
    }
    void categoryLabel()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        ActionListsPage page;
        // Another category is selected first: dance, or education when the target is education.
        // The second call is then a real change that sets the label.
        page.setSecondLevelButtonCurrentChecked(type == 5 ? eTypeDance : eTypeEducation);
        page.setSecondLevelButtonCurrentChecked(emActionType(type));
        QCOMPARE(child<QLabel>(page, "labelSelWhat")->text(), label);
    }

    void columnsFillInArrivalOrder_data()
    {
        QTest::addColumn<int>("delivered");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("none") << 0 << QList<int>{0, 0, 0};
        QTest::newRow("5") << 5 << QList<int>{5, 0, 0};
        QTest::newRow("8 fill the first column") << 8 << QList<int>{8, 0, 0};
        QTest::newRow("9 open the second") << 9 << QList<int>{8, 1, 0};
        QTest::newRow("17") << 17 << QList<int>{8, 8, 1};
        QTest::newRow("24") << 24 << QList<int>{8, 8, 8};
        QTest::newRow("30: the rest is dropped") << 30 << QList<int>{8, 8, 8};
    }
    void columnsFillInArrivalOrder()
    {
        QFETCH(int, delivered);
        QFETCH(QList<int>, counts);
        // An empty catalogue makes the page's own query bring no rows. Items are then emitted by
        // hand after its total arrives, under the page's current request id.
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.actions.clear(); });
        ActionListsPage page;
        QSignalSpy pages(g_actupdatemgr, &CActUpdateMangr::SigTotalPage);
        QVERIFY(pages.wait(10000));
        for (int i = 0; i < delivered; ++i)
            emit g_actupdatemgr->SigItemDate(page.requestId(), item(1000 + i), 1);
        QCOMPARE(columnCounts(page), counts);
        // Ids must run 1000, 1001, ... through list 0, then list 1, then list 2. This proves the
        // order of arrival is kept across columns.
        int next = 1000;
        for (int list = 0; list < 3; ++list) {
            for (int id : ListTest::rowIds(page.getItemPreview(list)))
                QCOMPARE(id, next++);
        }
    }

    void pagingLoadsThePageThePagerShows()
    {
        ListTest::ListQueryLog log;
        ActionListsPage page;
        QVERIFY(settled(page));
        QTRY_COMPARE_WITH_TIMEOUT(page.pager()->getTotalPage(), 2, 10000);
        log.clear();

        page.pager()->clickNext();
        QCOMPARE(log.keys(), QStringList({"g3/t0/p2/s24"}));
        QVERIFY(settled(page, kOfficial - 24));
        // Page 2 starts at the 25th newest official action, 125.
        QCOMPARE(ListTest::rowIds(page.getItemPreview(0)).first(), 125);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(page, "labelPages")->text(), QStringLiteral("2/2"), 10000);

        // The form's own "<" and ">" reload the page shown.
        child<QPushButton>(page, "pbPrevPage")->click();
        child<QPushButton>(page, "pbNextPage")->click();
        QVERIFY(page.pager()->clickPage(1));
        page.pager()->clickNext();
        page.pager()->clickPrevious();
        // The first key comes from clickNext above. "<" and ">" each reload page 2. Then
        // clickPage(1), clickNext and clickPrevious give p1, p2, p1.
        QCOMPARE(log.keys(), QStringList({"g3/t0/p2/s24", "g3/t0/p2/s24", "g3/t0/p2/s24", "g3/t0/p1/s24",
                                          "g3/t0/p2/s24", "g3/t0/p1/s24"}));
        QVERIFY(settled(page));
    }

    void selectAllFollowsTheRowsAndIsClearedWithThem()
    {
        ActionListsPage page;
        QVERIFY(settled(page));
        auto* selectAll = child<QCheckBox>(page, "checkBoxSelectAll");
        // Ticking "Select All" shows the check column of every list and ticks all of their boxes.
        selectAll->click();
        for (int list = 0; list < 3; ++list) {
            QVERIFY(!page.getTableWidget(list)->isColumnHidden(0));
            QVERIFY(page.getItemPreview(list)->isAllCheck());
        }
        // Unticking any one row unticks "Select All", and ticking it again restores it.
        rowCheck(page, 1, 4)->click();
        QVERIFY(!selectAll->isChecked());
        rowCheck(page, 1, 4)->click();
        QVERIFY(selectAll->isChecked());

        page.pager()->clickNext();
        // Changing page unticks "Select All" at once, before the new rows arrive. The new rows
        // arrive unticked.
        QVERIFY(!selectAll->isChecked());
        QVERIFY(settled(page, kOfficial - 24));
        QVERIFY(!rowCheck(page, 0, 0)->isChecked());
    }

    void batchDownload_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<QPoint>>("ticked"); // (list, row)
        QTest::addColumn<QList<int>>("downloads");
        QTest::addColumn<int>("logins");
        // Downloads are ordered by list, then by row, whatever the order of ticking. List 0 rows 0
        // and 5 give 101 and 106. List 1 row 0 gives 109. List 2 row 1 gives 117 + 1 = 118.
        const QList<QPoint> ticks = {QPoint(2, 1), QPoint(0, 5), QPoint(1, 0), QPoint(0, 0)};
        const QList<int> order = {101, 106, 109, 118};
        QTest::newRow("logged in: lists 1, 2, 3, rows from the top") << "logged in" << ticks << order << 0;
        QTest::newRow("nothing ticked") << "logged in" << QList<QPoint>{} << QList<int>{} << 0;
        QTest::newRow("logged out, the login succeeds meanwhile") << "login succeeds" << ticks << order << 1;
        QTest::newRow("logged out, the login is refused") << "login refused" << ticks << QList<int>{} << 1;
    }
    void batchDownload()
    {
        QFETCH(QString, user);
        QFETCH(QList<QPoint>, ticked);
        QFETCH(QList<int>, downloads);
        QFETCH(int, logins);
        g_actupdatemgr->SetUserID(user == "logged in" ? 5 : -1);
        ListTest::LoginAnswer::scriptUser(user == "login succeeds" ? 5 : -1);
        ActionListsPage page;
        QVERIFY(settled(page));
        for (const QPoint& tick : ticked)
            rowCheck(page, tick.x(), tick.y())->setChecked(true);
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);

        child<QPushButton>(page, "pbBatchDownload")->click();
        QList<int> queued;
        for (const QVariantList& args : started) {
            // Only emissions whose first argument is -1 are collected.
            if (args.at(0).toInt() == -1)
                queued << args.at(1).value<ActItemData>().actionId;
        }
        QCOMPARE(queued, downloads);
        QCOMPARE(m_login->requests, logins);
        // The ticks remain after the batch in every data row.
        for (const QPoint& tick : ticked)
            QVERIFY(rowCheck(page, tick.x(), tick.y())->isChecked());
    }

    void logInShowsBatchDownloadAndReloadsPageOne()
    {
        ListTest::ListQueryLog log;
        ActionListsPage page;
        QVERIFY(settled(page));
        QTRY_COMPARE_WITH_TIMEOUT(page.pager()->getTotalPage(), 2, 10000);
        // Selecting group 4 and then page 2 shows that the reload below returns to page 1 of the
        // current selection.
        page.SetQueryAction(eGroupOfficialHottest, eTypeAll);
        QVERIFY(settled(page));
        page.pager()->clickNext();
        auto* batch = child<QPushButton>(page, "pbBatchDownload");
        batch->setVisible(false);
        log.clear();
        // The hidden batch button becomes visible again, and exactly one query is sent for page 1
        // of group 4.
        page.SetUserLogIn(false);
        QVERIFY(batch->isVisibleTo(&page));
        QCOMPARE(log.keys(), QStringList({"g4/t0/p1/s24"}));
        QCOMPARE(page.pager()->getCurrentPage(), 1);
    }

    void anEmptiedPageLeavesNoHoverButtons()
    {
        ActionListsPage page;
        page.resize(1116, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(settled(page));
        ActionListItemPreview* first = page.getItemPreview(0);
        ListTest::hoverRow(first, 2);
        QTRY_VERIFY_WITH_TIMEOUT(first->getFirstBtn()->isVisible(), 10000);

        // The favourite state of the next row is held while the page changes.
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000","models":[]})";
        // The answer for the next row is held so it arrives only after the page has changed.
        m_service.scriptReply("/vex/collect/find", held, 1);
        const int asked = m_service.requestCount("/vex/collect/find");
        ListTest::hoverRow(first, 3);
        QVERIFY(m_service.waitForRequests("/vex/collect/find", asked + 1, 10000));
        // Changing page drops the hovered row to -1 and hides both buttons before the held answer
        // comes back.
        page.pager()->clickNext();
        QCOMPARE(first->hoveredRow(), -1);
        QVERIFY(!first->getFirstBtn()->isVisible());
        QVERIFY(!first->getSecondBtn()->isVisible());

        QSignalSpy answers(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult);
        m_service.releaseHeld();
        QVERIFY(answers.wait(10000));
        // The stale answer arrives after the page changed and must not show the buttons again.
        QVERIFY(!first->getFirstBtn()->isVisible());
        QVERIFY(!first->getSecondBtn()->isVisible());
    }

    void aThumbnailServedLaterRepaintsItsRow()
    {
        const QString base = m_service.baseUrl();
        m_service.withCatalogue([&](LoopbackCatalogue& c) {
            // A single official action whose thumbnail is held at the service, so it is stored
            // only after the list is painted.
            c.actions = {ListTest::catalogueAction(301, "0", 1, 1.6e12, base + "/thumbs/late.png")};
        });
        LoopbackWebService::Reply late;
        late.hold = true;
        late.contentType = "image/png";
        late.body = ListTest::pngOf(Qt::red);
        m_service.scriptReply("/thumbs/late.png", late);
        ActionListsPage page;
        page.resize(1116, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(settled(page, 1));
        QVERIFY(m_service.waitForRequests("/thumbs/late.png", 1, 10000));

        ActionListItemPreview* list = page.getItemPreview(0);
        QTableWidget* table = list->GetTableWidget();
        const QRect cell = table->visualItemRect(table->item(0, 1));
        // The thumbnail is drawn 60 px square, 8 px in from the cell's top-left corner. Its centre
        // is at 8 + 30 on each axis.
        const QPoint thumbnailCentre = table->viewport()->mapTo(list, cell.topLeft() + QPoint(8 + 30, 8 + 30));
        // Until the image arrives, the centre pixel matches the default image scaled to 60×60.
        const QColor fallback = QImage(CConfigs::getLocalResPath("DefaultImage.jpg")).scaled(60, 60).pixelColor(30, 30);
        QCOMPARE(list->grab().toImage().pixelColor(thumbnailCentre), fallback);

        QSignalSpy stored(g_actupdatemgr, &CActUpdateMangr::SigItemUpdate);
        m_service.releaseHeld();
        QVERIFY(stored.wait(10000));
        // The timeout of 60 s covers storing and repainting after SigItemUpdate.
        QTRY_COMPARE_WITH_TIMEOUT(list->grab().toImage().pixelColor(thumbnailCentre), QColor(Qt::red), 60000);
    }

    void aPageDeletedWhileAnswersAreHeldIsNeverCalled()
    {
        LoopbackWebService::Reply held;
        held.hold = true;
        held.body = R"({"info":"0000","totalPage":1,"count":2,"models":[{"actionId":7,"actionResource":"0"},)"
                    R"({"actionId":8,"actionResource":"0"}]})";
        m_service.scriptReply("/vex/action/getListByPageForPc", held);
        // Created on the heap so it can be deleted while its list answers are still held.
        auto* page = new ActionListsPage;
        // Its last query, the one it shows: the two made before it were superseded as the
        // page was made, and may or may not have reached the service.
        const int lastQuery = page->requestId();
        QVERIFY(m_service.waitForRequests("/vex/action/getListByPageForPc", 1, 60000));
        QSignalSpy items(g_actupdatemgr, &CActUpdateMangr::SigItemDate);
        delete page;
        // The last query may reach the service after any one release (a held answer waits
        // for a release made after its request was seen): released until it is answered,
        // bounded against a hang only.
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_service.releaseHeld();
                // Counts only the items emitted for the page's last query. The held body carries
                // exactly two, ids 7 and 8.
                return ServiceTest::itemsOf(items, lastQuery).size() == 2;
            },
            60000));
        QCOMPARE(items.count(), 2);

        // A favourite state held while its list goes.
        m_service.clearScripts();
        auto* shown = new ActionListsPage;
        shown->resize(1116, 700);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(settled(*shown));
        LoopbackWebService::Reply state;
        state.hold = true;
        state.body = R"({"info":"0000","models":[{"collectRelationId":101}]})";
        m_service.scriptReply("/vex/collect/find", state, 1);
        ListTest::hoverRow(shown->getItemPreview(0), 0);
        QVERIFY(m_service.waitForRequests("/vex/collect/find", 1, 10000));
        QSignalSpy answers(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult);
        // The page is deleted before the release. The client still emits the answer afterwards,
        // with no page left to receive it.
        delete shown;
        m_service.releaseHeld();
        QVERIFY(answers.wait(10000));
    }

    void screenshot()
    {
        // A logged-in user, so the screenshot shows the logged-in state of the page.
        g_actupdatemgr->SetUserID(5);
        ActionListsPage page;
        page.resize(1280, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(settled(page));
        // Every thumbnail stored and painted.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files).size(), 24, 10000);
        QTest::qWait(100);
        // One tick in list 0 and one in list 2, plus a hovered row in list 1, so the screenshot
        // shows check boxes and buttons.
        rowCheck(page, 0, 1)->setChecked(true);
        rowCheck(page, 2, 3)->setChecked(true);
        ListTest::hoverRow(page.getItemPreview(1), 2);
        QTRY_VERIFY_WITH_TIMEOUT(page.getItemPreview(1)->getFirstBtn()->isVisible(), 10000);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "actionlib_actionlistspage.png"));
    }
};

NELVO_TEST_MAIN(TestActionListsPage)
#include "tst_actionlistspage.moc"
