// The main window's navigation in the "Action Library" tab, through the real window on the
// loopback web service with the sample catalogue: the page buttons, the detail page and
// where "back" returns (lists, a recommended topic and its second "back", a promotion whose
// ranking is asked for again), "More..." from a home row and from the detail page (also
// with "Actions" on already), the topic page's direct connection, the promotion pop-up, the
// favourites asked again on every show, the download button's animation, the login gates
// of the download window and the upload entry, and closing the window while list, picture,
// ranking and download replies are still on their way.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "ActionLibWidget.h"
#include "ActionListItemPreview.h"
#include "ActionListsPage.h"
#include "ActionRecommendPage.h"
#include "BusinessPromoteWidget.h"
#include "CConfigs.h"
#include "CModalRunner.h"
#include "CPromotePopUpWidget.h"
#include "DownloadWidget.h"
#include "FavoritesPage.h"
#include "GlobalConfig.h"
#include "LibraryTestSupport.h"
#include "LoginStandIn.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "MovieButton.h"
#include "MyUploadPage.h"
#include "PromotionRecords.h"
#include "RecommendActItemData.h"
#include "RobotController.h"
#include "SampleCatalogue.h"
#include "VEXLogin.h"
#include "WidgetUploadAddAction.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

const char* const kHome = "ActionLibWidget";
const char* const kLists = "ActionListsPage";
const char* const kFavorites = "FavoritesPage";
const char* const kUploads = "MyUploadPage";
const char* const kDetail = "ActionDetailWidget";
const char* const kTopic = "ActionRecommendPage";
const char* const kPromotion = "BusinessPromoteWidget";

const char* const kRankingPath = "/vex/action/host";
// Every wait for an event is bounded against a hang only: a busy machine stretches the
// window's requests, timers and layouts to many seconds.
const int kEventBoundMs = 60000;

// An action of the sample catalogue (official dance 116).
ActItemData sampleAction(int actionId = 116)
{
    ActItemData item;
    item.actionId = actionId;
    item.actionName = QStringLiteral("Action %1").arg(actionId);
    item.actionSonType = 1;
    return item;
}

} // namespace

class TestMainWindowLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void navigation_data();
    void navigation();
    void moreOpensTheListsOnGroupAndType_data();
    void moreOpensTheListsOnGroupAndType();
    void topicOpensTheDetailPageWithinItsOwnCall();
    void promotionPopUpOpensThePromotion();
    void favouritesAreAskedForOnEveryShow();
    void downloadButtonAnimatesUntilProgressStops();
    void loginGates_data();
    void loginGates();
    void closingWithRepliesInFlight();
    void pagesFitTheWindow_data();
    void pagesFitTheWindow();
    void aSidewaysBarThatRemainsWearsTheLibraryStyle();
    void promotionNarrowsWithTheWindow();

private:
    MainWindowWidget* build(bool logIn);
    // Performs one step of a navigation row.
    bool step(const QString& what);
    ActionLibWidget* home() const { return m_window->findChild<ActionLibWidget*>(); }
    template <typename T>
    T* page() const { return m_window->findChild<T*>(); }
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(QLatin1String(name)); }
    RecommendActItemData* topicBanner() const;
    // The banners are asked for 2 s after start-up; the user does not wait that long here.
    bool waitForBanners();
    // The window restored and given this size (on a screen of this size, the program's
    // default and maximised size alike).
    bool sizeWindow(const QSize& size);

    QTemporaryDir m_folder;
    std::unique_ptr<LoopbackWebService> m_service;
    MainWindowWidget* m_window = nullptr;
};

