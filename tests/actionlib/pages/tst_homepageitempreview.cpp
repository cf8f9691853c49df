// A section of the home page against the real client and the loopback web service: the one
// query of its construction, five rows at most, "Next" wrapping from the last page and
// asking for page 1 while no count is known, categories and UpdateActionListItems (as the
// service sees the queries), answers of superseded queries dropped, the hover buttons shown
// once the favourite state is known (favoured, downloaded or under way, also when the
// service is gone), favour and unfavour, the login gate of both buttons, and "More...".
#include "ActionLibResources.h"
#include "DownLoadItemDelegate.h"
#include "HomePageItemPreview.h"
#include "IActionListItemPreview.h"
#include "ListTestSupport.h"
#include "NelvoTest.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Official dance actions 101..112 (101 newest), official stories 201..203, users' dances 301..302.
QList<QJsonObject> catalogue(const QString& base)
{
    QList<QJsonObject> actions;
    // Twelve official dances at five rows a page give three pages: 101..105, 106..110 and
    // 111..112. The tests below count on this, on totalPages() being 3, and on Next wrapping back
    // to page 1 after the third page.
    for (int i = 0; i < 12; ++i)
        actions << ListTest::catalogueAction(101 + i, "0", 1, 1.6e12 - i * 1e8,
                                             base + QStringLiteral("/thumbs/%1.png").arg(101 + i),
                                             base + QStringLiteral("/pkg/%1.zip").arg(101 + i));
    // Stories get no thumbnail or package URL. initTestCase serves files only for the dances
    // 101..112.
    for (int i = 0; i < 3; ++i)
        actions << ListTest::catalogueAction(201 + i, "0", 2, 1.5e12 - i * 1e8);
    // These users' dances carry larger time values than any official one. The tests still expect
    // 101..105 as the first rows of eGroupOfficialLatest, so the group's query leaves them out.
    for (int i = 0; i < 2; ++i)
        actions << ListTest::catalogueAction(301 + i, "1", 1, 1.7e12 - i * 1e8);
    return actions;
}

// Only the id is set. That is enough for the rows compared by ListTest::rowIds and for the answers
// the tests emit themselves.
ActItemData item(int id)
{
    ActItemData data;
    data.actionId = id;
    return data;
}

