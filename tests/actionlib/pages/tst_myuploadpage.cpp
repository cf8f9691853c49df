// The my-uploads page against the real client and the loopback web service: 0, 24 and 25
// uploads (no box, the pager, a second page asked for), the queries as the service sees
// them, a delete through a row's button answered by a new query of the page shown (also
// the last row of the last page), a failed delete, the login gate of a category change
// (the columns emptied), older answers dropped, "<" and ">" of the bar, and a screenshot.
#include "CMessageBox.h"
#include "ListTestSupport.h"
#include "MyUploadListItemPreview.h"
#include "MyUploadPage.h"
#include "NelvoTest.h"
#include "VEXMultiPage.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The logged-in user: init sets it on the manager, catalogue stamps it on each upload, and every
// expected query names it as "u7".
constexpr int kUser = 7;

// n uploads of the user (ids 1..n, type 1 + id % 5, newest first) and three of someone else.
QList<QJsonObject> catalogue(const QString& base, int n)
{
    QList<QJsonObject> actions;
    for (int id = 1; id <= n; ++id) {
        // The type 1 + id % 5 gives ids 1, 6, 11 type 2 and ids 2, 7, 12 type 3, as the category
        // tests expect; the time falls as the id grows, so id 1 is newest, and the thumbnail id %
        // 12 is one of the twelve files served in initTestCase.
        QJsonObject action = ListTest::catalogueAction(id, "1", 1 + id % 5, 1.6e12 - id * 1e8,
                                                       base + QStringLiteral("/thumbs/%1.png").arg(id % 12));
        action.insert("actionUser", QString::number(kUser));
        // The status follows id % 3: id 1 gets 1, id 2 gets 2, id 3 gets 9.
        action.insert("actionStatus", id % 3 == 0 ? 9 : (id % 3 == 1 ? 1 : 2));
        actions << action;
    }
    // Newer than every upload of the user, yet no expected list holds ids 501 to 503, so only the
    // user's own uploads may come back from a query.
    for (int id = 501; id <= 503; ++id) {
        QJsonObject action = ListTest::catalogueAction(id, "1", 1, 1.7e12);
        action.insert("actionUser", QStringLiteral("99"));
        actions << action;
    }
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

class TestMyUploadPage : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;
    ListTest::LoginAnswer* m_login = nullptr;

    // The base URL is read before the lambda so the thumbnail links point at this service.
    void holdUploads(int n)
    {
        const QString base = m_service.baseUrl();
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = catalogue(base, n); });
    }
    // Concatenates the column ids in column order, so a match with range(1, n) needs each column
    // filled before the next one.
    static QList<int> shown(const MyUploadPage& page)
    {
        QList<int> ids;
        for (int i = 0; i < 3; ++i)
            ids += ListTest::rowIds(page.column(i));
        return ids;
    }
    static QList<int> columnCounts(const MyUploadPage& page)
    {
        return {page.column(0)->GetTableWidget()->rowCount(), page.column(1)->GetTableWidget()->rowCount(),
                page.column(2)->GetTableWidget()->rowCount()};
    }
    static QString pagesLabel(MyUploadPage& page) { return page.findChild<QLabel*>("labelPages")->text(); }
    static QPushButton* button(MyUploadPage& page, const char* name)
    {
        return page.findChild<QPushButton*>(QLatin1String(name));
    }
    // Polls for up to 10 s until the three columns list exactly these ids and the pages label has
    // text, so the record count has arrived as well as the rows; with no uploads the label still
    // reads "1/0", which is not empty.
    bool answered(MyUploadPage& page, const QList<int>& ids)
    {
        return QTest::qWaitFor([&] { return shown(page) == ids && !pagesLabel(page).isEmpty(); }, 10000);
    }
    // "page/type" of each uploads query the service received, with the user it named.
    QStringList queries() const
    {
        QStringList out;
        // Each field is read with toString, so a field that is not a JSON string reads empty; a
        // query without actionSonType reads "0", which is why the unfiltered query shows as "t0".
        for (const LoopbackWebService::Request& r : m_service.requestsTo("/vex/action/getListByPageForPc"))
            out << QStringLiteral("p%1/t%2/u%3/s%4")
                       .arg(r.json.value("page").toString(), r.json.value("actionSonType").toString("0"),
                            r.json.value("actionUser").toString(), r.json.value("pageSize").toString());
        return out;
    }