void TestMainWindowLibrary::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    QVERIFY2(LibraryTest::startSampleService(*m_service, m_folder.path(), &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
}

void TestMainWindowLibrary::cleanupTestCase()
{
    AppTest::deleteHub();
}

void TestMainWindowLibrary::init()
{
    m_service->clearScripts();
    m_service->clearRequests();
}

void TestMainWindowLibrary::cleanup()
{
    // The rows of the navigation table share one window, each starting on the home page.
    if (QTest::currentTestFunction() == QLatin1String("navigation") && !QTest::currentTestFailed())
        return;
    delete m_window;
    m_window = nullptr;
    CModalRunner::setDialogAnswer({});
    LoginStandIn::reset();
    g_userinfo = USERINFO();
    if (g_actupdatemgr)
        g_actupdatemgr->SetUserID(-1);
    m_service->clearScripts();
    m_service->releaseHeld();
}

MainWindowWidget* TestMainWindowLibrary::build(bool logIn)
{
    delete m_window;
    m_window = MainWindowWidget::instance();
    m_window->show();
    // The promotion asked for while the window is built pops up over it; the user closes it.
    CPromotePopUpWidget* popUp = nullptr;
    if (!QTest::qWaitFor([&] { return (popUp = m_window->findChild<CPromotePopUpWidget*>()) && popUp->isVisible(); },
                         kEventBoundMs)) {
        qWarning("the promotion did not pop up");
        return nullptr;
    }
    QTest::mouseClick(popUp->findChild<QPushButton*>(QStringLiteral("pbClose")), Qt::LeftButton);
    if (popUp->isVisible())
        return nullptr;
    // The library tab, from the title bar.
    QTest::mouseClick(m_window->findChild<QAbstractButton*>(QStringLiteral("tbActions")), Qt::LeftButton);
    if (logIn && !LibraryTest::logInSampleAccount(m_window))
        return nullptr;
    return m_window;
}

RecommendActItemData* TestMainWindowLibrary::topicBanner() const
{
    for (RecommendActItemData* banner : home()->banners())
        if (banner->recommendForwardType != 4 && !banner->clickForward.isEmpty())
            return banner;
    return nullptr;
}

bool TestMainWindowLibrary::waitForBanners()
{
    home()->requestRecommendActionList();
    return QTest::qWaitFor([&] { return topicBanner() != nullptr; }, kEventBoundMs);
}

bool TestMainWindowLibrary::sizeWindow(const QSize& size)
{
    m_window->showNormal();
    m_window->setGeometry(QRect(QPoint(0, 0), size));
    return QTest::qWaitFor([&] { return m_window->size() == size; }, kEventBoundMs);
}

bool TestMainWindowLibrary::step(const QString& what)
{
    QWidget* shown = LibraryTest::pageInLayout(m_window);
    if (what == "home" || what == "lists" || what == "favorites" || what == "uploads") {
        const char* name = what == "home" ? "pbHomePage"
                           : what == "lists" ? "pbActions"
                           : what == "favorites" ? "pbFavorites"
                                                 : "pbMyUpload";
        QTest::mouseClick(button(name), Qt::LeftButton);
    } else if (what == "lists off") {
        // What the exclusive group reports for the button that goes off.
        QMetaObject::invokeMethod(m_window, "OnActionLibBGToggled", Q_ARG(int, 1), Q_ARG(bool, false));
    } else if (what == "detail") {
        // A press on an action of the page shown.
        if (auto* p = qobject_cast<ActionLibWidget*>(shown))
            emit p->SigActionPreviewClicked(sampleAction());
        else if (auto* p = qobject_cast<ActionListsPage*>(shown))
            emit p->SigActionPreviewClicked(sampleAction());
        else if (auto* p = qobject_cast<FavoritesPage*>(shown))
            emit p->SigActionPreviewClicked(sampleAction());
        else if (auto* p = qobject_cast<MyUploadPage*>(shown))
            emit p->SigActionPreviewClicked(sampleAction());
        else if (auto* p = qobject_cast<ActionRecommendPage*>(shown))
            emit p->sigActionDetailedClicked(ActionRecommendPage::kPageId, sampleAction());
        else if (auto* p = qobject_cast<BusinessPromoteWidget*>(shown))
            emit p->sigDetailedActionPreviewClicked(BusinessPromoteWidget::kPageId, sampleAction());
        else
            return false;
    } else if (what == "back") {
        if (!shown)
            return false;
        auto* back = shown->findChild<QPushButton*>(QStringLiteral("pbBack"));
        if (!back)
            back = shown->findChild<QPushButton*>(QStringLiteral("pbGoBack"));
        if (!back)
            return false;
        QTest::mouseClick(back, Qt::LeftButton);
    } else if (what == "topic") {
        RecommendActItemData* banner = topicBanner();
        if (!banner)
            return false;
        emit home()->sigRecommendImageClicked(banner);
    } else if (what == "promotion") {
        // The home page opens the pool's first scheme, as the pop-up's picture does.
        home()->slotOnClickPopUpPage();
    } else {
        return false;
    }
    return true;
}

void TestMainWindowLibrary::navigation_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("pages"); // the page shown after each step

    QTest::newRow("lists, detail, back") << QStringList{"lists", "detail", "back"}
                                         << QStringList{kLists, kDetail, kLists};
    QTest::newRow("home, detail, back") << QStringList{"detail", "back"} << QStringList{kDetail, kHome};
    QTest::newRow("favourites, detail, back") << QStringList{"favorites", "detail", "back"}
                                              << QStringList{kFavorites, kDetail, kFavorites};
    QTest::newRow("my uploads, detail, back") << QStringList{"uploads", "detail", "back"}
                                              << QStringList{kUploads, kDetail, kUploads};
    QTest::newRow("topic, detail, back, back")
        << QStringList{"topic", "detail", "back", "back"} << QStringList{kTopic, kDetail, kTopic, kHome};
    QTest::newRow("promotion, detail, back, back")
        << QStringList{"promotion", "detail", "back", "back"}
        << QStringList{kPromotion, kDetail, kPromotion, kHome};
    QTest::newRow("a page going off changes nothing")
        << QStringList{"lists", "home", "lists off"} << QStringList{kLists, kHome, kHome};
    QTest::newRow("every button, pages made once")
        << QStringList{"lists", "favorites", "uploads", "home", "uploads", "lists"}
        << QStringList{kLists, kFavorites, kUploads, kHome, kUploads, kLists};
    QTest::newRow("detail from lists, then a topic")
        << QStringList{"lists", "detail", "home", "topic", "detail", "back"}
        << QStringList{kLists, kDetail, kHome, kTopic, kDetail, kTopic};
}

