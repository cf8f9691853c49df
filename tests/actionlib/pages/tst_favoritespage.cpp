// The favourites page against the real client and the loopback web service: 0, 24 and 25
// favourites (the box, the pager, 8/8/8 and a second page of one row), categories built from
// the store in ascending id without asking, a category chosen before anything is held, the
// removal answers (a failure keeps the favourite), a favourite given up on the service gone
// at the next fresh query, a change of user, one row per action id, "<" and ">" of the bar,
// and a screenshot.
#include "ActionListItemPreview.h"
#include "CMessageBox.h"
#include "FavoritesPage.h"
#include "ListTestSupport.h"
#include "NelvoTest.h"
#include "VEXMultiPage.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kUser = 7;

// Actions 1..60: type 1 + id % 5; users' actions, with thumbnails.
QList<QJsonObject> catalogue(const QString& base)
{
    QList<QJsonObject> actions;
    for (int id = 1; id <= 60; ++id)
        actions << ListTest::catalogueAction(id, "1", 1 + id % 5, 1.6e12 - id * 1e8,
                                             base + QStringLiteral("/thumbs/%1.png").arg(id));
    return actions;
}

QList<int> range(int from, int to)
{
    QList<int> ids;
    for (int id = from; id <= to; ++id)
        ids << id;
    return ids;
}

} // namespace

