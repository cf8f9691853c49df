// The recommended topic page: the topic's picture in its cover flow, 15 actions a page in
// three columns of at most 5, local paging, null and repeated entries, a second topic
// replacing the first, thumbnail presses, resizing and the batch download.
#include "ActionListItemPreview.h"
#include "ActionRecommendPage.h"
#include "DownLoadItemDelegate.h"
#include "ListTestSupport.h"
#include "NelvoTest.h"
#include "PictureFlow.h"
#include "PromotionTestSupport.h"
#include "RecommendActItemData.h"
#include "VEXMultiPage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// A topic of count actions with ids first, first + 1, ...; nullAt entries stay null.
std::unique_ptr<RecommendActItemData> makeTopic(int count, const QString& image, int first = 1,
                                                const QList<int>& nullAt = {})
{
    // The returned unique_ptr is the topic's only owner. Each test declares its topic before its
    // page, so the page is destroyed first and never outlives the record it shows.
    std::unique_ptr<RecommendActItemData> topic(new RecommendActItemData);
    topic->image = image;
    for (int i = 0; i < count; ++i) {
        // nullAt holds positions, not ids: a null at position i still uses up the id first + i.
        // For example makeTopic(15, p, 1, {1, 4, 7}) holds ids 1, 3, 4, 6, 7 and 9 to 15, with 2,
        // 5 and 8 missing.
        if (nullAt.contains(i)) {
            topic->clickForward.append(nullptr);
            continue;
        }
        auto* action = new ActItemData;
        // Ids run on from first in list order, so the column checks can read the page's ordering
        // straight from the ids.
        action->actionId = first + i;
        action->actionName = QStringLiteral("Topic action %1").arg(first + i);
        action->actionDesciber = QStringLiteral("Moves of action %1").arg(first + i);
        topic->clickForward.append(action);
    }
    return topic;
}

// Gives the action ids of the rows in one of the page's three columns, read through
// ListTest::rowIds.
QList<int> columnIds(ActionRecommendPage& page, int column)
{
    return ListTest::rowIds(page.column(column));
}

} // namespace

class TestActionRecommendPage : public QObject
{
    Q_OBJECT
private:
    // Started once for the whole case. Only the batch download and topicFromTheService tests use
    // its URLs.
    LoopbackWebService m_service;
    // Created in initTestCase. Its requests counter is reset in init, so each test counts only its
    // own login prompts.
    ListTest::LoginAnswer* m_login = nullptr;
    QTemporaryDir m_dir;
    // Path of a 454x243 picture, used by most tests as the topic image.
    QString m_picture;

    // Writes a picture of the given colour and size into the temporary directory and returns the
    // path PromotionTest::pictureFile gives. initTestCase treats an empty path as a failure.
    QString pictureFile(const QString& name, const QColor& colour, const QSize& size)
    {
        return PromotionTest::pictureFile(QDir(m_dir.path()), name, colour, size);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        // init and the download tests use the global client, so it must exist before the first
        // test. It is deleted after the last test.
        g_actupdatemgr = new CActUpdateMangr;
        m_login = new ListTest::LoginAnswer;
        m_picture = pictureFile(QStringLiteral("topic.png"), QColor(QStringLiteral("#2d6a8f")), QSize(454, 243));
        QVERIFY(!m_picture.isEmpty());
    }

    void cleanupTestCase()
    {
        delete m_login;
        delete g_actupdatemgr;
        // Reset to null so nothing that runs later reaches a deleted client.
        g_actupdatemgr = nullptr;
    }

    void init()
    {
        // A user id of -1 starts every test logged out. batchDownloadOfCheckedRows sets its own
        // id.
        g_actupdatemgr->SetUserID(-1);
        LoginStandIn::reset();
        m_login->requests = 0;
        ListTest::clearLocalFolders();
    }

    // The page count is the number of actions divided by 15 and rounded up, with a floor of 1: 0
    // and 15 give 1, 16 gives 2, 31 gives 3. The first page fills columns five at a time, so 7
    // actions give 5, 2 and 0 rows.
    void pageCount_data()
    {
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("firstPageColumns");
        QTest::newRow("0") << 0 << 1 << QList<int>{0, 0, 0};
        QTest::newRow("7") << 7 << 1 << QList<int>{5, 2, 0};
        QTest::newRow("15") << 15 << 1 << QList<int>{5, 5, 5};
        QTest::newRow("16") << 16 << 2 << QList<int>{5, 5, 5};
        QTest::newRow("30") << 30 << 2 << QList<int>{5, 5, 5};
        QTest::newRow("31") << 31 << 3 << QList<int>{5, 5, 5};
    }