void TestMainWindowLibrary::navigation()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, pages);
    if (m_window) {
        // Back on the home page, whatever the row before left checked.
        QVERIFY(QMetaObject::invokeMethod(m_window, "OnActionLibBGToggled", Q_ARG(int, 0), Q_ARG(bool, true)));
        button("pbHomePage")->setChecked(true);
        QCOMPARE(LibraryTest::shownPages(m_window), QStringList{kHome});
    } else {
        QVERIFY(build(true));
    }
    if (steps.contains("topic"))
        QVERIFY(waitForBanners());

    QList<QWidget*> madePages;
    for (int i = 0; i < steps.size(); ++i) {
        const int rankingsBefore = m_service->requestCount(kRankingPath);
        QWidget* before = LibraryTest::pageInLayout(m_window);
        QVERIFY2(step(steps[i]), qPrintable(steps[i]));
        const QString where = QStringLiteral("after step %1 (%2)").arg(i + 1).arg(steps[i]);
        QWidget* shown = LibraryTest::pageInLayout(m_window);
        QVERIFY2(shown, qPrintable(where));
        QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), pages[i]);
        // One page in sight, the one in the layout.
        QCOMPARE(LibraryTest::shownPages(m_window), QStringList{pages[i]});
        // A page is made once and kept.
        const QString made = QString::fromLatin1(shown->metaObject()->className());
        for (QWidget* earlier : madePages)
            QVERIFY2(earlier == shown || made != QString::fromLatin1(earlier->metaObject()->className()),
                     qPrintable(where + ": a second " + made));
        if (!madePages.contains(shown))
            madePages << shown;
        // Coming back to the promotion asks for its ranking again; nothing else does.
        if (pages[i] == kPromotion && before != shown)
            QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(kRankingPath), rankingsBefore + 1, kEventBoundMs);
    }
    // The pages made on first use are the window's until it goes.
    for (QWidget* made : madePages)
        QVERIFY(m_window->isAncestorOf(made));
}

