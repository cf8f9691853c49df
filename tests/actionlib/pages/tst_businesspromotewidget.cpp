// The promotion page: its picture, description, ranking (every row numbered, ten shown),
// "Join In", presses on a ranked uploader, its widths, and that it follows only the scheme
// it was opened for - announcements of the client about another scheme change nothing,
// and a deleted page is never called.
#include "../service/ServiceTestSupport.h"
#include "ActUpdateMangr.h"
#include "ActionRowRoles.h"
#include "BusinessPromoteWidget.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "NelvoTest.h"
#include "PromotionRecords.h"
#include "PromotionTestSupport.h"
#include "UserRankItemDelegate.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

using PromotionTest::displayPicture;
using PromotionTest::samePicture;

std::unique_ptr<BusinessPromoteData> makeScheme(int id, int rows, const QString& picture = QString())
{
    std::unique_ptr<BusinessPromoteData> scheme(new BusinessPromoteData);
    scheme->schemeId = id;
    scheme->schemeName = QStringLiteral("Scheme %1").arg(id);
    scheme->schemeContent = QStringLiteral("About scheme %1").arg(id);
    scheme->detailedImage = picture;
    for (int i = 0; i < rows; ++i) {
        UserRankItem row;
        row.actItemData.actionId = id * 100 + i;
        row.actItemData.userName = QStringLiteral("user%1").arg(i);
        row.actItemData.actionName = QStringLiteral("dance %1").arg(i);
        row.actItemData.hostSum = 1000 - i;
        scheme->addUserRankItem(row);
    }
    return scheme;
}

UserRankItem shownRow(BusinessPromoteWidget& page, int row)
{
    QTableWidget* table = page.findChild<QTableWidget*>(QStringLiteral("tableWidgetRankList"));
    return table->item(row, 0)->data(ActionRow::RankRole).value<UserRankItem>();
}

} // namespace

// Drives BusinessPromoteWidget against a loopback web service and a process-wide g_actupdatemgr
// client created once in initTestCase. Tests that connect to, emit from or temporarily swap out
// that client rely on it existing for the whole run.
class TestBusinessPromoteWidget : public QObject
{
    Q_OBJECT
private:
    // Records the requests it receives, so tests can count calls to the ranking endpoint after
    // clearRequests.
    LoopbackWebService m_service;
    // Holds the generated pictures for the run and is removed together with the test object.
    QTemporaryDir m_dir;

    // Writes a solid-colour picture of the given size into the temporary folder and returns its
    // path, so each test gets a picture it can recognise by colour.
    QString pictureFile(const QString& name, const QColor& colour, const QSize& size = QSize(96, 32))
    {
        return PromotionTest::pictureFile(QDir(m_dir.path()), name, colour, size);
    }