    void pageCount()
    {
        QFETCH(int, actions);
        QFETCH(int, pages);
        QFETCH(QList<int>, firstPageColumns);
        auto topic = makeTopic(actions, m_picture);
        ActionRecommendPage page;
        // Before any topic the count is -1, which tells "no topic" apart from an empty topic (an
        // empty topic gives 1 page).
        QCOMPARE(page.getTotalPageCount(), -1);
        ServiceTest::LogCapture log;
        page.updateData(topic.get());
        QCOMPARE(page.getTotalPageCount(), pages);
        QCOMPARE(page.pager()->getTotalPage(), pages);
        QCOMPARE(page.pager()->getCurrentPage(), 1);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(page.column(c)->GetTableWidget()->rowCount(), firstPageColumns.at(c));
        // Column by column, in the topic's order.
        if (actions >= 6) {
            // With 6 or more actions, column 0 holds 1 to 5 and column 1 starts at 6. The fill
            // goes down a column before moving across, not row by row.
            QCOMPARE(columnIds(page, 0), (QList<int>{1, 2, 3, 4, 5}));
            QCOMPARE(columnIds(page, 1).first(), 6);
        }
        // Neither a refused page number nor a failed picture load may be logged for a well-formed
        // topic.
        QVERIFY(!log.contains(QStringLiteral("Input invalid page number")));
        QVERIFY(!log.contains(QStringLiteral("Failed to load image file")));
    }

    void pagingIsLocal()
    {
        auto topic = makeTopic(16, m_picture);
        ActionRecommendPage page;
        page.updateData(topic.get());
        // Page 2 of 16 holds only id 16, in column 0. Columns 1 and 2 must be emptied, not left
        // with page 1's rows.
        page.pager()->clickNext();
        QCOMPARE(page.pager()->getCurrentPage(), 2);
        QCOMPARE(columnIds(page, 0), QList<int>{16});
        QCOMPARE(page.column(1)->GetTableWidget()->rowCount(), 0);
        QCOMPARE(page.column(2)->GetTableWidget()->rowCount(), 0);
        page.pager()->clickPrevious();
        // Going back rebuilds page 1 from the topic, so column 2 again shows 11 to 15.
        QCOMPARE(columnIds(page, 2), (QList<int>{11, 12, 13, 14, 15}));
        QVERIFY(page.pager()->clickPage(2));
        QCOMPARE(columnIds(page, 0), QList<int>{16});
    }

    // Nulls are skipped but counted; a pointer repeated within a page is shown once, and
    // again on another page.
    void nullAndRepeatedEntries()
    {
        // 1, null, 3, 4, null, 6, 7, 1 again, 9 ... 15 | 1 again
        auto topic = makeTopic(15, m_picture, 1, {1, 4, 7});
        // The same pointer is placed at position 7, replacing a null, and again at position 15.
        // Page 1 spans positions 0 to 14: nulls at 1 and 4 leave 1, 3, 4, 6, 7, and position 7 is
        // dropped as a repeat. That leaves 9 to 13 in column 1 and 14, 15 in column 2.
        ActItemData* repeated = topic->clickForward.at(0);
        topic->clickForward[7] = repeated;
        topic->clickForward.append(repeated);
        ActionRecommendPage page;
        page.updateData(topic.get());
        // Pages are counted over all 16 entries, nulls and the repeat included, so there are 2
        // pages.
        QCOMPARE(page.getTotalPageCount(), 2);
        QCOMPARE(columnIds(page, 0), (QList<int>{1, 3, 4, 6, 7}));
        QCOMPARE(columnIds(page, 1), (QList<int>{9, 10, 11, 12, 13}));
        QCOMPARE(columnIds(page, 2), (QList<int>{14, 15}));
        page.pager()->clickNext();
        QCOMPARE(columnIds(page, 0), QList<int>{1});
        // The record deletes its entries: it must hold each pointer once.
        topic->clickForward[7] = nullptr;
        topic->clickForward.removeLast();
    }