void TestMainWindowLibrary::moreOpensTheListsOnGroupAndType_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("listsOnAlready");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("type");
    QTest::newRow("home row, hottest dances") << "home" << false << int(eGroupOfficialHottest) << int(eTypeDance);
    QTest::newRow("home row, latest education") << "home" << false << int(eGroupOfficialLatest) << int(eTypeEducation);
    QTest::newRow("detail from home") << "detail" << false << int(eGroupShowComments) << int(eTypeStory);
    QTest::newRow("detail from the lists") << "detail" << true << int(eGroupOfficialComments) << int(eTypeSport);
}

void TestMainWindowLibrary::moreOpensTheListsOnGroupAndType()
{
    QFETCH(QString, from);
    QFETCH(bool, listsOnAlready);
    QFETCH(int, group);
    QFETCH(int, type);
    QVERIFY(build(false));
    if (listsOnAlready)
        QVERIFY(step("lists"));
    if (from == "detail") {
        QVERIFY(step("detail"));
        QCOMPARE(LibraryTest::shownPages(m_window), QStringList{kDetail});
        emit page<ActionDetailWidget>()->sigOnDetailedWidgetMoreClicked(emActionGroup(group), emActionType(type));
    } else {
        emit home()->SigMoreBtnClicked(emActionGroup(group), emActionType(type));
    }
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{kLists});
    QVERIFY(button("pbActions")->isChecked());
    auto* lists = page<ActionListsPage>();
    QCOMPARE(int(lists->getActionGroup()), group);
    QCOMPARE(int(lists->actionType()), type);
    // The lists asked the service for what "More..." named.
    const auto asked = [&] {
        for (const LoopbackWebService::Request& request : m_service->requests())
            if (request.path.startsWith("/vex/action/getListByPage")
                && LoopbackCatalogue::intValue(request.json, "actionSonType") == type)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(), kEventBoundMs);
}

void TestMainWindowLibrary::topicOpensTheDetailPageWithinItsOwnCall()
{
    QVERIFY(build(false));
    QVERIFY(waitForBanners());
    QVERIFY(step("topic"));
    auto* topic = page<ActionRecommendPage>();
    // A press on the topic's first action: the detail page is up before the press returns,
    // with the action pressed.
    ActionListItemPreview* column = topic->column(0);
    QVERIFY(column);
    QStringList shownDuringEmit;
    connect(topic, &ActionRecommendPage::sigActionDetailedClicked, this,
            [&] { shownDuringEmit = LibraryTest::shownPages(m_window); });
    const ActItemData first = *topicBanner()->clickForward.first();
    emit topic->sigActionDetailedClicked(ActionRecommendPage::kPageId, first);
    QCOMPARE(shownDuringEmit, QStringList{kDetail});
    QCOMPARE(page<ActionDetailWidget>()->shownAction().actionId, first.actionId);
}

void TestMainWindowLibrary::promotionPopUpOpensThePromotion()
{
    m_window = MainWindowWidget::instance();
    m_window->show();
    CPromotePopUpWidget* popUp = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((popUp = m_window->findChild<CPromotePopUpWidget*>()) && popUp->isVisible(),
                             kEventBoundMs);
    // Over the main window, application-modal, with the scheme's cover.
    QCOMPARE(popUp->parentWidget(), static_cast<QWidget*>(m_window));
    QCOMPARE(popUp->windowModality(), Qt::ApplicationModal);
    QVERIFY(!popUp->shownPicture().isNull());
    auto* tabs = m_window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->currentIndex(), 0);
    NelvoTest::saveArtifact(m_window->grab().toImage(), "mainwindow_promotion_popup.png");

    // A press on the picture: the library tab, the promotion page on the pool's scheme.
    QTest::mousePress(popUp->findChild<QLabel*>(QStringLiteral("labImage")), Qt::LeftButton);
    QVERIFY(!popUp->isVisible());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{kPromotion});
    BusinessPromoteData* scheme = page<BusinessPromoteWidget>()->shownScheme();
    QVERIFY(scheme);
    QCOMPARE(scheme->schemeId, 7);
    QCOMPARE(scheme->schemeName, QString("Summer Dance Challenge"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(kRankingPath), 1, kEventBoundMs);
}

