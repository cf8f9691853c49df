// "You May Like": the request as the service receives it (nine asked, eight shown), its log
// line, the edge cases of the answers (the shown action left out, other requests' answers,
// late answers, the default record), the list's width, clicks, and a screenshot.
#include "ActionListItemPreview.h"
#include "ActionLibResources.h"
#include "ActionYouMayLikeWidget.h"
#include "ListTestSupport.h"
#include "NelvoTest.h"
#include "VEXWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

ActItemData item(int id)
{
    ActItemData data;
    data.actionId = id;
    data.actionName = QStringLiteral("Suggestion %1").arg(id);
    return data;
}

ActItemData shown(int id)
{
    // Gives a story-type action. showAction passes its son type on, and the service sees
    // actionSonType "2".
    ActItemData data = item(id);
    data.actionSonType = eTypeStory;
    return data;
}

} // namespace

class TestActionYouMayLike : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;

    // Drives the widget as the detail page does for a shown action.
    static void showAction(ActionYouMayLikeWidget& widget, const ActItemData& action)
    {
        // Same order as the detail page: clear the list, set the shown action, then ask.
        widget.resetUI();
        widget.setCurrentItemData(action);
        widget.requestForYouMayLikeAction(eGroupShowHottest, emActionType(action.actionSonType));
    }

    static void connectAsTheDetailPage(ActionYouMayLikeWidget& widget)
    {
        // Answers reach the widget only through this connection. Tests that call slotOnItemDate
        // directly do not make it.
        QObject::connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, &widget,
                         &ActionYouMayLikeWidget::slotOnItemDate);
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        g_actupdatemgr = new CActUpdateMangr;
        const QString base = m_service.baseUrl();
        QList<QJsonObject> actions;
        // Twelve stories, 401 to 412, with hostSum falling as the id rises, so the nine hottest
        // are 401 to 409. The dance 499 has no thumbnail and only serves
        // aZoneThatIsNoNumberGoesOutEmpty.
        for (int i = 0; i < 12; ++i) {
            const int id = 401 + i;
            actions << ListTest::catalogueAction(id, "1", eTypeStory, 1.6e12, base + QStringLiteral("/thumbs/%1.png").arg(id));
            actions.last().insert("hostSum", 100 - i);
            m_service.serveFile(QStringLiteral("/thumbs/%1.png").arg(id),
                                ListTest::pngOf(QColor::fromHsv((id * 53) % 360, 150, 220)));
        }
        actions << ListTest::catalogueAction(499, "1", eTypeDance, 1.6e12);
        m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = actions; });
    }

    void cleanupTestCase()
    {
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    void init()
    {
        // Recorded requests and the zone are reset before each test, so the request checks see
        // only that test's traffic.
        m_service.clearRequests();
        g_userinfo.m_ZoneCode = QStringLiteral("86");
    }

    void asksNineOfTheGroupAndTypeAndShowsEight()
    {
        ListTest::ListQueryLog log;
        ActionYouMayLikeWidget widget;
        connectAsTheDetailPage(widget);
        showAction(widget, shown(403));
        QVERIFY(m_service.waitForRequests("/vex/action/getListByPageHost", 1, 10000));
        const LoopbackWebService::Request request = m_service.requestsTo("/vex/action/getListByPageHost").last();
        QCOMPARE(request.json.value("actionResource").toString(), QStringLiteral("1"));
        QCOMPARE(request.json.value("actionSonType").toString(), QStringLiteral("2"));
        QCOMPARE(request.json.value("page").toString(), QStringLiteral("1"));
        // Nine are asked so that eight remain when the shown action is among the answers.
        QCOMPARE(request.json.value("pageSize").toString(), QStringLiteral("9"));
        QCOMPARE(request.json.value("countryCode").toString(), QStringLiteral("86"));

        // Nine of the hottest stories, the shown one (403) among them: the other eight.
        QTRY_COMPARE_WITH_TIMEOUT(widget.listPreview()->GetTableWidget()->rowCount(), 8, 10000);
        QCOMPARE(ListTest::rowIds(widget.listPreview()), QList<int>({401, 402, 404, 405, 406, 407, 408, 409}));
        QVERIFY(widget.listPreview()->GetTableWidget()->isColumnHidden(0));

        const QString line = QStringLiteral(
            "DEBUG [requestForYouMayLikeAction]request for action list: action group: 1, action type: 2, page: 1, "
            "action/page: 8, request ID: -1, zone: 86");
        QVERIFY(log.debugLines().contains(line));
        // The log line prints the id that was pending before the new request. The first request
        // printed -1; the second prints the first request's id.
        const int first = widget.pendingRequestId();
        showAction(widget, shown(410));
        QVERIFY(log.debugLines().contains(line.left(line.indexOf("request ID:"))
                                          + QStringLiteral("request ID: %1, zone: 86").arg(first)));
    }

    void answers_data()
    {
        QTest::addColumn<int>("current");      // actionId of the shown action, -1: left default
        QTest::addColumn<QList<int>>("answer"); // actionIds delivered with the pending id
        QTest::addColumn<QList<int>>("rows");
        // With the shown action absent, the list stops at eight and the ninth answer is dropped.
        QTest::newRow("nine without the shown action: the ninth is dropped")
            << 50 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("nine with the shown action: the other eight")
            << 5 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<int>{1, 2, 3, 4, 6, 7, 8, 9};
        QTest::newRow("a short answer leaves the list short") << 50 << QList<int>{1, 2} << QList<int>{1, 2};
        // No setCurrentItemData call is made here. Both entries with id 0 are dropped, and rows 1
        // and 2 remain.
        QTest::newRow("the default record keeps action 0 out")
            << -1 << QList<int>{0, 1, 0, 2} << QList<int>{1, 2};
    }
    void answers()
    {
        QFETCH(int, current);
        QFETCH(QList<int>, answer);
        QFETCH(QList<int>, rows);
        ActionYouMayLikeWidget widget;
        if (current != -1)
            widget.setCurrentItemData(shown(current));
        widget.requestForYouMayLikeAction(eGroupShowHottest, eTypeStory);
        const int id = widget.pendingRequestId();
        QVERIFY(id != -1);
        for (int actionId : answer) {
            // Answers are fed with the pending id, which is the only id the widget accepts.
            widget.slotOnItemDate(id, item(actionId), 1);
            QVERIFY(widget.listPreview()->GetTableWidget()->isColumnHidden(0));
        }
        QCOMPARE(ListTest::rowIds(widget.listPreview()), rows);
    }

    void answersOfOtherRequestsAddNothing()
    {
        ActionYouMayLikeWidget widget;
        connectAsTheDetailPage(widget);
        widget.setCurrentItemData(shown(1));
        widget.requestForYouMayLikeAction(eGroupShowHottest, eTypeStory);
        const int pending = widget.pendingRequestId();
        // Another page's list answer, and one before any request.
        emit g_actupdatemgr->SigItemDate(pending + 1000, item(2), 1);
        emit g_actupdatemgr->SigItemDate(-1, item(3), 1);
        QCOMPARE(widget.listPreview()->GetTableWidget()->rowCount(), 0);

        // resetUI keeps the pending request: its rows still come.
        widget.resetUI();
        emit g_actupdatemgr->SigItemDate(pending, item(4), 1);
        QCOMPARE(ListTest::rowIds(widget.listPreview()), QList<int>({4}));
        // A new request: the earlier one's late rows are dropped.
        showAction(widget, shown(5));
        QVERIFY(widget.pendingRequestId() != pending);
        emit g_actupdatemgr->SigItemDate(pending, item(6), 1);
        QCOMPARE(widget.listPreview()->GetTableWidget()->rowCount(), 0);
    }

    void aZoneThatIsNoNumberGoesOutEmpty()
    {
        // A zone that is not a number makes the request go out with an empty countryCode.
        g_userinfo.m_ZoneCode = QStringLiteral("CN");
        ActionYouMayLikeWidget widget;
        widget.requestForYouMayLikeAction(eGroupShowHottest, eTypeDance);
        // Earlier tests' requests may still come in: this one asks for dances.
        auto dances = [this] {
            QList<LoopbackWebService::Request> found;
            for (const LoopbackWebService::Request& r : m_service.requestsTo("/vex/action/getListByPageHost")) {
                if (r.json.value("actionSonType").toString() == "1")
                    found << r;
            }
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(dances().size(), 1, 10000);
        QCOMPARE(dances().first().json.value("countryCode").toString(), QString());
    }

    void withoutAClientNothingIsAsked()
    {
        ListTest::ListQueryLog log;
        CActUpdateMangr* client = g_actupdatemgr;
        // With no global client the widget cannot ask. The client is restored before the checks,
        // because a failing QCOMPARE returns early and would otherwise leave later tests without
        // it.
        g_actupdatemgr = nullptr;
        ActionYouMayLikeWidget widget;
        widget.requestForYouMayLikeAction(eGroupShowHottest, eTypeStory);
        g_actupdatemgr = client;
        QCOMPARE(widget.pendingRequestId(), -1);
        QVERIFY(log.queries().isEmpty());
    }

    // The list follows the widget up to 405 pixels, inside the scroll area beside its
    // vertical bar (eight rows are taller than the widget): nothing scrolls sideways.
    void listWidthFollowsTheWidgetUpTo405_data()
    {
        QTest::addColumn<int>("widgetWidth");
        QTest::addColumn<bool>("capped");
        QTest::newRow("300") << 300 << false;
        QTest::newRow("405") << 405 << false;
        QTest::newRow("600") << 600 << true;
    }
    void listWidthFollowsTheWidgetUpTo405()
    {
        QFETCH(int, widgetWidth);
        QFETCH(bool, capped);
        QWidget page; // the detail page, whose style sheet the widget takes
        VEXWidget::setDefaultStyle(&page, ActionLibStyle::pagesStyleSheet());
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* widget = new ActionYouMayLikeWidget(&page);
        layout->addWidget(widget);
        // Eight rows are taller than the 500-pixel page, so the vertical bar appears and narrows
        // the viewport.
        for (int i = 0; i < 8; ++i)
            widget->listPreview()->addItemData(item(i + 1));
        page.resize(widgetWidth, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* area = widget->findChild<QScrollArea*>("scrollArea");
        QVERIFY(area);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // The list takes the viewport's width, or 405 when the viewport is wider than that.
        QTRY_COMPARE(widget->listPreview()->width(), capped ? 405 : area->viewport()->width());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
    }

    void clicksAreRelayed()
    {
        ActionYouMayLikeWidget widget;
        widget.resize(420, 500);
        widget.requestForYouMayLikeAction(eGroupShowHottest, eTypeStory);
        // The rows are fed straight to the slot with the pending id, so the test needs no service
        // answer.
        widget.slotOnItemDate(widget.pendingRequestId(), item(71), 1);
        widget.slotOnItemDate(widget.pendingRequestId(), item(72), 1);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy previews(&widget, &ActionYouMayLikeWidget::sigOnActionPreviewClicked);
        QSignalSpy more(&widget, &ActionYouMayLikeWidget::sigOnMoreClicked);
        QTableWidget* table = widget.listPreview()->GetTableWidget();
        const QRect cell = table->visualItemRect(table->item(1, 1));
        // Row 1 is action 72. The point 38, 38 from the top-left of its cell in table column 1
        // falls inside the preview.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(38, 38));
        QCOMPARE(previews.count(), 1);
        QCOMPARE(previews.first().first().value<ActItemData>().actionId, 72);
        widget.findChild<QPushButton*>("pbMore")->click();
        QCOMPARE(more.count(), 1);
    }

    void screenshot()
    {
        // The resources are loaded before the page is built, so the style sheet can find the
        // library's images.
        initActionLibResources();
        // As on the detail page: the library style sheet comes from the page around it.
        QWidget page;
        page.setObjectName("ActionDetailWidget");
        VEXWidget::setDefaultStyle(&page, ActionLibStyle::pagesStyleSheet());
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* widget = new ActionYouMayLikeWidget(&page);
        layout->addWidget(widget);
        connectAsTheDetailPage(*widget);
        page.resize(460, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showAction(*widget, shown(401));
        QTRY_COMPARE_WITH_TIMEOUT(widget->listPreview()->GetTableWidget()->rowCount(), 8, 10000);
        // At least eight files in the local preview folder means the thumbnails are stored before
        // the grab.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(CConfigs::getLocalPreviewImgDir()).entryList(QDir::Files).size() >= 8, 10000);
        QTest::qWait(100);
        // Hovering row 1 reveals its first button. The test waits until it is visible so the
        // screenshot shows the hover state.
        ListTest::hoverRow(widget->listPreview(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(widget->listPreview()->getFirstBtn()->isVisible(), 10000);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "actionlib_youmaylike.png"));
    }
};

NELVO_TEST_MAIN(TestActionYouMayLike)
#include "tst_actionyoumaylike.moc"