    void pagesOutOfRangeAreRefused()
    {
        auto topic = makeTopic(16, m_picture);
        ActionRecommendPage page;
        {
            ServiceTest::LogCapture log;
            // With no topic the page gives an empty list without logging a refused page number.
            QVERIFY(page.getPageActionItems(1).isEmpty()); // no topic yet
            QVERIFY(!log.contains(QStringLiteral("Input invalid page number")));
        }
        page.updateData(topic.get());
        // For 16 actions only 1 and 2 are valid, so 0, 3 and -2 each give an empty list and a log
        // line carrying the refused number.
        for (int bad : {0, 3, -2}) {
            ServiceTest::LogCapture log;
            QVERIFY(page.getPageActionItems(bad).isEmpty());
            QVERIFY(log.contains(QStringLiteral("Input invalid page number: %1").arg(bad)));
        }
        QCOMPARE(page.getPageActionItems(2).size(), 1);
    }

    void secondTopicReplacesTheFirst()
    {
        auto first = makeTopic(31, m_picture);
        const QString otherPicture = pictureFile(QStringLiteral("other.png"), Qt::darkRed, QSize(300, 160));
        auto second = makeTopic(4, otherPicture, 100);
        ActionRecommendPage page;
        page.updateData(first.get());
        // Moving to page 3 first shows that a new topic resets the pager to page 1 of its own
        // count.
        QVERIFY(page.pager()->clickPage(3));
        page.updateData(second.get());
        // A single slide means the first topic's picture is replaced, not kept beside the new one.
        QCOMPARE(page.pictureFlow()->slideCount(), 1);
        // Both images are converted to RGB32, so the pixels are compared whatever format the flow
        // stores.
        QCOMPARE(page.pictureFlow()->slide(0).convertToFormat(QImage::Format_RGB32),
                 QImage(otherPicture).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(columnIds(page, 0), (QList<int>{100, 101, 102, 103}));
        QCOMPARE(page.column(1)->GetTableWidget()->rowCount(), 0);
        QCOMPARE(page.pager()->getCurrentPage(), 1);
        QCOMPARE(page.pager()->getTotalPage(), 1);

        // A null topic is ignored: the picture and rows of the last topic remain.
        page.updateData(nullptr); // keeps the topic shown
        QCOMPARE(page.pictureFlow()->slideCount(), 1);
        QCOMPARE(columnIds(page, 0), (QList<int>{100, 101, 102, 103}));
    }

    void unreadablePictureLeavesTheFlowEmpty()
    {
        const QString missing = m_dir.filePath(QStringLiteral("not-stored.png"));
        auto topic = makeTopic(3, missing);
        ActionRecommendPage page;
        ServiceTest::LogCapture log;
        page.updateData(topic.get());
        // A picture that cannot be read is logged with its path and leaves the flow empty. The
        // actions are still listed.
        QVERIFY(log.contains(QStringLiteral("Failed to load image file %1").arg(missing)));
        QCOMPARE(page.pictureFlow()->slideCount(), 0);
        QCOMPARE(columnIds(page, 0), (QList<int>{1, 2, 3}));
    }

    void thumbnailOpensTheAction()
    {
        auto topic = makeTopic(8, m_picture);
        ActionRecommendPage page;
        // The page is sized and shown before the click, so the delegate's thumbnail rectangle is
        // valid and lies inside the viewport.
        page.resize(1280, 900);
        page.updateData(topic.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy opened(&page, &ActionRecommendPage::sigActionDetailedClicked);
        QSignalSpy back(&page, &ActionRecommendPage::sigGoBack);

        QTableWidget* table = page.column(1)->GetTableWidget();
        // Column 1 of the page holds actions 6 to 8, so row 2 is action 8. Table column 1 is the
        // cell whose thumbnail rectangle the delegate reports.
        const QModelIndex index = table->model()->index(2, 1);
        const QStyleOptionViewItem option = PromotionTest::cellOption(table, 2, 1);
        const QRect thumbnail = page.column(1)->getItemDelegate()->getRectActionIcon(option, index);
        QVERIFY(thumbnail.isValid());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, thumbnail.center());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toInt(), 4);
        QCOMPARE(opened.at(0).at(1).value<ActItemData>().actionId, 8);

        // The back button is found by its object name, so renaming pbGoBack breaks this test.
        page.findChild<QPushButton*>(QStringLiteral("pbGoBack"))->click();
        QCOMPARE(back.count(), 1);
    }