    // Child widgets are found by object name, so these lookups return null if the page's form
    // renames them, and the tests dereference them unchecked.
    static QTableWidget* table(BusinessPromoteWidget& page)
    {
        return page.findChild<QTableWidget*>(QStringLiteral("tableWidgetRankList"));
    }
    static QLabel* picture(BusinessPromoteWidget& page)
    {
        return page.findChild<QLabel*>(QStringLiteral("labelImage"));
    }
    static QTextEdit* description(BusinessPromoteWidget& page)
    {
        return page.findChild<QTextEdit*>(QStringLiteral("textEditDescription"));
    }

private slots:
    // The order matters: the service must be running and the global client created before any page
    // asks for a ranking. The display picture is the fallback the picture tests compare against,
    // so if it is missing the whole run fails here instead of in each test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(ServiceTest::startService(m_service), qPrintable(m_service.errorString()));
        g_actupdatemgr = new CActUpdateMangr;
        if (QImage(displayPicture()).isNull())
            QFAIL("the display picture is missing from the resource folder");
    }

    // Nulls the global after deleting the client, so the pointer does not dangle once the client
    // is gone.
    void cleanupTestCase()
    {
        delete g_actupdatemgr;
        g_actupdatemgr = nullptr;
    }

    // The cases cover an empty ranking and rankings with fewer than, exactly and more than ten
    // rows; with 12 rows only 10 reach the table.
    void everyRowNumberedTenShown_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty ranking") << 0 << 0;
        QTest::newRow("3 rows") << 3 << 3;
        QTest::newRow("10 rows") << 10 << 10;
        QTest::newRow("12 rows") << 12 << 10;
    }

    void everyRowNumberedTenShown()
    {
        QFETCH(int, rows);
        QFETCH(int, shown);
        auto scheme = makeScheme(7, rows);
        BusinessPromoteWidget page;
        page.slotUpdateData(scheme.get());
        QCOMPARE(table(page)->rowCount(), shown);
        // Numbering covers every row of the scheme, including rows past the ten shown: with 12
        // rows, rows 11 and 12 still get rankOrder 11 and 12.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(scheme->rankActionList.at(i).rankOrder, i + 1);
        for (int i = 0; i < shown; ++i) {
            const UserRankItem row = shownRow(page, i);
            QCOMPARE(row.rankOrder, i + 1);
            // makeScheme(7, …) gives row i the action id 700 + i, so this checks that the table
            // keeps the scheme's order.
            QCOMPARE(row.actItemData.actionId, 700 + i);
            QCOMPARE(table(page)->rowHeight(i), 67);
        }
        // Column width is only defined once a row exists, so the empty case skips it.
        if (shown)
            QCOMPARE(table(page)->columnWidth(0), 574);
    }

    // A null scheme is ignored: the page keeps the previous scheme pointer and its two rows.
    void nullSchemeKeepsThePage()
    {
        auto scheme = makeScheme(7, 2);
        BusinessPromoteWidget page;
        page.slotUpdateData(scheme.get());
        page.slotUpdateData(nullptr);
        QCOMPARE(page.shownScheme(), scheme.get());
        QCOMPARE(table(page)->rowCount(), 2);
    }

    void picture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("showsDisplayPicture");
        QTest::newRow("the scheme's picture") << "own" << false;
        QTest::newRow("empty path") << "empty" << true;
        QTest::newRow("missing file") << "missing" << true;
    }

    // In the "empty" case path stays a null QString. Both that case and a path to a file that was
    // never written must show the display picture instead.
    void picture()
    {
        QFETCH(QString, kind);
        QFETCH(bool, showsDisplayPicture);
        const QString own = pictureFile(QStringLiteral("detail.png"), Qt::darkCyan);
        QString path;
        if (kind == QLatin1String("own"))
            path = own;
        else if (kind == QLatin1String("missing"))
            path = m_dir.filePath(QStringLiteral("never-stored.png"));
        auto scheme = makeScheme(3, 0, path);
        BusinessPromoteWidget page;
        page.slotUpdateData(scheme.get());
        // The pixmap pointer is dereferenced unchecked, so the label must hold a pixmap after
        // every update.
        const QPixmap shown = *picture(page)->pixmap();
        QVERIFY(samePicture(shown, showsDisplayPicture ? displayPicture() : own));
    }

    // A file that exists but does not decode leaves the earlier picture in place, and the page
    // logs the failure with the file's path.
    void unreadablePictureKeepsThePreviousOne()
    {
        const QString good = pictureFile(QStringLiteral("good.png"), Qt::darkMagenta);
        const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
        QVERIFY(NelvoTest::writeFile(broken, QByteArrayLiteral("not a picture")));
        auto first = makeScheme(1, 0, good);
        auto second = makeScheme(2, 0, broken);
        BusinessPromoteWidget page;
        page.slotUpdateData(first.get());
        // The capture starts after the first update, so only messages caused by loading the broken
        // file are checked.
        ServiceTest::LogCapture log;
        page.slotUpdateData(second.get());
        QVERIFY(samePicture(*picture(page)->pixmap(), good));
        QVERIFY(log.contains(QStringLiteral("Failed to load image file %1").arg(broken)));
    }

    // The service's description is text: markup in it is shown as typed.
    void descriptionIsPlainText()
    {
        auto scheme = makeScheme(4, 0);
        scheme->schemeContent = QStringLiteral("<b>Dance</b> & <a href=\"http://x\">win</a>");
        BusinessPromoteWidget page;
        page.slotUpdateData(scheme.get());
        // The markup and the ampersand must come back exactly as typed, which holds only if the
        // page sets the description as plain text.
        QCOMPARE(description(page)->toPlainText(), scheme->schemeContent);
        QVERIFY(description(page)->isReadOnly());
    }

    void buttons()
    {
        BusinessPromoteWidget page;
        QSignalSpy upload(&page, &BusinessPromoteWidget::sigOnActionUpload);
        QSignalSpy back(&page, &BusinessPromoteWidget::sigOnGoBackClicked);
        QPushButton* joinIn = page.findChild<QPushButton*>(QStringLiteral("pbJoinIn"));
        QPushButton* goBack = page.findChild<QPushButton*>(QStringLiteral("pbGoBack"));
        // Join In does nothing before a scheme is shown.
        joinIn->click(); // no scheme yet
        QCOMPARE(upload.count(), 0);

        auto scheme = makeScheme(42, 1);
        page.slotUpdateData(scheme.get());
        joinIn->click();
        QCOMPARE(upload.count(), 1);
        // The upload signal carries the shown scheme's id, here 42.
        QCOMPARE(upload.at(0).at(0).toInt(), 42);
        goBack->click();
        QCOMPARE(back.count(), 1);
        QCOMPARE(goBack->width(), 48);
    }

    void pressOnARankedUploaderOpensTheAction()
    {
        auto scheme = makeScheme(9, 4);
        BusinessPromoteWidget page;
        // The page is sized and shown so the table lays out real rows, and the delegate's
        // rectangles map onto viewport positions the mouse can hit.
        page.resize(1130, 760);
        page.slotUpdateData(scheme.get());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy opened(&page, &BusinessPromoteWidget::sigDetailedActionPreviewClicked);

        QTableWidget* ranking = table(page);
        auto* delegate = qobject_cast<UserRankItemDelegate*>(ranking->itemDelegate());
        QVERIFY(delegate);
        // Row 2 of scheme 9 holds action id 902 (9 * 100 + 2).
        const QModelIndex index = ranking->model()->index(2, 0);
        const QStyleOptionViewItem option = PromotionTest::cellOption(ranking, 2, 0);
        // Clicks the centre of the uploader-name rectangle, as the delegate computes it for that
        // cell's style option.
        QTest::mouseClick(ranking->viewport(), Qt::LeftButton, Qt::NoModifier,
                          delegate->getRectUserName(option, index).center());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toInt(), 5);
        // The signal's second argument is the row's ActItemData, identified here by its action id.
        QCOMPARE(opened.at(0).at(1).value<ActItemData>().actionId, 902);
        // The hot value is no link.
        QTest::mouseClick(ranking->viewport(), Qt::LeftButton, Qt::NoModifier,
                          delegate->getRectHotIcon(option, index).center());
        QCOMPARE(opened.count(), 1);
    }

    void widthsFollowThePage_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("contentWidth");
        // The content width is 80% of the page width, truncated: 1000 gives 800, and 1131 * 0.8 =
        // 904.8 gives 904.
        QTest::newRow("1000") << 1000 << 800;
        QTest::newRow("1131") << 1131 << 904;
    }

    void widthsFollowThePage()
    {
        QFETCH(int, pageWidth);
        QFETCH(int, contentWidth);
        BusinessPromoteWidget page;
        page.resize(pageWidth, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Checks that the contents did not force the page wider than requested, which would make
        // the width comparisons meaningless.
        QCOMPARE(page.width(), pageWidth);
        QCOMPARE(table(page)->width(), contentWidth);
        QCOMPARE(description(page)->width(), contentWidth);
        QCOMPARE(picture(page)->width(), contentWidth);
    }

    // In a host that narrows and widens again, the page and its three widths follow both
    // ways; the widths never hold the host wider than it is (the picture shown is wider
    // than the narrow page's share).
    void widthsFollowAHostBothWays_data()
    {
        // Each list is a sequence of host widths applied in turn; the first one also sizes the
        // host before it is shown.
        QTest::addColumn<QList<int>>("hostWidths");
        QTest::newRow("1400, 1000") << QList<int>{1400, 1000};
        QTest::newRow("1000, 1400, 700") << QList<int>{1000, 1400, 700};
    }
    void widthsFollowAHostBothWays()
    {
        QFETCH(QList<int>, hostWidths);
        // The scheme carries the display picture, which the loop must not let hold the host open
        // when it narrows.
        auto scheme = makeScheme(31, 3, displayPicture());
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        BusinessPromoteWidget page;
        layout->addWidget(&page);
        page.slotUpdateData(scheme.get());
        host.resize(hostWidths.first(), 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (int width : hostWidths) {
            host.resize(width, 800);
            // QTRY_COMPARE waits because the layout applies the new host size through posted
            // events, not at once.
            QTRY_COMPARE(page.width(), width);
            // The host's minimum width must stay below the new width; otherwise the table, text or
            // picture would stop the host from narrowing. On failure the hint's width is printed.
            QVERIFY2(host.minimumSizeHint().width() < width, qPrintable(QString::number(host.minimumSizeHint().width())));
            // int() truncates, so 1400 gives 1120, 1000 gives 800 and 700 gives 560.
            const int contentWidth = int(width * 0.8);
            QTRY_COMPARE(table(page)->width(), contentWidth);
            QCOMPARE(description(page)->width(), contentWidth);
            QCOMPARE(picture(page)->width(), contentWidth);
        }
        // Saves a grab taken at the last width so the narrowed layout can be inspected.
        QVERIFY(NelvoTest::saveArtifact(host.grab().toImage(), "promotion_page_narrowed.png"));
    }

    void requestWithoutSchemeAsksNothing()
    {
        BusinessPromoteWidget page;
        m_service.clearRequests();
        // Without a shown scheme the request returns -1. The short wait then gives any stray
        // request time to reach the service before the count is checked.
        QCOMPARE(page.requestRankActionList(), -1);
        QTest::qWait(50);
        QCOMPARE(m_service.requestCount(QStringLiteral("/vex/action/host")), 0);
    }

    // Without a client nothing could refill the ranking, so it is not emptied.
    void requestWithoutClientKeepsTheRanking()
    {
        auto scheme = makeScheme(8, 3);
        BusinessPromoteWidget page;
        page.slotUpdateData(scheme.get());
        // The client is swapped out only around the call and restored before any comparison. A
        // failing QCOMPARE returns at once, so restoring afterwards would leave the global null
        // for later tests.
        CActUpdateMangr* client = g_actupdatemgr;
        g_actupdatemgr = nullptr;
        const int id = page.requestRankActionList();
        g_actupdatemgr = client;
        QCOMPARE(id, -1);
        QCOMPARE(scheme->rankActionList.size(), 3);
    }

    // Asking again empties the scheme's ranking (the client appends the answer) while the
    // table keeps showing the old rows until the answer is announced.
    void requestEmptiesTheRankingAndAsks()
    {
        auto scheme = makeScheme(12, 3);
        BusinessPromoteWidget page;
        page.slotUpdateData(scheme.get());
        m_service.clearRequests();
        const int id = page.requestRankActionList();
        // A request id of zero or more means the request was sent.
        QVERIFY(id >= 0);
        QVERIFY(scheme->rankActionList.isEmpty());
        QCOMPARE(table(page)->rowCount(), 3);
        // Waits up to 60 seconds for exactly one request to reach the ranking endpoint.
        QVERIFY(m_service.waitForRequests(QStringLiteral("/vex/action/host"), 1, 60000));
    }

    // The client announces the shown scheme when its ranking arrives: the table is rebuilt.
    // An announcement about another scheme neither switches the page nor renumbers it.
    void followsOnlyTheSchemeItWasOpenedFor()
    {
        // Scheme 1 with two rows is the one opened; scheme 2 with five rows stands for
        // announcements about a different scheme.
        auto shown = makeScheme(1, 2);
        auto other = makeScheme(2, 5);
        BusinessPromoteWidget page;
        // The client's announcement goes straight into slotUpdateData, the same slot used to open
        // a scheme. The page itself must therefore tell announcements about its own scheme from
        // others.
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, &page, &BusinessPromoteWidget::slotUpdateData);

        // Nothing opened yet: an announcement opens nothing.
        emit g_actupdatemgr->sigOnUpdatePromoteData(other.get());
        QVERIFY(page.shownScheme() == nullptr);
        QCOMPARE(table(page)->rowCount(), 0);

        page.slotUpdateData(shown.get());
        emit g_actupdatemgr->sigOnUpdatePromoteData(other.get());
        QCOMPARE(page.shownScheme(), shown.get());
        QCOMPARE(description(page)->toPlainText(), shown->schemeContent);
        QCOMPARE(table(page)->rowCount(), 2);
        // rankOrder still 0 on the other scheme's rows shows the page did not number a scheme it
        // is not showing.
        for (const UserRankItem& row : other->rankActionList)
            QCOMPARE(row.rankOrder, 0);

        // The shown scheme's own ranking arrives.
        shown->clearRankActionList();
        // Refills the shown scheme with four rows (action ids 500 to 503) and no rankOrder, as an
        // arriving answer would.
        for (int i = 0; i < 4; ++i) {
            UserRankItem row;
            row.actItemData.actionId = 500 + i;
            shown->addUserRankItem(row);
        }
        emit g_actupdatemgr->sigOnUpdatePromoteData(shown.get());
        QCOMPARE(table(page)->rowCount(), 4);
        QCOMPARE(shownRow(page, 3).actItemData.actionId, 503);
        // After the rebuild the fourth row is numbered 4.
        QCOMPARE(shownRow(page, 3).rankOrder, 4);

        // The main window opening another scheme switches the page.
        page.slotUpdateData(other.get());
        // A direct call with a different scheme does switch the page, unlike an announcement about
        // that scheme.
        QCOMPARE(page.shownScheme(), other.get());
        QCOMPARE(table(page)->rowCount(), 5);
    }

    void deletedPageIsNeverCalled()
    {
        auto scheme = makeScheme(1, 2);
        auto* page = new BusinessPromoteWidget;
        // The page is the receiver of the connection, so deleting the page must also drop the
        // connection.
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, page, &BusinessPromoteWidget::slotUpdateData);
        page->slotUpdateData(scheme.get());
        delete page;
        // Under AddressSanitizer a call into the deleted page would abort here.
        emit g_actupdatemgr->sigOnUpdatePromoteData(scheme.get());
        // The ranking is unchanged after the emission, showing nothing acted on the deleted page.
        QCOMPARE(scheme->rankActionList.size(), 2);
    }

    void screenshot()
    {
        // Twelve rows so the table is capped at ten, with a long description that wraps.
        auto scheme = makeScheme(21, 12, displayPicture());
        scheme->schemeContent = QStringLiteral(
            "Show us your robot's best dance! Upload an action made for this campaign before the end of the "
            "month; the ten hottest actions win a place in the official library.");
        const QList<QColor> colours{Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGreen, Qt::darkRed};
        for (int i = 0; i < scheme->rankActionList.size(); ++i) {
            ActItemData& action = scheme->rankActionList[i].actItemData;
            // Uploader pictures cycle through five colours, so neighbouring rows are told apart in
            // the artifact.
            action.userImage = pictureFile(QStringLiteral("uploader%1.png").arg(i), colours.at(i % colours.size()),
                                           QSize(64, 64));
            action.actionSonType = 1 + i % 5;
            // Host sums fall by 3210 per row: 98765, 95555, 92345 and so on.
            action.hostSum = 98765 - i * 3210;
        }
        QWidget window;
        window.resize(1130, 1200);
        BusinessPromoteWidget page(&window);
        // The page is a child of the window but not in a layout, so it is sized by hand to fill
        // the window.
        page.resize(window.size());
        page.slotUpdateData(scheme.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The short wait lets pending paints finish before the window is grabbed.
        QTest::qWait(50);
        QCOMPARE(table(page)->rowCount(), 10);
        QVERIFY(NelvoTest::saveArtifact(window.grab().toImage(), "promotion_page.png"));
    }
};

// Expands to the test program's main function for this class.
NELVO_TEST_MAIN(TestBusinessPromoteWidget)
#include "tst_businesspromotewidget.moc"