private slots:
    // Serves twelve thumbnails of distinct hues at /thumbs/0.png to /thumbs/11.png; the one
    // LoginAnswer lives for the whole run, and init zeroes its request count.
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        for (int i = 0; i < 12; ++i)
            m_service.serveFile(QStringLiteral("/thumbs/%1.png").arg(i),
                                ListTest::pngOf(QColor::fromHsv((i * 47) % 360, 150, 215)));
        m_login = new ListTest::LoginAnswer;
    }

    void cleanupTestCase() { delete m_login; }

    // Each test starts with no scripts, requests, message boxes or login state, and a fresh
    // manager whose signals the tests emit; clearing the local folders lets the screenshot count
    // preview files from zero.
    void init()
    {
        m_service.clearScripts();
        m_service.clearRequests();
        CMessageBox::clearShown();
        LoginStandIn::reset();
        m_login->requests = 0;
        g_actupdatemgr = new CActUpdateMangr;
        g_actupdatemgr->SetUserID(kUser);
        ListTest::clearLocalFolders();
    }

    // Lets the service go of anything it holds, then deletes the manager made in init and nulls
    // the global.
    void cleanup()
    {
        m_service.releaseHeld();
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void countsOfUploads_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("pages");
        // Pages hold 24 uploads, so 25 gives two pages; none gives zero pages and empty columns.
        QTest::newRow("none") << 0 << QList<int>{0, 0, 0} << 0;
        QTest::newRow("one page") << 24 << QList<int>{8, 8, 8} << 1;
        QTest::newRow("one more") << 25 << QList<int>{8, 8, 8} << 2;
    }
    void countsOfUploads()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, columns);
        QFETCH(int, pages);
        holdUploads(count);
        MyUploadPage page;
        QCOMPARE(page.objectName(), QStringLiteral("FavoritesPage"));
        QVERIFY(answered(page, range(1, qMin(count, 24))));
        QCOMPARE(columnCounts(page), columns);
        QCOMPARE(page.pager()->getTotalPage(), pages);
        QCOMPARE(pagesLabel(page), QStringLiteral("1/%1").arg(pages));
        QCOMPARE(CMessageBox::shown().size(), 0);
        // One query only: page 1, all types, user 7, 24 to a page.
        QCOMPARE(queries(), QStringList{"p1/t0/u7/s24"});
        // Each row offers the delete button.
        QCOMPARE(page.column(0)->getFirstBtn()->objectName(), QStringLiteral("pbMyUploadDelete"));
        // Only the 25-upload row goes on to the second page.
        if (pages < 2)
            return;
        page.pager()->clickNext();
        QVERIFY(answered(page, QList<int>{25}));
        // The second page holds just id 25, in the first column.
        QCOMPARE(columnCounts(page), (QList<int>{1, 0, 0}));
        QCOMPARE(queries(), (QStringList{"p1/t0/u7/s24", "p2/t0/u7/s24"}));
    }

    void aCategoryIsANewQuery()
    {
        holdUploads(12);
        MyUploadPage page;
        QVERIFY(answered(page, range(1, 12)));
        // Stories are type 2, that is id % 5 == 1: ids 1, 6 and 11.
        button(page, "pbFavStories")->click(); // type 2: ids with id % 5 == 1
        QVERIFY(answered(page, QList<int>{1, 6, 11}));
        QCOMPARE(page.currentActionType(), eTypeStory);
        // Type 3 keeps id % 5 == 2: ids 2, 7 and 12.
        page.requestUploadActions(eTypeSport);
        QVERIFY(answered(page, QList<int>{2, 7, 12}));
        QCOMPARE(queries(), (QStringList{"p1/t0/u7/s24", "p1/t2/u7/s24", "p1/t3/u7/s24"}));
    }

    void aDeletedUploadLeavesAtTheNextQuery_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("pagesAfter");
        // Row 2 of the first column is id 3 here; the new query returns the other nine on one
        // page.
        QTest::newRow("a row of the first page") << 10 << 1 << 2 << QList<int>{1, 2, 4, 5, 6, 7, 8, 9, 10} << 1;
        // Id 25 is alone on page 2; after the delete 24 uploads fill one page, page 2 is asked for
        // again and comes back empty.
        QTest::newRow("the last row of the last page") << 25 << 2 << 0 << QList<int>{} << 1;
    }
    void aDeletedUploadLeavesAtTheNextQuery()
    {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(QList<int>, after);
        QFETCH(int, pagesAfter);
        holdUploads(count);
        MyUploadPage uploads;
        // A shown window is needed for hovering to make the row's button visible.
        uploads.resize(1280, 720);
        uploads.show();
        QVERIFY(QTest::qWaitForWindowExposed(&uploads));
        QVERIFY(answered(uploads, range(1, qMin(count, 24))));
        if (page == 2) {
            uploads.pager()->clickNext();
            QVERIFY(answered(uploads, QList<int>{25}));
        }
        // The id under the hovered row, to check against the delete request.
        const int deleted = ListTest::rowIds(uploads.column(0)).value(row);
        // Clears the log so only the query that follows the delete is counted.
        m_service.clearRequests();
        ListTest::hoverRow(uploads.column(0), row);
        QPushButton* remove = uploads.column(0)->getFirstBtn();
        QVERIFY(remove->isVisible());
        remove->click();
        QVERIFY(m_service.waitForRequests("/vex/action/delete", 1, 10000));
        QCOMPARE(LoopbackCatalogue::intValue(m_service.requestsTo("/vex/action/delete").first().json, "actionIds"),
                 deleted);
        // The same page is asked for again, whatever request the delete was.
        QVERIFY(QTest::qWaitFor([&] { return queries().size() == 1; }, 10000));
        QCOMPARE(queries(), QStringList{QStringLiteral("p%1/t0/u7/s24").arg(page)});
        QVERIFY(QTest::qWaitFor([&] { return uploads.pager()->getTotalPage() == pagesAfter; }, 10000));
        QVERIFY(answered(uploads, after));
    }

    void aFailedDeleteChangesNothing()
    {
        holdUploads(5);
        MyUploadPage page;
        QVERIFY(answered(page, range(1, 5)));
        m_service.clearRequests();
        // A last argument of -1 counts as a failed delete: no new query is made and the rows stay.
        emit g_actupdatemgr->SigCancelMyUpload(99, 3, -1);
        // Gives a wrongly started query time to reach the service.
        QTest::qWait(300);
        QCOMPARE(queries(), QStringList());
        QCOMPARE(shown(page), range(1, 5));
        // Any other answer is a deletion.
        emit g_actupdatemgr->SigCancelMyUpload(99, 3, -2);
        QVERIFY(QTest::qWaitFor([&] { return queries().size() == 1; }, 10000));
    }

    void aLoggedOutCategoryChangeAsksForALogin()
    {
        holdUploads(6);
        MyUploadPage page;
        QVERIFY(answered(page, range(1, 6)));
        // Kept to show that the category click starts no query.
        const int requestId = page.requestId();
        // User -1 is logged out, and the scripted login answer keeps it so.
        g_actupdatemgr->SetUserID(-1);
        ListTest::LoginAnswer::scriptUser(-1);
        m_service.clearRequests();
        // The click asks for a login once and leaves the button checked, while the type stays
        // eTypeAll.
        button(page, "pbFavDances")->click();
        QCOMPARE(m_login->requests, 1);
        QVERIFY(button(page, "pbFavDances")->isChecked());
        QCOMPARE(page.currentActionType(), eTypeAll);
        QCOMPARE(page.requestId(), requestId);
        // The uploads of the user before go out of sight.
        QCOMPARE(shown(page), QList<int>());
        // Nor does paging list anything without a user.
        page.pager()->clickNext();
        // Between them, the two paging clicks raise the login count by one, from 1 to 2, and send
        // no query.
        button(page, "pbNextPage")->click();
        QTest::qWait(200);
        QCOMPARE(queries(), QStringList());
        QCOMPARE(m_login->requests, 2);
    }

    void onlyTheLatestQueryIsShown()
    {
        // Thirty uploads: page 2 holds ids 25 to 30.
        holdUploads(30);
        MyUploadPage page;
        QVERIFY(answered(page, range(1, 24)));
        // Each query gets a new request id, so answers can be told apart.
        const int first = page.requestId();
        page.pager()->clickNext();
        const int second = page.requestId();
        QVERIFY(second != first);
        QVERIFY(answered(page, range(25, 30)));
        ActItemData stale;
        stale.actionId = 3;
        // Both carry the first request id and are dropped: 100 records would have made five pages,
        // and id 3 would have been added.
        emit g_actupdatemgr->sigRecordCount(first, 100);
        emit g_actupdatemgr->SigItemDate(first, stale, 1);
        QCOMPARE(shown(page), range(25, 30));
        QCOMPARE(page.pager()->getTotalPage(), 2);
        // An action already shown is not shown twice.
        stale.actionId = 25;
        emit g_actupdatemgr->SigItemDate(second, stale, 1);
        QCOMPARE(shown(page), range(25, 30));
    }

    void theBarsArrowsAskForTheCurrentPageAgain()
    {
        holdUploads(30);
        MyUploadPage page;
        QVERIFY(answered(page, range(1, 24)));
        m_service.clearRequests();
        // Each arrow leaves the pager on page 1 and queries page 1 again, giving two identical
        // queries.
        for (const char* arrow : {"pbNextPage", "pbPrevPage"}) {
            button(page, arrow)->click();
            QCOMPARE(page.pager()->getCurrentPage(), 1);
            QVERIFY(answered(page, range(1, 24)));
        }
        QCOMPARE(queries(), (QStringList{"p1/t0/u7/s24", "p1/t0/u7/s24"}));
    }

    void screenshot()
    {
        // Ids 1 to 14 use thumbnails id % 12, which covers all twelve files, so twelve preview
        // images are awaited.
        holdUploads(14);
        MyUploadPage page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(answered(page, range(1, 14)));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files).size(), 12, 10000);
        // Hovering row 2 of the middle column puts its delete button in the picture; the 100 ms
        // wait lets it paint.
        ListTest::hoverRow(page.column(1), 2);
        QTest::qWait(100);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "actionlib_myuploadpage.png"));
    }
};

NELVO_TEST_MAIN(TestMyUploadPage)
#include "tst_myuploadpage.moc"