    void resizeScalesTheFlow_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("flowHeight");
        QTest::addColumn<int>("slideHeight");
        QTest::newRow("500") << 500 << 160 << 120;
        QTest::newRow("900") << 900 << 288 << 216;
    }

    void resizeScalesTheFlow()
    {
        QFETCH(int, height);
        QFETCH(int, flowHeight);
        QFETCH(int, slideHeight);
        auto topic = makeTopic(3, m_picture);
        ActionRecommendPage page;
        page.updateData(topic.get());
        // The page is resized after the topic is set, so the sizes checked come from the resize
        // and not from updateData.
        page.resize(1200, height);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.height(), height);
        QCOMPARE(page.pictureFlow()->height(), flowHeight);
        QCOMPARE(page.pictureFlow()->slideSize(),
                 QSize(int(float(page.pictureFlow()->width()) * 0.25f), slideHeight));
        QVERIFY(page.pictureFlow()->width() > 900);
    }

    void batchDownloadNeedsALogin()
    {
        auto topic = makeTopic(3, m_picture);
        ActionRecommendPage page;
        page.updateData(topic.get());
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);
        ListTest::LoginAnswer::scriptUser(-1); // the dialog ends without a login
        // Both slots are invoked by name through the meta-object, so they must stay invokable with
        // these exact names and argument types.
        QVERIFY(QMetaObject::invokeMethod(&page, "slotOnSelectAll", Q_ARG(bool, true)));
        QVERIFY(QMetaObject::invokeMethod(&page, "slotOnBatchDownloadClicked"));
        // Exactly one login prompt and no download: without a login the batch stops before any
        // download starts.
        QCOMPARE(m_login->requests, 1);
        QCOMPARE(started.count(), 0);
    }

    // The checked rows are downloaded unless the downloaded records list them.
    void batchDownloadOfCheckedRows()
    {
        auto topic = makeTopic(7, m_picture);
        for (ActItemData* action : topic->clickForward)
            action->actionPath = m_service.baseUrl() + QStringLiteral("/packages/%1.zip").arg(action->actionId);
        // Action 2 is stored as already downloaded, so the batch must leave it out even though it
        // is checked.
        QVERIFY(CActUpdateMangr::AddDownloadedActInfo(*topic->clickForward.at(1)));
        g_actupdatemgr->SetUserID(5);
        ActionRecommendPage page;
        page.updateData(topic.get());
        QVERIFY(QMetaObject::invokeMethod(&page, "slotOnSelectAll", Q_ARG(bool, true)));
        // Row 3 of column 0 is action 4. Its checkbox sits in cell column 0 and is unchecked after
        // select-all, so 4 is excluded too. That leaves 1, 3, 5, 6 and 7.
        auto* unchecked = qobject_cast<QCheckBox*>(page.column(0)->GetTableWidget()->cellWidget(3, 0));
        QVERIFY(unchecked);
        unchecked->setChecked(false);
        QSignalSpy started(g_actupdatemgr, &CActUpdateMangr::SigStartDownload);
        QVERIFY(QMetaObject::invokeMethod(&page, "slotOnBatchDownloadClicked"));
        QList<int> ids;
        for (const QList<QVariant>& call : started) {
            // Only emissions whose first argument is -1 are counted. The ids are sorted because
            // the order of emission is not checked.
            if (call.at(0).toInt() == -1)
                ids << call.at(1).value<ActItemData>().actionId;
        }
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{1, 3, 5, 6, 7}));
        QCOMPARE(m_login->requests, 0);
    }

    // A topic as the client announces it from the loopback service's recommendation
    // answer: its picture and its actions with their thumbnails.
    void topicFromTheService()
    {
        const QString picturePath = QStringLiteral("/img/topic-banner.png");
        // The picture is served before the catalogue names it, so the client's fetch of the banner
        // image can succeed.
        m_service.serveFile(picturePath, ListTest::pngOf(QColor(QStringLiteral("#3a7d44")), QSize(454, 243)));
        QJsonArray actions;
        for (int i = 0; i < 17; ++i) {
            const QString thumbnail = QStringLiteral("/img/topic-thumb%1.png").arg(i);
            // Thumbnail i gets hue i * 20, so action 801 (i = 1) has hue 20, the colour checked at
            // the end of the test.
            m_service.serveFile(thumbnail, ListTest::pngOf(QColor::fromHsv(i * 20, 180, 200)));
            // Ids 800 to 816 make 17 actions: 15 on page one and 816, 815 on page two.
            actions.append(ListTest::catalogueAction(800 + i, "1", 1 + i % 5, 1767225600000.0,
                                                     m_service.baseUrl() + thumbnail));
        }
        const QJsonObject banner{{"recommendId", 5},
                                 {"recommendOrder", 2},
                                 {"recommendType", 3},
                                 {"recommendForwardType", 1},
                                 {"recommendImage", m_service.baseUrl() + picturePath},
                                 {"clickForward", actions}};
        m_service.withCatalogue([banner](LoopbackCatalogue& c) { c.banners = {banner}; });

        QList<RecommendActItemData*> announced;
        connect(g_actupdatemgr, &CActUpdateMangr::sigAddRecommendAction, this,
                [&announced](RecommendActItemData* item) { announced << item; });
        g_actupdatemgr->QueryRecommendList(3, 86, -1, QStringLiteral("CN"));
        // Announced at once, and again once its picture is stored.
        QVERIFY(QTest::qWaitFor([&] { return announced.size() >= 2; }, 15000));
        // The unique_ptr takes ownership of the first announced record. The loop below checks that
        // every announcement is that same pointer, so deleting it once covers them all.
        std::unique_ptr<RecommendActItemData> topic(announced.first());
        for (RecommendActItemData* item : announced)
            QCOMPARE(item, topic.get());
        QCOMPARE(topic->clickForward.size(), 17);
        for (ActItemData* action : topic->clickForward) {
            const QString thumbnail = action->actionHeadUrl;
            // actionHeadUrl is treated as a local file path here. The test waits until each
            // thumbnail has been stored before building the page.
            QVERIFY2(QTest::qWaitFor([thumbnail] { return QFileInfo::exists(thumbnail); }, 10000), qPrintable(thumbnail));
        }

        ActionRecommendPage page;
        page.resize(1280, 960);
        page.updateData(topic.get());
        QCOMPARE(page.pictureFlow()->slideCount(), 1);
        // Pixel (20, 20) of the slide must be the banner's colour, showing the flow holds the
        // served picture.
        QCOMPARE(page.pictureFlow()->slide(0).convertToFormat(QImage::Format_RGB32).pixelColor(20, 20),
                 QColor(QStringLiteral("#3a7d44")));
        QCOMPARE(page.pager()->getTotalPage(), 2);
        QCOMPARE(columnIds(page, 0), (QList<int>{800, 801, 802, 803, 804}));
        QCOMPARE(columnIds(page, 2), (QList<int>{810, 811, 812, 813, 814}));
        page.pager()->clickNext();
        QCOMPARE(columnIds(page, 0), (QList<int>{815, 816}));
        page.pager()->clickPrevious();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A thumbnail shows the stored picture.
        QTableWidget* table = page.column(0)->GetTableWidget();
        // Row 1 of column 0 is action 801, whose thumbnail has hue 20.
        const QModelIndex index = table->model()->index(1, 1);
        const QStyleOptionViewItem option = PromotionTest::cellOption(table, 1, 1);
        const QRect thumbnail = page.column(0)->getItemDelegate()->getRectActionIcon(option, index);
        const QImage shot = table->viewport()->grab().toImage();
        // The pixel at the centre of the thumbnail rectangle must match the stored picture's
        // colour.
        QCOMPARE(QColor(shot.pixel(thumbnail.center())), QColor(QColor::fromHsv(20, 180, 200).rgb()));
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "recommended_topic_page_loopback.png"));
    }

    void screenshot()
    {
        // 18 actions make two pages, with the first page full.
        auto topic = makeTopic(18, m_picture);
        const QList<QColor> colours{Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGreen, Qt::darkRed};
        for (int i = 0; i < topic->clickForward.size(); ++i) {
            ActItemData* action = topic->clickForward[i];
            // Thumbnails cycle through five colours and son types 1 to 5, so the screenshot shows
            // every variant.
            action->actionHeadUrl = pictureFile(QStringLiteral("thumb%1.png").arg(i), colours.at(i % 5), QSize(80, 80));
            action->actionSonType = 1 + i % 5;
            action->actionDownloadTime = 120 + i;
            action->actionCommentTime = i;
            action->actionCollectTime = 3 * i;
            action->actionDate = QStringLiteral("2026-03-0%1 10:00:00").arg(1 + i % 9);
        }
        topic->image = PromotionTest::displayPicture();
        ActionRecommendPage page;
        page.resize(1280, 960);
        page.updateData(topic.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The short wait lets pending paints finish before the grab.
        QTest::qWait(100);
        QCOMPARE(page.pictureFlow()->slideCount(), 1);
        QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "recommended_topic_page.png"));
    }
};

NELVO_TEST_MAIN(TestActionRecommendPage)
#include "tst_actionrecommendpage.moc"
