// The library's home page against the real client and the loopback web service with the
// sample catalogue: the sections built a second apart and reloaded a second apart (a second
// reload restarting the first, no staged timer left ticking), the banners in recommendOrder
// (5, 9, 5), one pointer twice, a missing or broken picture, a click on the centre during a
// turn, the turning only while shown, the sizes a height gives, the recommendation query's
// language, promotions into the pool and their pop-up picture, the default slides' files,
// and a screenshot with the sample catalogue's banners and rows.
#include "ActionLibWidget.h"
#include "CActionLibDataPool.h"
#include "CConfigs.h"
#include "HomePageItemPreview.h"
#include "ListTestSupport.h"
#include "LogCapture.h"
#include "NelvoTest.h"
#include "PictureFlow.h"
#include "PromotionRecords.h"
#include "PromotionTestSupport.h"
#include "RecommendActItemData.h"
#include "SampleCatalogue.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// The waits for the page's timers (a second apart, a turn of the flow) are bounded only
// against a hang: a busy machine delays a timer by seconds.
const int kHangMs = 60000;

// Counts the timer events an object receives (staged timers are QObject timers of the page).
class TimerEventCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

QColor centreColour(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestActionLibWidget : public QObject
{
    Q_OBJECT

private:
    LoopbackWebService m_service;
    QTemporaryDir m_sample;
    QTemporaryDir m_pictures;

    // A banner whose picture is a file of one colour (or a path that does not exist yet).
    RecommendActItemData* banner(int order, const QColor& colour, int forward = 1, bool stored = true)
    {
        auto* item = new RecommendActItemData;
        item->recommendOrder = order;
        item->recommendForwardType = forward;
        const QString name = QStringLiteral("banner-%1-%2.png").arg(order).arg(colour.name().mid(1));
        item->image = stored ? PromotionTest::pictureFile(QDir(m_pictures.path()), name, colour, QSize(120, 60))
                             : QDir(m_pictures.path()).filePath(QStringLiteral("late-") + name);
        return item;
    }

    static QList<QColor> slideColours(const PictureFlow* flow)
    {
        QList<QColor> colours;
        for (int i = 0; i < flow->slideCount(); ++i)
            colours << centreColour(flow->slide(i));
        return colours;
    }

    static void writeLanguage(const QString& language)
    {
        QSettings settings(CConfigs::getLocalUserConfigPath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("LanguageSettingWidget/language"), language);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sample.isValid() && m_pictures.isValid());
        QString why;
        QVERIFY2(ListTest::startServiceWithImagePlugins(m_service, why), qPrintable(why));
        QVERIFY2(SampleCatalogue::populate(m_service, m_sample.path(), why), qPrintable(why));
    }

    void init()
    {
        m_service.clearRequests();
        g_userinfo = USERINFO();
        g_actupdatemgr = new CActUpdateMangr;
        ListTest::clearLocalFolders();
    }

    void cleanup()
    {
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
        CActionLibDataPool::Release();
    }

    void sectionsAreBuiltASecondApart()
    {
        ListTest::ListQueryLog log;
        const qint64 start = ListTest::ListQuery::now();
        ActionLibWidget page;
        // Only the latest section exists and has asked.
        QCOMPARE(log.keys(), QStringList({"g3/t1/p1/s5"}));
        QVERIFY(page.latestRow() && !page.hottestRow() && !page.commentsRow());
        QVERIFY(QTest::qWaitFor([&] { return log.keys().size() == 2; }, kHangMs));
        QVERIFY(page.hottestRow() && !page.commentsRow());
        QVERIFY(QTest::qWaitFor([&] { return log.keys().size() == 3; }, kHangMs));
        QCOMPARE(log.keys(), QStringList({"g3/t1/p1/s5", "g4/t1/p1/s5", "g5/t1/p1/s5"}));
        // As each section asked, not as this loop saw it: the loop sees each late by what
        // else it serves meanwhile.
        const qint64 second = log.queries().at(1).loggedAtMs - start;
        const qint64 third = log.queries().at(2).loggedAtMs - start;
        QVERIFY2(second >= 900 && third - second >= 900, qPrintable(QStringLiteral("%1 %2").arg(second).arg(third)));
        // Each in its column, titled in the page's own words.
        QCOMPARE(page.findChild<QLayout*>("verticalLayoutHotest")->itemAt(0)->widget(), page.hottestRow());
        QCOMPARE(page.commentsRow()->findChild<QLabel*>("labelTitle")->text(), QStringLiteral("Comments"));

        // Sizes follow the page's height: rows capped at 550, the banner at 0.32.
        const struct
        {
            int height, rows, banner;
        } sizes[] = {{1000, 550, 320}, {800, 488, 256}};
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const auto& size : sizes) {
            page.resize(1200, size.height);
            QCoreApplication::sendPostedEvents();
            for (HomePageItemPreview* row : {page.latestRow(), page.hottestRow(), page.commentsRow()})
                QCOMPARE(row->maximumHeight(), size.rows);
            QCOMPARE(page.pictureFlow()->maximumHeight(), size.banner);
            QCOMPARE(page.pictureFlow()->slideSize().height(), int(0.75f * float(size.banner)));
        }
    }

    void reloadsFollowASecondApartAndASecondCallRestarts()
    {
        ActionLibWidget page;
        QVERIFY(QTest::qWaitFor([&] { return page.commentsRow() != nullptr; }, kHangMs));
        QTest::qWait(100);
        page.hottestRow()->findChild<QPushButton*>("pbHomePageSports")->click();
        ListTest::ListQueryLog log;
        TimerEventCounter timers;
        page.installEventFilter(&timers);

        page.UpdatePreviewItemList();
        QCOMPARE(log.keys(), QStringList({"g3/t1/p1/s5"}));
        // Half-way to the first call's next step, the second call. While this thread sleeps
        // no event is served: no step can come in between, however long the sleep lasts.
        QThread::msleep(500);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        page.UpdatePreviewItemList();
        QCOMPARE(log.keys(), QStringList({"g3/t1/p1/s5", "g3/t1/p1/s5"}));
        // The other rows reload a second, then two seconds after the second call (a coarse
        // timer may fire up to 5 % early), each once and on the category it shows.
        QVERIFY(QTest::qWaitFor([&] { return log.keys().size() >= 3; }, kHangMs));
        const qint64 second = sinceSecond.elapsed();
        QVERIFY(QTest::qWaitFor([&] { return log.keys().size() >= 4; }, kHangMs));
        const qint64 third = sinceSecond.elapsed();
        QVERIFY2(second >= 950 && third >= 1900, qPrintable(QStringLiteral("%1 %2").arg(second).arg(third)));
        QCOMPARE(log.keys().mid(2), QStringList({"g4/t3/p1/s5", "g5/t1/p1/s5"}));
        // No staged timer keeps ticking afterwards.
        QTest::qWait(200);
        timers.count = 0;
        QTest::qWait(2200);
        QCOMPARE(timers.count, 0);
        QCOMPARE(log.keys().size(), 4);
    }

    void bannersFollowTheirOrder()
    {
        ActionLibWidget page;
        LogCapture logs;
        RecommendActItemData* first = banner(5, Qt::red);
        RecommendActItemData* high = banner(9, Qt::green);
        RecommendActItemData* third = banner(5, Qt::blue);
        for (RecommendActItemData* item : {first, high, third})
            page.slotOnAddRecommendAction(item);
        QCOMPARE(page.banners(), (QList<RecommendActItemData*>{high, first, third}));
        QCOMPARE(slideColours(page.pictureFlow()), (QList<QColor>{Qt::green, Qt::red, Qt::blue}));
        QCOMPARE(page.pictureFlow()->centerIndex(), 1);

        // The same record again: kept once, the banner built again.
        LogCapture::clear();
        page.slotOnAddRecommendAction(first);
        QCOMPARE(page.banners().size(), 3);
        QCOMPARE(LogCapture::debugLog().filter("Add slide").size(), 3);
        page.slotOnAddRecommendAction(nullptr);
        QCOMPARE(page.banners().size(), 3);
    }

    void bannersWaitForEveryPicture()
    {
        ActionLibWidget page;
        const int defaults = page.pictureFlow()->slideCount();
        QVERIFY2(defaults > 0, "no default slide in the resource folder");
        RecommendActItemData* late = banner(3, Qt::yellow, 1, false);
        page.slotOnAddRecommendAction(banner(7, Qt::red));
        QCOMPARE(slideColours(page.pictureFlow()), QList<QColor>{Qt::red});
        // One picture is not stored yet: the banner stays as it is.
        page.slotOnAddRecommendAction(late);
        QCOMPARE(slideColours(page.pictureFlow()), QList<QColor>{Qt::red});
        QVERIFY(!PromotionTest::pictureFile(QDir(m_pictures.path()), QFileInfo(late->image).fileName(), Qt::yellow,
                                            QSize(120, 60))
                     .isEmpty());
        page.slotOnAddRecommendAction(banner(1, Qt::blue));
        QCOMPARE(slideColours(page.pictureFlow()), (QList<QColor>{Qt::red, Qt::yellow, Qt::blue}));

        // A stored file that is no picture ends the rebuild at that banner.
        RecommendActItemData* broken = banner(2, Qt::black, 1, false);
        QVERIFY(NelvoTest::writeFile(broken->image, "not a picture"));
        LogCapture logs;
        page.slotOnAddRecommendAction(broken);
        QCOMPARE(slideColours(page.pictureFlow()), (QList<QColor>{Qt::red, Qt::yellow}));
        QVERIFY(LogCapture::lines().filter("Failed to load image file " + broken->image).size() == 1);
    }

    void aClickOpensTheBannerTheTurnHeadsFor_data()
    {
        QTest::addColumn<int>("thirdForward");
        QTest::newRow("a recommended topic") << 1;
        QTest::newRow("the promotion") << 4;
    }
    void aClickOpensTheBannerTheTurnHeadsFor()
    {
        QFETCH(int, thirdForward);
        ActionLibWidget page;
        page.resize(1200, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.stopChangedFlowImageTimer();
        RecommendActItemData* banners[] = {banner(30, Qt::red), banner(20, Qt::green), banner(10, Qt::blue, thirdForward)};
        for (RecommendActItemData* item : banners)
            page.slotOnAddRecommendAction(item);
        auto* first = new BusinessPromoteData;
        first->schemeId = 7;
        page.slotOnAddBusinessPromoteData(first);
        QList<RecommendActItemData*> topics;
        QList<BusinessPromoteData*> promotions;
        connect(&page, &ActionLibWidget::sigRecommendImageClicked, this, [&](RecommendActItemData* b) { topics << b; });
        connect(&page, &ActionLibWidget::sigBusinessPromoteImageClicked, this,
                [&](BusinessPromoteData* s) { promotions << s; });

        PictureFlow* flow = page.pictureFlow();
        QCOMPARE(flow->centerIndex(), 1);
        flow->showNext();
        QMetaObject::invokeMethod(flow, "updateAnimation"); // the turn's first tick
        // A press on the middle third while the turn to slide 2 is under way.
        QTest::mousePress(flow, Qt::LeftButton, Qt::NoModifier, QPoint(flow->width() / 2, flow->height() / 2));
        QCOMPARE(flow->centerIndex(), 1);
        if (thirdForward == 4) {
            QCOMPARE(topics, QList<RecommendActItemData*>());
            QCOMPARE(promotions, QList<BusinessPromoteData*>{first});
        } else {
            QCOMPARE(promotions, QList<BusinessPromoteData*>());
            QCOMPARE(topics, QList<RecommendActItemData*>{banners[2]});
        }
    }

    void aClickOnTheDefaultSlidesOpensNothing()
    {
        ActionLibWidget page;
        LogCapture logs;
        int topics = 0;
        connect(&page, &ActionLibWidget::sigRecommendImageClicked, this, [&] { ++topics; });
        page.slotOnCenterImageClicked();
        QCOMPARE(topics, 0);
        QCOMPARE(LogCapture::lines().filter("doesn't exist").size(), 1);
    }

    void turnsOnlyWhileShown()
    {
        ActionLibWidget page;
        QVERIFY(!page.slideTimer());
        page.resize(1200, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QTimer* timer = page.slideTimer();
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 3000);
        page.hide();
        QVERIFY(!timer->isActive());
        page.show();
        QCOMPARE(page.slideTimer(), timer);
        QVERIFY(timer->isActive());

        // A turn follows the flow's direction: on to the last slide, then back.
        page.stopChangedFlowImageTimer();
        for (QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
            page.slotOnAddRecommendAction(banner(10 - colour.hue() / 60, colour));
        PictureFlow* flow = page.pictureFlow();
        QList<int> centres;
        for (int turn = 0; turn < 4; ++turn) {
            page.slotOnChangedFlowCoverImageTimerTimeOut();
            const int target = flow->getLatestCenterPictureIndex();
            QVERIFY(QTest::qWaitFor([&] { return flow->centerIndex() == target; }, kHangMs));
            centres << flow->centerIndex();
        }
        QCOMPARE(centres, (QList<int>{2, 1, 0, 1}));
    }

    void recommendationsAskInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sent");
        QTest::newRow("Chinese") << "zh_CN" << "CN";
        QTest::newRow("English") << "en" << "EN";
        QTest::newRow("another language") << "fr_FR" << "";
        QTest::newRow("case matters") << "EN" << "";
    }
    void recommendationsAskInTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, sent);
        writeLanguage(language);
        g_userinfo.m_ZoneCode = QStringLiteral("86");
        ActionLibWidget page;
        page.requestRecommendActionList();
        QVERIFY(m_service.waitForRequests("/vex/recommend/find", 1, 10000));
        const QJsonObject body = m_service.requestsTo("/vex/recommend/find").first().json;
        QCOMPARE(body.value("systemLanguage").toString(), sent);
        QCOMPARE(body.value("recommendType").toString(), QStringLiteral("3"));
        QCOMPARE(body.value("countryCode").toString(), QStringLiteral("86"));
    }

    void promotionsGoToThePoolOnce()
    {
        ActionLibWidget page;
        QSignalSpy popUps(&page, &ActionLibWidget::sigOnUpdatePopUpImage);
        QList<BusinessPromoteData*> promotions;
        connect(&page, &ActionLibWidget::sigBusinessPromoteImageClicked, this,
                [&](BusinessPromoteData* s) { promotions << s; });
        page.slotOnClickPopUpPage();
        QCOMPARE(promotions.size(), 0);

        auto* without = new BusinessPromoteData;
        without->coverImage = QDir(m_pictures.path()).filePath("never-stored.png");
        auto* with = new BusinessPromoteData;
        with->coverImage = PromotionTest::pictureFile(QDir(m_pictures.path()), "cover.png", Qt::cyan, QSize(40, 30));
        page.slotOnAddBusinessPromoteData(without);
        page.slotOnAddBusinessPromoteData(without);
        page.slotOnAddBusinessPromoteData(with);
        page.slotOnAddBusinessPromoteData(nullptr);
        QCOMPARE(popUps.size(), 2);
        QCOMPARE(popUps.at(0).at(0).toString(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/../res/display/display1.png"));
        QCOMPARE(popUps.at(1).at(0).toString(), with->coverImage);
        QVERIFY(CActionLibDataPool::getInstance()->isBusinessPromoteItemExist(with));

        page.slotOnClickPopUpPage();
        QCOMPARE(promotions, QList<BusinessPromoteData*>{without});

        page.requestBusinessPromoteList();
        QVERIFY(m_service.waitForRequests("/vex/action/getScheme", 1, 10000));
    }

    void defaultSlidesAreThePlainFilesByName()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        for (const char* name : {"b.png", "A.png", ".hidden.png"})
            QVERIFY(!PromotionTest::pictureFile(dir, name, Qt::gray, QSize(8, 8)).isEmpty());
        QVERIFY(NelvoTest::writeFile(dir.filePath("notes.txt"), "text"));
        QVERIFY(dir.mkdir("sub.png"));
        QVERIFY(QFile::link(dir.filePath("A.png"), dir.filePath("c-link.png")));
        QCOMPARE(ActionLibWidget::defaultSlideFiles(folder.path()),
                 (QStringList{dir.filePath(".hidden.png"), dir.filePath("A.png"), dir.filePath("b.png"),
                              dir.filePath("notes.txt")}));
    }

    void screenshot()
    {
        ActionLibWidget page;
        connect(g_actupdatemgr, &CActUpdateMangr::sigAddRecommendAction, &page,
                &ActionLibWidget::slotOnAddRecommendAction);
        page.resize(1366, 820);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.requestRecommendActionList();
        QVERIFY(QTest::qWaitFor([&] { return page.banners().size() == 3 && page.pictureFlow()->slideCount() == 3; },
                                10000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return page.commentsRow()
                       && page.commentsRow()->list()->GetTableWidget()->rowCount()
                              == SampleCatalogue::kActionsPerTypeAndSource;
            },
            10000));
        // The thumbnails stored and painted.
        QTest::qWait(800);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "actionlib_homepage.png"));
    }
};

NELVO_TEST_MAIN(TestActionLibWidget)
#include "tst_actionlibwidget.moc"
