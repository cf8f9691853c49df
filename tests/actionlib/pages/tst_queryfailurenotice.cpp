// Every list of the library against a service that cannot be reached, one that answers
// 500 and one that takes the request and never answers: the list says in one line that its
// actions could not be loaded (the silent one within the idle time-out), and the next good
// answer takes the line away; on the home page's narrow sections it wraps and shows whole;
// screenshots of the lists page and of the home page with their lines. And every list
// against a preview picture that fails (not found, or no answer): each action shows once,
// the one without its picture too.
#include "ActionLibWidget.h"
#include "ActionListsPage.h"
#include "ActionYouMayLikeWidget.h"
#include "CMessageBox.h"
#include "FavoritesPage.h"
#include "HomePageItemPreview.h"
#include "ListTestSupport.h"
#include "MyUploadPage.h"
#include "NelvoTest.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kUser = 7;
// This test's idle time-out (the setting's default is 30 s): short, for the silent
// services, yet long enough that a busy machine does not keep a good answer's first byte
// past it.
constexpr int kIdleTimeoutMs = 5000;
// Bounds only a hang reaches.
constexpr int kWaitMs = 60000;

// A page and how it asks for its list again.
struct ListPage
{
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> ask;
};

QMap<QString, ListPage> listPages()
{
    return {
        {"action lists",
         {[] { return new ActionListsPage; }, [](QWidget* w) { static_cast<ActionListsPage*>(w)->SetUserLogIn(true); }}},
        {"favourites",
         {[] { return new FavoritesPage; },
          [](QWidget* w) { static_cast<FavoritesPage*>(w)->requestFavouiteActions(eTypeAll); }}},
        {"my uploads",
         {[] { return new MyUploadPage; },
          [](QWidget* w) { static_cast<MyUploadPage*>(w)->requestUploadActions(eTypeAll); }}},
        {"home section",
         {[] { return new HomePageItemPreview(eGroupShowLatest); },
          [](QWidget* w) { static_cast<HomePageItemPreview*>(w)->UpdateActionListItems(eTypeDance); }}},
        {"you may like",
         {[] {
              // The detail page gives it the client's answers.
              auto* widget = new ActionYouMayLikeWidget;
              QObject::connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, widget,
                               &ActionYouMayLikeWidget::slotOnItemDate);
              return widget;
          },
          [](QWidget* w) {
              static_cast<ActionYouMayLikeWidget*>(w)->requestForYouMayLikeAction(eGroupShowLatest, eTypeAll);
          }}},
    };
}

int shownRows(QWidget* page)
{
    int rows = 0;
    for (IActionListItemPreview* list : page->findChildren<IActionListItemPreview*>())
        rows += list->GetTableWidget()->rowCount();
    return rows;
}

QLabel* failureLine(QWidget* page)
{
    return page->findChild<QLabel*>(QStringLiteral("labelQueryFailure"));
}

} // namespace

class TestQueryFailureNotice : public QObject
{
    Q_OBJECT
private:
    LoopbackWebService m_service;
    LoopbackWebService m_failing; // answers every request with 500
    LoopbackWebService m_silent;  // takes every request and answers none