// Looks a child up by object name. findChild gives null when no child has that name.
QPushButton* button(HomePageItemPreview& section, const char* name)
{
    return section.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// Each test builds its own HomePageItemPreview against the shared loopback service. The section's
// queries, favourite questions and downloads all go through the g_actupdatemgr that init creates
// and cleanup deletes.
class TestHomePageItemPreview : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. init clears its scripts, logged requests and favourites, so each test
    // starts from the catalogue alone.
    LoopbackWebService m_service;
    // Created once in initTestCase and deleted in cleanupTestCase. init resets its requests
    // counter, so each test counts only the login dialogs it caused.
    ListTest::LoginAnswer* m_login = nullptr;

    static bool rowsAre(HomePageItemPreview& section, const QList<int>& ids)
    {
        // Rows come in one by one from the answer's SigItemDate signals, so the list is polled
        // until it matches exactly, for up to ten seconds.
        return QTest::qWaitFor([&] { return ListTest::rowIds(section.list()) == ids; }, 10000);
    }

    // The section's first page shown and its page count known.
    static bool settled(HomePageItemPreview& section, const QList<int>& ids)
    {
        // The && runs the page-count wait only after the rows have matched. A failed row wait
        // returns false at once.
        return rowsAre(section, ids) && QTest::qWaitFor([&] { return section.totalPages() > 0; }, 10000);
    }

    static bool hoverAndWaitForButtons(HomePageItemPreview& section, int row)
    {
        ListTest::hoverRow(section.list(), row);
        // The favour button is the one waited for. Both hover buttons are shown together once the
        // favourite question for the hovered action is answered.
        return QTest::qWaitFor([&] { return section.list()->getFirstBtn()->isVisible(); }, 10000);
    }

    // Keeps the order in which the service saw the /vex/collect/ requests. This lets a test
    // compare the exact sequence of find, add and cancel.
    QStringList collectPaths() const
    {
        QStringList paths;
        for (const LoopbackWebService::Request& r : m_service.requests()) {
            if (r.path.startsWith("/vex/collect/"))
                paths << r.path;
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        // The resources are registered before any widget is built, so the style sheets and images
        // they carry can be found.
        initActionLibResources();
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        const QString base = m_service.baseUrl();
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = catalogue(base); });
        // Every dance gets a thumbnail in its own hue and a small package body. The download test
        // fetches /pkg/105.zip from these.
        for (int id = 101; id <= 112; ++id) {
            m_service.serveFile(QStringLiteral("/thumbs/%1.png").arg(id),
                                ListTest::pngOf(QColor::fromHsv((id * 37) % 360, 160, 210)));
            m_service.serveFile(QStringLiteral("/pkg/%1.zip").arg(id), "package");
        }
        m_login = new ListTest::LoginAnswer;
    }

    void cleanupTestCase() { delete m_login; }

    // A client of its own for each test, so that request ids count from 0.
    void init()
    {
        // Scripts from an earlier test would otherwise answer this test's first queries.
        m_service.clearScripts();
        m_service.clearRequests();
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.clear(); });
        LoginStandIn::reset();
        m_login->requests = 0;
        // A default USERINFO clears the zone code set by
        // constructionAsksOnceForFiveOfTheFirstCategory. No user id is set here, so each test
        // starts logged out unless it calls SetUserID.
        g_userinfo = USERINFO();
        g_actupdatemgr = new CActUpdateMangr;
        ListTest::clearLocalFolders();
    }

    void cleanup()
    {
        m_service.releaseHeld();
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void constructionAsksOnceForFiveOfTheFirstCategory()
    {
        // The log is made before the section, so it catches the query the constructor sends. The
        // key encodes group, type, page and page size: t1 is dance, t2 story, t5 education, and s5
        // is five rows.
        ListTest::ListQueryLog log;
        g_userinfo.m_ZoneCode = QStringLiteral("86");
        HomePageItemPreview section(eGroupOfficialLatest);
        QCOMPARE(log.keys(), QStringList({"g3/t1/p1/s5"}));
        QCOMPARE(log.queries().first().body.value("countryCode").toString(), QStringLiteral("86"));
        // The client was created fresh in init, so the constructor's query is request 0.
        QCOMPARE(section.listRequestId(), 0);
        QVERIFY(button(section, "pbHomePageDances")->isChecked());
        QCOMPARE(section.maximumWidth(), DownLoadItemDelegate::getItemMaxWidth());
        // The hover buttons carry the names the style sheet gives their looks.
        QCOMPARE(section.list()->getFirstBtn()->objectName(), QStringLiteral("pbActionListItemFavor"));
        QCOMPARE(section.list()->getSecondBtn()->objectName(), QStringLiteral("pbActionListItemDownLoad"));
        QVERIFY(section.list()->getFirstBtn()->isHidden());
        QVERIFY(section.list()->getSecondBtn()->isHidden());
        section.SetTitle(QStringLiteral("Latest"));
        QCOMPARE(section.findChild<QLabel*>("labelTitle")->text(), QStringLiteral("Latest"));

        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        QCOMPARE(section.totalPages(), 3);
        // A sixth action of the same answer has no room.
        emit g_actupdatemgr->SigItemDate(section.listRequestId(), item(999), 3);
        QCOMPARE(ListTest::rowIds(section.list()).size(), 5);
    }

    void nextTurnsThePagesAndWraps()
    {
        HomePageItemPreview section(eGroupOfficialLatest);
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        // The log is made after the first page has settled, so it records only the queries the
        // Next clicks send.
        ListTest::ListQueryLog log;
        button(section, "pbNext")->click();
        // The rows go before the answer comes.
        QCOMPARE(section.list()->GetTableWidget()->rowCount(), 0);
        QVERIFY(rowsAre(section, {106, 107, 108, 109, 110}));
        button(section, "pbNext")->click();
        QVERIFY(rowsAre(section, {111, 112}));
        button(section, "pbNext")->click();
        QVERIFY(rowsAre(section, {101, 102, 103, 104, 105}));
        QCOMPARE(log.keys(), QStringList({"g3/t1/p2/s5", "g3/t1/p3/s5", "g3/t1/p1/s5"}));
    }

    void nextWithoutACountAsksForTheFirstPage()
    {
        // The first answer carries neither a page count nor actions.
        LoopbackWebService::Reply empty;
        empty.body = R"({"info":"0000","models":[]})";
        // Only the first list query gets the empty answer. Later ones are answered from the
        // catalogue.
        m_service.scriptReply("/vex/action/getListByPageForPc", empty, 1);
        ListTest::ListQueryLog log;
        HomePageItemPreview section(eGroupOfficialLatest);
        QVERIFY(m_service.waitForRequests("/vex/action/getListByPageForPc", 1, 10000));
        // This gives the empty answer time to be handled, so the page count is known to be missing
        // rather than still on its way.
        QTest::qWait(200);
        QVERIFY(section.totalPages() < 1);
        button(section, "pbNext")->click();
        // With no page count, Next asks for page 1 again instead of page 2. That is why the key
        // repeats and the catalogue's first five follow.
        QCOMPARE(log.keys(), QStringList({"g3/t1/p1/s5", "g3/t1/p1/s5"}));
        QVERIFY(rowsAre(section, {101, 102, 103, 104, 105}));
    }

    void answersOfAnEarlierCategoryAreDropped()
    {
        HomePageItemPreview section(eGroupOfficialLatest);
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        ListTest::ListQueryLog log;
        button(section, "pbHomePageStory")->click();
        // The story query's id is taken before the dance click makes it stale.
        const int storyId = section.listRequestId();
        button(section, "pbHomePageDances")->click();
        QCOMPARE(log.keys(), QStringList({"g3/t2/p1/s5", "g3/t1/p1/s5"}));
        QCOMPARE(section.currentType(), eTypeDance);
        QVERIFY(rowsAre(section, {101, 102, 103, 104, 105}));
        // The story answer, had it not been aborted, arriving late.
        emit g_actupdatemgr->SigTotalPage(storyId, 1);
        emit g_actupdatemgr->SigItemDate(storyId, item(201), 1);
        QCOMPARE(ListTest::rowIds(section.list()), QList<int>({101, 102, 103, 104, 105}));
        QCOMPARE(section.totalPages(), 3);
    }

    void updateActionListItems_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<int>("shownType");
        QTest::newRow("the category shown: page 1 again") << 1 << QStringList{"g3/t1/p1/s5"} << 1;
        QTest::newRow("another category: its button goes on") << 2 << QStringList{"g3/t2/p1/s5"} << 2;
        QTest::newRow("education") << 5 << QStringList{"g3/t5/p1/s5"} << 5;
        // Types outside 1..5 send no query, keep dance checked and leave the section on page 2
        // from the Next click above.
        QTest::newRow("0 is no category") << 0 << QStringList{} << 1;
        QTest::newRow("6 is no category") << 6 << QStringList{} << 1;
    }
    void updateActionListItems()
    {
        QFETCH(int, type);
        QFETCH(QStringList, queries);
        QFETCH(int, shownType);
        HomePageItemPreview section(eGroupOfficialLatest);
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        button(section, "pbNext")->click();
        QVERIFY(rowsAre(section, {106, 107, 108, 109, 110}));
        ListTest::ListQueryLog log;
        section.UpdateActionListItems(type);
        QCOMPARE(log.keys(), queries);
        QCOMPARE(int(section.currentType()), shownType);
        QVERIFY(button(section, shownType == 1 ? "pbHomePageDances" : shownType == 2 ? "pbHomePageStory"
                                                                                     : "pbHomePageEducation")
                    ->isChecked());
        if (queries.isEmpty())
            QCOMPARE(section.currentPage(), 2);
        else
            QCOMPARE(section.currentPage(), 1);
    }

    void hoverShowsTheStateOfTheHoveredAction()
    {
        g_actupdatemgr->SetUserID(7);
        // User 7 holds 102 as a favourite. Rows 0, 1 and 2 show 101, 102 and 103.
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.insert(7, {102}); });
        // 103 is under way already.
        ActItemData running = item(103);
        running.actionName = QStringLiteral("Running");
        // This is registered before the section is built, so action 103 already counts as
        // downloading when its row is hovered.
        QVERIFY(CActUpdateMangr::AddDownloadingActInfo(running));
        HomePageItemPreview section(eGroupOfficialLatest);
        section.resize(420, 500);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        QPushButton* favour = section.list()->getFirstBtn();
        QPushButton* download = section.list()->getSecondBtn();

        const struct
        {
            int row;
            bool favoured;
            bool downloaded;
        } rows[] = {{0, false, false}, {1, true, false}, {2, false, true}};
        for (const auto& r : rows) {
            QVERIFY(hoverAndWaitForButtons(section, r.row));
            QVERIFY(download->isVisible());
            QCOMPARE(favour->styleSheet().contains("btn_collection_press.png"), r.favoured);
            QCOMPARE(download->styleSheet().contains("btn_download_press.png"), r.downloaded);
        }
        // One favourite question per row entered, for the user logged in.
        const QList<LoopbackWebService::Request> asked = m_service.requestsTo("/vex/collect/find");
        QCOMPARE(asked.size(), 3);
        // Index 1 is the question sent while row 1 was hovered, so it must name the logged-in user
        // 7.
        QCOMPARE(asked.at(1).json.value("collectUserId").toString(), QStringLiteral("7"));
    }

    // With the service gone the favourite question fails: its -1 still brings the buttons,
    // showing no favourite.
    void hoverButtonsComeWithTheServiceGone()
    {
        g_actupdatemgr->SetUserID(7);
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.insert(7, {101}); });
        HomePageItemPreview section(eGroupOfficialLatest);
        section.resize(420, 500);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        const QString server = g_sServer;
        // Only the hover's favourite question goes to an address that refuses connections. The
        // server is restored before any check, so a failing QVERIFY cannot leave the later tests
        // pointed at it.
        g_sServer = ServiceTest::refusingUrl();
        const bool shown = hoverAndWaitForButtons(section, 0);
        g_sServer = server;
        QVERIFY(shown);
        QVERIFY(section.list()->getSecondBtn()->isVisible());
        QVERIFY(!section.list()->getFirstBtn()->styleSheet().contains("btn_collection_press.png"));
    }

    void favourThenUnfavour()
    {
        g_actupdatemgr->SetUserID(7);
        HomePageItemPreview section(eGroupOfficialLatest);
        section.resize(420, 500);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        // Row 3 is action 104, which no user holds as a favourite.
        QVERIFY(hoverAndWaitForButtons(section, 3));
        QPushButton* favour = section.list()->getFirstBtn();
        QVERIFY(!favour->styleSheet().contains("btn_collection_press.png"));

        favour->click();
        QTRY_VERIFY_WITH_TIMEOUT(favour->styleSheet().contains("btn_collection_press.png"), 10000);
        int held = 0;
        // The count checks that the add request put 104 into user 7's favourites exactly once.
        m_service.withCatalogue([&](LoopbackCatalogue& c) { held = c.favourites.value(7).count(104); });
        QCOMPARE(held, 1);

        favour->click();
        QTRY_VERIFY_WITH_TIMEOUT(!favour->styleSheet().contains("btn_collection_press.png"), 10000);
        m_service.withCatalogue([&](LoopbackCatalogue& c) { held = c.favourites.value(7).count(104); });
        QCOMPARE(held, 0);
        // One find from the hover, then one add and one cancel. The clicks themselves ask no new
        // favourite question.
        QCOMPARE(collectPaths(), QStringList({"/vex/collect/find", "/vex/collect/add", "/vex/collect/cancel"}));
    }

    void loggedOutButtonsAskForALogin_data()
    {
        QTest::addColumn<bool>("favourButton");
        QTest::newRow("favourite") << true;
        QTest::newRow("download") << false;
    }
    void loggedOutButtonsAskForALogin()
    {
        QFETCH(bool, favourButton);
        // init set no user id, so either button opens the login dialog. The scripted answer ends
        // that dialog without a login.
        ListTest::LoginAnswer::scriptUser(-1); // the dialog ends without a login
        HomePageItemPreview section(eGroupOfficialLatest);
        section.resize(420, 500);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        QVERIFY(hoverAndWaitForButtons(section, 0));
        QPushButton* pressed = favourButton ? section.list()->getFirstBtn() : section.list()->getSecondBtn();
        const QString look = pressed->styleSheet();
        pressed->click();
        QCOMPARE(m_login->requests, 1);
        // Only the hover's find reached the service. Nothing was added to the favourites and no
        // download was queued, and the button's look below is unchanged.
        QCOMPARE(collectPaths(), QStringList({"/vex/collect/find"}));
        std::vector<ActItemData> downloading;
        CActUpdateMangr::GetDownloadingActList(downloading);
        QVERIFY(downloading.empty());
        QCOMPARE(pressed->styleSheet(), look);
    }

    void downloadStartsAndPressesTheButton()
    {
        g_actupdatemgr->SetUserID(7);
        HomePageItemPreview section(eGroupOfficialLatest);
        section.resize(420, 500);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QVERIFY(settled(section, {101, 102, 103, 104, 105}));
        // Row 4 is action 105. Its package URL is /pkg/105.zip, served in initTestCase.
        QVERIFY(hoverAndWaitForButtons(section, 4));
        QSignalSpy finished(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish);
        section.list()->getSecondBtn()->click();
        QVERIFY(section.list()->getSecondBtn()->styleSheet().contains("btn_download_press.png"));
        QVERIFY(m_service.waitForRequests("/pkg/105.zip", 1, 10000));
        // User 7 is set, so the download starts without the login dialog.
        QCOMPARE(m_login->requests, 0);
    }

    void moreCarriesTheGroupAndTheCategoryShown()
    {
        HomePageItemPreview section(eGroupOfficialComments);
        QList<QPair<int, int>> more;
        // The group and type are stored as ints in pairs, so they can be compared with one list
        // literal.
        connect(&section, &HomePageItemPreview::SigMoreBtnClicked, this,
                [&more](emActionGroup group, emActionType type) { more << qMakePair(int(group), int(type)); });
        button(section, "pbHomePageSports")->click();
        button(section, "pbMore")->click();
        QCOMPARE(more, (QList<QPair<int, int>>{{eGroupOfficialComments, eTypeSport}}));
    }
};

NELVO_TEST_MAIN(TestHomePageItemPreview)
#include "tst_homepageitempreview.moc"