void TestMainWindowLibrary::favouritesAreAskedForOnEveryShow()
{
    QVERIFY(build(true));
    const QString path = "/vex/collect/find";
    QVERIFY(step("favorites"));
    auto* favourites = page<FavoritesPage>();
    QTRY_COMPARE_WITH_TIMEOUT(favourites->store().size(), 4, kEventBoundMs);
    const int asked = m_service->requestCount(path);
    QVERIFY(asked >= 1);
    // Away and back on "All Actions": asked again.
    QVERIFY(step("home"));
    QCOMPARE(m_service->requestCount(path), asked);
    QVERIFY(step("favorites"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(path), asked + 1, kEventBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(favourites->store().size(), 4, kEventBoundMs);
    // The user looks at the dances: built from the store, nothing asked.
    QTest::mouseClick(favourites->findChild<QPushButton*>(QStringLiteral("pbFavDances")), Qt::LeftButton);
    QCOMPARE(favourites->currentActionType(), eTypeDance);
    // Away and back: the page is shown on the dances again, from what it holds.
    QVERIFY(step("home"));
    QVERIFY(step("favorites"));
    QCOMPARE(favourites->currentActionType(), eTypeDance);
    QVERIFY(favourites->findChild<QPushButton*>(QStringLiteral("pbFavDances"))->isChecked());
    QCOMPARE(page<FavoritesPage>(), favourites);
    QTest::qWait(200);
    QCOMPARE(m_service->requestCount(path), asked + 1);
}

void TestMainWindowLibrary::downloadButtonAnimatesUntilProgressStops()
{
    QVERIFY(build(false));
    auto* downloads = m_window->findChild<MovieButton*>(QStringLiteral("pbDownLoads"));
    auto* restore = m_window->findChild<QTimer*>(QStringLiteral("downloadBtnTimer"));
    QVERIFY(restore);
    const QString ownStyle = downloads->styleSheet();
    const QString busyStyle =
        "border-image: url(:/res/images/btn_nav_hl.png);qproperty-iconSize: 20px 20px;font:12pt;color: #cfcfcf;";
    QVERIFY(ownStyle != busyStyle);
    QVERIFY(!downloads->movie());

    emit g_actupdatemgr->SigDownloadProgress(0, 116, 10, 100);
    QCOMPARE(downloads->styleSheet(), busyStyle);
    QCOMPARE(downloads->size(), QSize(20, 20));
    QVERIFY(downloads->movie() && downloads->movie()->state() == QMovie::Running);
    QCOMPARE(downloads->movie()->fileName(), QString(":/res/images/btn_download.gif"));
    QVERIFY(restore->isActive());

    // The verdicts rest on the restore timer itself, never on how long a wait took: while
    // this thread sleeps no event is served, so the restore cannot come in between however
    // long the sleep lasts. A coarse timer may fire up to 5 % early, and milliseconds are
    // rounded down: 1,500 ms is at least 1,400 here.
    const qint64 restoreEarliestMs = 1400;
    QThread::msleep(900);
    // Progress again within the 1,500 ms moves the deadline to 1,500 ms after it, past the
    // first one (at most 600 ms away by now).
    QElapsedTimer sinceLast;
    sinceLast.start();
    emit g_actupdatemgr->SigDownloadProgress(0, 116, 20, 100);
    const qint64 left = restore->remainingTime();
    const qint64 deadline = left + sinceLast.elapsed();
    QVERIFY2(deadline >= restoreEarliestMs, qPrintable(QStringLiteral("the restore is due %1 ms after the progress").arg(deadline)));
    QCOMPARE(downloads->movie()->state(), QMovie::Running);
    QCOMPARE(downloads->styleSheet(), busyStyle);

    // At the deadline, 1,500 ms after the last progress: stopped, the button's own look back,
    // its size kept.
    qint64 restoredAfter = -1;
    QObject watch;
    connect(restore, &QTimer::timeout, &watch, [&] {
        if (restoredAfter < 0)
            restoredAfter = sinceLast.elapsed();
    });
    QTRY_VERIFY_WITH_TIMEOUT(restoredAfter >= 0, kEventBoundMs);
    QVERIFY2(restoredAfter >= restoreEarliestMs, qPrintable(QString::number(restoredAfter)));
    QVERIFY(!restore->isActive());
    QCOMPARE(downloads->movie()->state(), QMovie::NotRunning);
    QCOMPARE(downloads->styleSheet(), ownStyle);
    QCOMPARE(downloads->size(), QSize(20, 20));

    // A later download animates the button again.
    emit g_actupdatemgr->SigDownloadProgress(0, 116, 30, 100);
    QCOMPARE(downloads->styleSheet(), busyStyle);
    QCOMPARE(downloads->movie()->state(), QMovie::Running);
}

void TestMainWindowLibrary::loginGates_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("acceptLogin");
    QTest::newRow("downloads, login refused") << "pbDownLoads" << false;
    QTest::newRow("downloads, logged in") << "pbDownLoads" << true;
    QTest::newRow("upload, login refused") << "pushButton_actupload" << false;
    QTest::newRow("upload, logged in") << "pushButton_actupload" << true;
    QTest::newRow("join in, login refused") << "pbJoinIn" << false;
    QTest::newRow("join in, logged in") << "pbJoinIn" << true;
}

void TestMainWindowLibrary::loginGates()
{
    QFETCH(QString, entry);
    QFETCH(bool, acceptLogin);
    QVERIFY(build(false));
    LoginScript script;
    script.userName = "demo";
    script.userId = SampleCatalogue::account().userId;
    LoginStandIn::setScript(script);
    int dialogs = 0;
    CModalRunner::setDialogAnswer([&](QDialog&) {
        ++dialogs;
        return acceptLogin ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QWidget* opened = nullptr;
    QPushButton* press = button(qPrintable(entry));
    if (entry == "pbDownLoads") {
        opened = m_window->findChild<DownloadWidget*>();
    } else {
        opened = m_window->findChild<WidgetUploadAddAction*>();
        if (entry == "pbJoinIn") {
            QVERIFY(step("promotion"));
            press = page<BusinessPromoteWidget>()->findChild<QPushButton*>(QStringLiteral("pbJoinIn"));
        }
    }
    QVERIFY(press && opened);
    QVERIFY(!opened->isVisible());

    QTest::mouseClick(press, Qt::LeftButton);
    // The login is offered once per press; without it nothing opens.
    QCOMPARE(dialogs, 1);
    QCOMPARE(opened->isVisible(), acceptLogin);
    QCOMPARE(g_userinfo.m_bLogin, acceptLogin);
    if (acceptLogin) {
        QCOMPARE(opened->windowModality(), Qt::ApplicationModal);
        opened->hide();
        // Logged in: no login offered, it opens at once.
        QTest::mouseClick(press, Qt::LeftButton);
        QCOMPARE(dialogs, 1);
        QVERIFY(opened->isVisible());
        opened->hide();
    }
}

void TestMainWindowLibrary::closingWithRepliesInFlight()
{
    // Every answer of these kinds is held by the service.
    const auto hold = [&](const QString& path, const QByteArray& body, const QByteArray& type = "application/json") {
        LoopbackWebService::Reply reply;
        reply.hold = true;
        reply.body = body;
        reply.contentType = type;
        m_service->scriptReply(path, reply);
    };
    const QString hottest = "/vex/action/getListByPageHost";
    QByteArray listBody, rankingBody;
    m_service->withCatalogue([&](LoopbackCatalogue& catalogue) {
        int status = 0;
        catalogue.answer(hottest, QJsonObject{{"page", 1}, {"pageSize", 24}}, {}, {}, status, listBody);
        catalogue.answer(kRankingPath, QJsonObject(), {}, {}, status, rankingBody);
    });
    QVERIFY(build(true));
    // No package or record of an earlier run in the action folder (the window read its place).
    QVERIFY(!g_sActPath.isEmpty());
    QVERIFY(QDir(g_sActPath).removeRecursively() && QDir().mkpath(g_sActPath));
    QVERIFY(step("promotion"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(kRankingPath), 1, kEventBoundMs);
    hold(hottest, listBody);
    hold(kRankingPath, rankingBody);
    // Every action's thumbnail, and one action's package.
    QStringList thumbnails;
    for (int id = 101; id <= 130; ++id) {
        thumbnails << QStringLiteral("/img/preview/%1.png").arg(id);
        hold(thumbnails.last(), m_service->servedFile(thumbnails.last()), "image/png");
    }
    const int actionId = 130;
    const QString package = QStringLiteral("/packages/%1.zip").arg(actionId);
    QVERIFY2(!m_service->servedFile(package).isEmpty(), "the sample catalogue has no such package");
    hold(package, m_service->servedFile(package), "application/zip");

    // A ranking asked again (back to the promotion from a detail page), the lists with
    // their thumbnails, the hottest actions and a download.
    QVERIFY(step("detail"));
    QVERIFY(step("back"));
    QVERIFY(step("lists"));
    QVERIFY(step("home"));
    emit home()->SigMoreBtnClicked(eGroupOfficialHottest, eTypeAll);
    ActItemData download = sampleAction(actionId);
    download.actionPath = m_service->baseUrl() + package;
    download.actionSize = m_service->servedFile(package).size();
    QVERIFY(g_actupdatemgr->DownloadAct(download) != -1);
    const auto counts = [&] {
        int thumbnailRequests = 0;
        for (const QString& path : thumbnails)
            thumbnailRequests += m_service->requestCount(path);
        return QStringList{QString::number(m_service->requestCount(kRankingPath)),
                           QString::number(std::min(1, m_service->requestCount(hottest))),
                           QString::number(std::min(1, thumbnailRequests)),
                           QString::number(m_service->requestCount(package))};
    };
    QTRY_COMPARE_WITH_TIMEOUT(counts(), (QStringList{"2", "1", "1", "1"}), kEventBoundMs);
    QVERIFY(m_service->heldCount() >= 4);

    // The user closes the program: the window goes first, the client after the loop.
    m_window->close();
    delete m_window;
    m_window = nullptr;
    // What the client asks from now on (the pictures waiting for their turn) is not held.
    m_service->clearScripts();
    m_service->releaseHeld();
    QTest::qWait(300);
    QCoreApplication::processEvents();
    // A new window on the same client works as the first did.
    QVERIFY(build(false));
    QVERIFY(step("lists"));
    QCOMPARE(LibraryTest::shownPages(m_window), QStringList{kLists});
}

namespace {

// The horizontal scroll bars in sight on a page.
QList<QScrollBar*> sidewaysBars(QWidget* page)
{
    QList<QScrollBar*> bars;
    for (QScrollBar* bar : page->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal && bar->isVisible())
            bars << bar;
    return bars;
}

QString describe(const QList<QScrollBar*>& bars)
{
    QStringList out;
    for (QScrollBar* bar : bars)
        out << QStringLiteral("%1 (scrolls %2 px)").arg(bar->parentWidget()->parentWidget()->objectName()).arg(bar->maximum());
    return out.join(", ");
}

} // namespace

void TestMainWindowLibrary::pagesFitTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("pages");
    const QStringList all{"lists", "favorites", "uploads", "home", "topic", "detail", "home", "promotion"};
    QTest::newRow("1280 x 800") << QSize(1280, 800) << all;
    QTest::newRow("1600 x 1000") << QSize(1600, 1000) << all;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << all;
    // The pages at their forms' own widths: favourites and my uploads 1,132 (the lists and
    // a topic are narrower), the detail page 1,243.
    QTest::newRow("favourites form's width") << QSize(1136, 800) << QStringList{"lists", "favorites", "uploads", "topic"};
    QTest::newRow("detail form's width") << QSize(1247, 800) << QStringList{"detail"};
}

// No library page scrolls sideways at the program's default and maximised sizes (the
// screen's), nor at the width its form was laid out for.
void TestMainWindowLibrary::pagesFitTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(QStringList, pages);
    QVERIFY(build(true));
    QVERIFY(waitForBanners());
    QVERIFY(sizeWindow(size));
    for (const QString& what : pages) {
        QVERIFY2(step(what), qPrintable(what));
        if (what == "home")
            continue;
        QWidget* shown = LibraryTest::pageInLayout(m_window);
        QVERIFY(shown);
        // Laid out at the window's width, the rows that fill it in.
        QTRY_COMPARE_WITH_TIMEOUT(shown->width(), m_window->width() - 4, kEventBoundMs);
        QTest::qWait(300);
        QVERIFY2(sidewaysBars(shown).isEmpty(), qPrintable(what + ": " + describe(sidewaysBars(shown))));
        QVERIFY(NelvoTest::saveArtifact(m_window->grab().toImage(),
                                        QStringLiteral("library_%1_%2x%3.png").arg(what).arg(size.width()).arg(size.height())));
    }
}

// Narrower than any page was made for, a bar that has to stay is the library's dark one.
void TestMainWindowLibrary::aSidewaysBarThatRemainsWearsTheLibraryStyle()
{
    QVERIFY(build(true));
    QVERIFY(step("detail"));
    QVERIFY(sizeWindow(m_window->minimumSize()));
    QWidget* shown = LibraryTest::pageInLayout(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(!sidewaysBars(shown).isEmpty(), kEventBoundMs);
    QVERIFY(NelvoTest::saveArtifact(m_window->grab().toImage(), "library_detail_narrowest.png"));
    for (QScrollBar* bar : sidewaysBars(shown)) {
        QCOMPARE(bar->height(), 8);
        const QImage image = bar->grab().toImage();
        for (int x = 0; x < image.width(); x += 4)
            QVERIFY2(image.pixelColor(x, image.height() / 2).lightness() < 0x80,
                     qPrintable(QStringLiteral("light at %1: %2").arg(x).arg(image.pixelColor(x, image.height() / 2).name())));
    }
}

// With the promotion up, the window narrows again after being wide, and the page follows.
void TestMainWindowLibrary::promotionNarrowsWithTheWindow()
{
    QVERIFY(build(false));
    QVERIFY(sizeWindow(QSize(1600, 1000)));
    QVERIFY(step("promotion"));
    auto* promotion = page<BusinessPromoteWidget>();
    QTRY_COMPARE_WITH_TIMEOUT(promotion->width(), 1596, kEventBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(promotion->findChild<QTableWidget*>("tableWidgetRankList")->width(), int(1596 * 0.8),
                              kEventBoundMs);
    QVERIFY2(m_window->minimumSizeHint().width() < 1000, qPrintable(QString::number(m_window->minimumSizeHint().width())));
    QVERIFY(sizeWindow(QSize(1000, 800)));
    QTRY_COMPARE_WITH_TIMEOUT(promotion->width(), 996, kEventBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(promotion->findChild<QTableWidget*>("tableWidgetRankList")->width(), int(996 * 0.8),
                              kEventBoundMs);
    QCOMPARE(promotion->findChild<QTextEdit*>("textEditDescription")->width(), int(996 * 0.8));
    QCOMPARE(promotion->findChild<QLabel*>("labelImage")->width(), int(996 * 0.8));
    QVERIFY(NelvoTest::saveArtifact(m_window->grab().toImage(), "library_promotion_narrowed.png"));
}

NELVO_TEST_MAIN(TestMainWindowLibrary)
#include "tst_mainwindowlibrary.moc"