    void useService(const QString& failure)
    {
        if (failure == "unreachable")
            g_sServer = ServiceTest::refusingUrl();
        else if (failure == "HTTP 500")
            g_sServer = m_failing.baseUrl();
        else if (failure == "silent")
            g_sServer = m_silent.baseUrl();
        else
            g_sServer = m_service.baseUrl();
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        m_service.withCatalogue([](LoopbackCatalogue& c) {
            for (int id = 1; id <= 12; ++id) {
                QJsonObject action = ListTest::catalogueAction(id, id % 2 ? "1" : "0", 1 + id % 5, 1.6e12 - id * 1e8);
                action.insert("actionUser", QString::number(kUser));
                c.actions << action;
            }
            c.favourites.insert(kUser, {1, 2, 3});
        });
        m_failing.setRequireValidKey(false);
        m_failing.mount("*", "/*", [](const LoopbackWebService::Request&) {
            LoopbackWebService::Reply reply;
            reply.status = 500;
            reply.contentType = "text/html";
            reply.body = "<html>Internal Server Error</html>";
            return reply;
        });
        QVERIFY2(m_failing.start(), qPrintable(m_failing.errorString()));
        m_silent.setRequireValidKey(false);
        m_silent.mount("*", "/*", [](const LoopbackWebService::Request&) {
            LoopbackWebService::Reply reply;
            reply.hold = true; // until the service stops
            return reply;
        });
        QVERIFY2(m_silent.start(), qPrintable(m_silent.errorString()));
        // Read by each client made below.
        CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString::number(kIdleTimeoutMs));
    }

    void cleanupTestCase() { CIniConfig::getInstance()->storeValue("Replies/idleTimeoutMs", QString()); }

    void init()
    {
        CMessageBox::clearShown();
        g_actupdatemgr = new CActUpdateMangr;
        g_actupdatemgr->SetUserID(kUser);
        ListTest::clearLocalFolders();
    }

    void cleanup()
    {
        m_service.releaseHeld();
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
        useService(QString());
    }

    void failedListIsSaidUntilAGoodAnswer_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("failure");
        for (const QString& page : listPages().keys()) {
            for (const char* failure : {"unreachable", "HTTP 500", "silent"})
                QTest::newRow(qPrintable(page + ": " + failure)) << page << QString(failure);
        }
    }

    void failedListIsSaidUntilAGoodAnswer()
    {
        QFETCH(QString, page);
        QFETCH(QString, failure);
        const ListPage list = listPages().value(page);
        useService(failure);
        std::unique_ptr<QWidget> widget(list.make());
        QElapsedTimer clock;
        clock.start();
        list.ask(widget.get());
        QLabel* line = failureLine(widget.get());
        QVERIFY(line);
        QTRY_VERIFY_WITH_TIMEOUT(!line->isHidden(), kWaitMs);
        if (failure == "silent") // given up after the idle time-out, not before
            QVERIFY2(clock.elapsed() >= kIdleTimeoutMs * 9 / 10, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(line->text(), QString("The actions could not be loaded. Please try again later."));
        QCOMPARE(shownRows(widget.get()), 0);

        useService(QString());
        list.ask(widget.get());
        QTRY_VERIFY_WITH_TIMEOUT(shownRows(widget.get()) > 0, kWaitMs);
        QVERIFY(line->isHidden());
    }

    // A list of three actions, the first of which has a preview that fails: the client
    // reports that action again without it, and the page still shows it once.
    void anActionIsListedOnceWhateverItsPicture_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("failure");
        for (const QString& page : listPages().keys()) {
            for (const char* failure : {"not found", "no answer"})
                QTest::newRow(qPrintable(page + ": " + failure)) << page << QString(failure);
        }
    }

    void anActionIsListedOnceWhateverItsPicture()
    {
        QFETCH(QString, page);
        QFETCH(QString, failure);
        QList<QJsonObject> catalogue;
        m_service.withCatalogue([&](LoopbackCatalogue& c) {
            catalogue = c.actions;
            c.actions.clear();
            for (int id = 1; id <= 3; ++id) {
                const QString thumbnail = QStringLiteral("/thumbs/once%1.png").arg(id);
                // The lists page shows official actions, the others users' ones.
                QJsonObject action = ListTest::catalogueAction(id, page == "action lists" ? "0" : "1", eTypeDance,
                                                               1.6e12 - id * 1e8, m_service.baseUrl() + thumbnail);
                action.insert("actionUser", QString::number(kUser));
                c.actions << action;
            }
        });
        m_service.serveFile("/thumbs/once1.png", ListTest::pngOf(Qt::darkCyan),
                            failure == "no answer" ? LoopbackWebService::Silent : LoopbackWebService::Html404);
        for (int id = 2; id <= 3; ++id)
            m_service.serveFile(QStringLiteral("/thumbs/once%1.png").arg(id), ListTest::pngOf(Qt::darkCyan));
        const auto restore = qScopeGuard([&] {
            m_service.withCatalogue([&](LoopbackCatalogue& c) { c.actions = catalogue; });
        });

        const ListPage list = listPages().value(page);
        // What a page asks as it is made finds no service: only its query below lists the
        // actions.
        useService("unreachable");
        std::unique_ptr<QWidget> widget(list.make());
        useService(QString());
        QSignalSpy reported(g_actupdatemgr, &CActUpdateMangr::SigItemDate);
        list.ask(widget.get());
        // The page's query listed the first action, then reported it again without its
        // picture.
        const auto reportsOfFirst = [&] {
            QMap<int, int> reports;
            for (const QList<QVariant>& call : reported) {
                if (call.at(1).value<ActItemData>().actionId == 1)
                    ++reports[call.at(0).toInt()];
            }
            return reports;
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QMap<int, int> reports = reportsOfFirst();
                return !reports.isEmpty() && reports.first() == 2;
            },
            60000));
        QCOMPARE(reportsOfFirst().size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return shownRows(widget.get()) >= 3; }, 60000));
        QList<int> shown;
        QString firstThumbnail;
        for (IActionListItemPreview* column : widget->findChildren<IActionListItemPreview*>()) {
            for (int row = 0; row < column->GetTableWidget()->rowCount(); ++row) {
                const ActItemData action = ListTest::rowAction(column, row);
                shown << action.actionId;
                if (action.actionId == 1)
                    firstThumbnail = action.actionHeadUrl;
            }
        }
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, (QList<int>{1, 2, 3}));
        // Its row names a thumbnail that is not there: the placeholder is drawn instead.
        QVERIFY(!firstThumbnail.isEmpty());
        QVERIFY(!QFileInfo::exists(firstThumbnail));
    }

    // Only answers to the page's current query take the line away.
    void staleAnswerLeavesTheLine()
    {
        useService("unreachable");
        FavoritesPage page;
        const int given = page.requestId();
        page.requestFavouiteActions(eTypeAll);
        QVERIFY(page.requestId() != given);
        QLabel* line = failureLine(&page);
        QTRY_VERIFY_WITH_TIMEOUT(!line->isHidden(), kWaitMs);
        emit g_actupdatemgr->SigTotalFavorites(given, 3);
        QVERIFY(!line->isHidden());
        emit g_actupdatemgr->SigTotalFavorites(page.requestId(), 3);
        QVERIFY(line->isHidden());
    }

    // The home page's sections are narrower than the line: it wraps and shows whole, at
    // the page's width in a window of 1280 and of 1920 pixels.
    void homeSectionsSayItWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800") << QSize(1276, 690);
        QTest::newRow("1920 x 1080") << QSize(1916, 970);
    }
    void homeSectionsSayItWhole()
    {
        QFETCH(QSize, size);
        useService("unreachable");
        ActionLibWidget page;
        page.resize(size);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QList<HomePageItemPreview*> sections;
        QTRY_COMPARE_WITH_TIMEOUT((sections = page.findChildren<HomePageItemPreview*>()).size(), 3, kWaitMs);
        for (HomePageItemPreview* section : sections) {
            QLabel* line = failureLine(section);
            QVERIFY(line);
            QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), kWaitMs);
            const QRect room = line->contentsRect();
            const QRect needed = line->fontMetrics().boundingRect(
                room, int(line->alignment()) | (line->wordWrap() ? int(Qt::TextWordWrap) : 0), line->text());
            QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1 x %2 needed, %3 x %4 given")
                                                           .arg(needed.width())
                                                           .arg(needed.height())
                                                           .arg(room.width())
                                                           .arg(room.height())));
            // Nothing of it is cut away by the section around it.
            QCOMPARE(line->visibleRegion().boundingRect(), line->rect());
        }
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(),
                                        QStringLiteral("queryfailure-home-%1.png").arg(size.width())));
    }

    void screenshot()
    {
        useService("unreachable");
        ActionListsPage page;
        page.resize(1000, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QLabel* line = failureLine(&page);
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), kWaitMs);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "queryfailure-actionlists.png"));
    }
};

NELVO_TEST_MAIN(TestQueryFailureNotice)
#include "tst_queryfailurenotice.moc"