class TestFavoritesPage : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;

    void holdFavourites(int user, const QList<int>& ids)
    {
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.favourites.insert(user, ids); });
    }

    static QList<int> shown(const FavoritesPage& page)
    {
        QList<int> ids;
        for (int i = 0; i < 3; ++i)
            ids += ListTest::rowIds(page.column(i));
        return ids;
    }
    static QList<int> columnCounts(const FavoritesPage& page)
    {
        return {page.column(0)->GetTableWidget()->rowCount(), page.column(1)->GetTableWidget()->rowCount(),
                page.column(2)->GetTableWidget()->rowCount()};
    }
    static QString pagesLabel(FavoritesPage& page) { return page.findChild<QLabel*>("labelPages")->text(); }
    static QPushButton* button(FavoritesPage& page, const char* name)
    {
        return page.findChild<QPushButton*>(QLatin1String(name));
    }
    // The favourites answer of the page's last query shown.
    bool answered(FavoritesPage& page, int rows)
    {
        return QTest::qWaitFor([&] { return shown(page).size() == rows && !pagesLabel(page).isEmpty(); }, 10000);
    }
    int favouriteQueries() const
    {
        int count = 0;
        for (const LoopbackWebService::Request& r : m_service.requestsTo("/vex/collect/find"))
            count += r.json.contains("collectRelationId") ? 0 : 1;
        return count;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        const QString base = m_service.baseUrl();
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = catalogue(base); });
        for (int id = 1; id <= 60; ++id)
            m_service.serveFile(QStringLiteral("/thumbs/%1.png").arg(id),
                                ListTest::pngOf(QColor::fromHsv((id * 37) % 360, 160, 210)));
    }

    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
        m_service.withCatalogue([](LoopbackCatalogue& c) { c.favourites.clear(); });
        CMessageBox::clearShown();
        g_actupdatemgr = new CActUpdateMangr;
        g_actupdatemgr->SetUserID(kUser);
        ListTest::clearLocalFolders();
    }

    void cleanup()
    {
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void countsOfFavourites_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("box");
        QTest::newRow("none") << 0 << QList<int>{0, 0, 0} << 0 << true;
        QTest::newRow("one page") << 24 << QList<int>{8, 8, 8} << 1 << false;
        QTest::newRow("one more") << 25 << QList<int>{8, 8, 8} << 2 << false;
    }
    void countsOfFavourites()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, columns);
        QFETCH(int, pages);
        QFETCH(bool, box);
        // The service answers newest favourite first.
        QList<int> held = range(1, count);
        std::reverse(held.begin(), held.end());
        holdFavourites(kUser, held);
        FavoritesPage page;
        QCOMPARE(page.objectName(), QStringLiteral("FavoritesPage"));
        QVERIFY(button(page, "pbFavAllActions")->isChecked());
        QCOMPARE(button(page, "pbFavDances")->text(), QStringLiteral("Dance "));
        QVERIFY(answered(page, qMin(count, 24)));
        QCOMPARE(columnCounts(page), columns);
        // The first page keeps the order of the answer.
        QCOMPARE(shown(page), held.mid(0, 24));
        QCOMPARE(page.pager()->getTotalPage(), pages);
        QCOMPARE(pagesLabel(page), QStringLiteral("1/%1").arg(pages));
        QTRY_COMPARE(page.store().size(), count); // a 25th record may still be on its way
        if (box) {
            QCOMPARE(CMessageBox::shown().size(), 1);
            QCOMPARE(CMessageBox::lastShown().text, QStringLiteral("You have not collected any actions."));
            QCOMPARE(CMessageBox::lastShown().title, QString());
        } else {
            QCOMPARE(CMessageBox::shown().size(), 0);
        }
        if (pages < 2)
            return;
        // Page 2 from the store, without asking: the 25th favourite alone, in the left column.
        const int queries = favouriteQueries();
        page.pager()->clickNext();
        QCOMPARE(columnCounts(page), (QList<int>{1, 0, 0}));
        QCOMPARE(shown(page), QList<int>{25});
        QCOMPARE(pagesLabel(page), QStringLiteral("2/2"));
        // Back on page 1, built from the store in ascending id.
        page.pager()->clickPrevious();
        QCOMPARE(shown(page), range(1, 24));
        QCOMPARE(favouriteQueries(), queries);
    }

    void categoriesAreBuiltFromTheStore()
    {
        holdFavourites(kUser, {30, 10, 20, 15, 5, 26, 12});
        FavoritesPage page;
        QVERIFY(answered(page, 7));
        const int queries = favouriteQueries();
        // Dance is type 1: ids 1 + id % 5 == 1, i.e. multiples of 5.
        button(page, "pbFavDances")->click();
        QCOMPARE(page.currentActionType(), eTypeDance);
        QCOMPARE(shown(page), (QList<int>{5, 10, 15, 20, 30}));
        QCOMPARE(pagesLabel(page), QStringLiteral("1/1"));
        // Sport (3): 12 only; Chant (4): none, and no box for an empty category.
        button(page, "pbFavSports")->click();
        QCOMPARE(shown(page), QList<int>{12});
        button(page, "pbFavChildSong")->click();
        QCOMPARE(shown(page), QList<int>());
        QCOMPARE(page.pager()->getTotalPage(), 0);
        QCOMPARE(CMessageBox::shown().size(), 0);
        QCOMPARE(favouriteQueries(), queries);
        // The checked button again changes nothing; "All Actions" asks again.
        button(page, "pbFavChildSong")->click();
        QCOMPARE(favouriteQueries(), queries);
        button(page, "pbFavAllActions")->click();
        QVERIFY(answered(page, 7));
        QCOMPARE(favouriteQueries(), queries + 1);
        // The main window shows the page again on a category: rebuilt from the store.
        page.requestFavouiteActions(eTypeStory);
        QCOMPARE(shown(page), (QList<int>{26}));
        QCOMPARE(favouriteQueries(), queries + 1);
    }

    void aCategoryBeforeAnythingIsHeldAsks()
    {
        LoopbackWebService::Reply none;
        none.body = R"({"info":"0000","models":[]})";
        m_service.scriptReply("/vex/collect/find", none, 1);
        holdFavourites(kUser, {30, 10, 12, 5});
        FavoritesPage page;
        QVERIFY(answered(page, 0));
        QVERIFY(page.store().isEmpty());
        CMessageBox::clearShown();
        button(page, "pbFavDances")->click();
        // Only dances are shown; the others go to the store; the pager counts them all.
        QVERIFY(answered(page, 3));
        QCOMPARE(shown(page), (QList<int>{30, 10, 5}));
        QCOMPARE(page.store().keys(), (QList<int>{5, 10, 12, 30}));
        QCOMPARE(pagesLabel(page), QStringLiteral("1/1"));
    }

    void removalAnswers_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("still a favourite") << 12 << 1 << QList<int>{11, 12, 13};
        QTest::newRow("not a favourite") << 12 << 0 << QList<int>{11, 13};
        QTest::newRow("given up") << 12 << -2 << QList<int>{11, 13};
        QTest::newRow("a failed request tells nothing") << 12 << -1 << QList<int>{11, 12, 13};
        QTest::newRow("an action not held") << 40 << -2 << QList<int>{11, 12, 13};
    }
    void removalAnswers()
    {
        QFETCH(int, actionId);
        QFETCH(int, result);
        QFETCH(QList<int>, left);
        holdFavourites(kUser, {11, 12, 13});
        FavoritesPage page;
        QVERIFY(answered(page, 3));
        // Whoever asked: the page takes every answer.
        emit g_actupdatemgr->SigIsCollectResult(page.requestId() + 100, actionId, result);
        QCOMPARE(page.store().keys(), left);
        QCOMPARE(shown(page), (left.size() == 3 ? QList<int>{11, 12, 13} : left));
    }

    void aFreshQueryForgetsWhatTheServiceNoLongerHolds()
    {
        holdFavourites(kUser, {11, 12, 13});
        FavoritesPage page;
        QVERIFY(answered(page, 3));
        // Given up elsewhere (another computer): the next fresh list no longer has it.
        holdFavourites(kUser, {11, 13});
        page.requestFavouiteActions(eTypeAll);
        QVERIFY(answered(page, 2));
        QCOMPARE(page.store().keys(), (QList<int>{11, 13}));
        button(page, "pbFavSports")->click(); // 12 was the only sport
        QCOMPARE(shown(page), QList<int>());
    }

    void anotherUserNeverSeesTheFavouritesBefore()
    {
        holdFavourites(kUser, {10, 15, 11});
        holdFavourites(8, {20, 12});
        FavoritesPage page;
        QVERIFY(answered(page, 3));
        button(page, "pbFavDances")->click();
        QCOMPARE(shown(page), (QList<int>{10, 15}));

        // Someone else logs in; the main window shows the page on its dance category.
        g_actupdatemgr->SetUserID(8);
        const int queries = favouriteQueries();
        page.requestFavouiteActions(page.currentActionType());
        QCOMPARE(shown(page), QList<int>());
        QVERIFY(answered(page, 1));
        QCOMPARE(shown(page), QList<int>{20});
        // The answer's records come one by one; the story one may follow the dance one.
        QTRY_COMPARE(page.store().keys(), (QList<int>{12, 20}));
        QCOMPARE(shown(page), QList<int>{20});
        QCOMPARE(favouriteQueries(), queries + 1);
        QCOMPARE(m_service.requestsTo("/vex/collect/find").last().json.value("collectUserId").toString(),
                 QStringLiteral("8"));

        // Logged out: nothing of user 8 is built from the store.
        g_actupdatemgr->SetUserID(-1);
        page.requestFavouiteActions(eTypeDance);
        QCOMPARE(shown(page), QList<int>());
        QVERIFY(page.store().isEmpty());
    }

    void anActionIsShownOnceAndStoredFirstComeFirst()
    {
        holdFavourites(kUser, {11, 12, 11});
        FavoritesPage page;
        QVERIFY(answered(page, 2));
        QTest::qWait(200);
        QCOMPARE(shown(page), (QList<int>{11, 12}));
        ActItemData late;
        late.actionId = 12;
        late.actionName = QStringLiteral("Renamed");
        emit g_actupdatemgr->SigItemDate(page.requestId(), late, 0);
        QCOMPARE(page.store().value(12).actionName, QStringLiteral("Action 12"));
        // An answer to an older query is dropped.
        late.actionId = 40;
        emit g_actupdatemgr->SigItemDate(page.requestId() - 1, late, 0);
        QVERIFY(!page.store().contains(40));
    }

    void theBarsArrowsBuildTheCurrentPageAgain()
    {
        QList<int> held = range(1, 30);
        std::reverse(held.begin(), held.end());
        holdFavourites(kUser, held);
        FavoritesPage page;
        QVERIFY(answered(page, 24));
        QCOMPARE(shown(page).first(), 30);
        QTRY_COMPARE(page.store().size(), 30); // the last records follow the first page
        const int queries = favouriteQueries();
        for (const char* arrow : {"pbNextPage", "pbPrevPage"}) {
            button(page, arrow)->click();
            QCOMPARE(page.pager()->getCurrentPage(), 1);
            QCOMPARE(shown(page), range(1, 24));
        }
        QCOMPARE(favouriteQueries(), queries);
    }

    void screenshot()
    {
        holdFavourites(kUser, {3, 8, 14, 21, 22, 27, 33, 35, 41, 44, 52});
        FavoritesPage page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(answered(page, 11));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files).size(), 11, 10000);
        QTest::qWait(100);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "actionlib_favoritespage.png"));
    }
};

NELVO_TEST_MAIN(TestFavoritesPage)
#include "tst_favoritespage.moc"
