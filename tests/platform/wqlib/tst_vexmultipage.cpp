// The pager: previous and next move first and signal after, are dead at the ends, a page
// number picked by the user is signalled with that page, changes from code are silent.
#include "NelvoTest.h"
#include "VEXMultiPage.h"

#include <QSignalSpy>

// Drives the pager only through its click and set methods, checking the page it holds and which of
// its three signals fire.
class TestVEXMultiPage : public QObject
{
    Q_OBJECT
private slots:
    // Pages are numbered from 1. The signalled column says whether the next or previous signal
    // fires. With total 0 the page stays 1 and next does nothing.
    void stepsMoveThenSignal_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expectedPage");
        QTest::addColumn<bool>("signalled");
        QTest::newRow("next in the middle") << 5 << 2 << true << 3 << true;
        QTest::newRow("previous in the middle") << 5 << 3 << false << 2 << true;
        QTest::newRow("next at the last page") << 5 << 5 << true << 5 << false;
        QTest::newRow("previous at the first page") << 5 << 1 << false << 1 << false;
        QTest::newRow("next with no pages") << 0 << 1 << true << 1 << false;
        QTest::newRow("next with one page") << 1 << 1 << true << 1 << false;
    }
    void stepsMoveThenSignal()
    {
        QFETCH(int, total);
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(int, expectedPage);
        QFETCH(bool, signalled);

        VEXMultiPage pager;
        // The count is set before the page here, so start is bounded by total.
        pager.UpdatePages(total);
        pager.setCurrentPage(start);
        QList<int> pagesSeenBySlot;
        // The slot reads the page during emission because it is a direct connection on the same
        // thread. Starting at 2 and clicking next, it sees 3.
        auto record = [&] { pagesSeenBySlot << pager.getCurrentPage(); };
        connect(&pager, &VEXMultiPage::sigNextPageClicked, this, record);
        connect(&pager, &VEXMultiPage::sigPrevPageClicked, this, record);
        // Step clicks must never emit sigCurrentPageChanged; only a picked page number emits it.
        QSignalSpy changed(&pager, &VEXMultiPage::sigCurrentPageChanged);

        forward ? pager.clickNext() : pager.clickPrevious();

        QCOMPARE(pager.getCurrentPage(), expectedPage);
        // A receiver reads the page it must show: the pager has moved before it signals.
        QCOMPARE(pagesSeenBySlot, signalled ? QList<int>{expectedPage} : QList<int>{});
        QCOMPARE(changed.count(), 0);
    }

    void pickedNumberIsSignalled()
    {
        VEXMultiPage pager;
        pager.UpdatePages(4);
        QSignalSpy changed(&pager, &VEXMultiPage::sigCurrentPageChanged);
        QSignalSpy next(&pager, &VEXMultiPage::sigNextPageClicked);

        // clickPage returns true for a number it shows. Picking 3 of 4 moves the pager and emits
        // sigCurrentPageChanged(3) once.
        QVERIFY(pager.clickPage(3));
        QCOMPARE(pager.getCurrentPage(), 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 3);

        // The current page again changes nothing; a page not shown cannot be clicked.
        QVERIFY(pager.clickPage(3));
        // 9 is beyond the 4 pages, so the click is refused and nothing is emitted.
        QVERIFY(!pager.clickPage(9));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(next.count(), 0);
    }

    // The reverse of the earlier order: the page is set first and UpdatePages clamps it
    // afterwards.
    void changesFromCodeAreSilentAndBounded_data()
    {
        QTest::addColumn<int>("setPage");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("expected");
        // The page may be set before its count is known; the count then bounds it.
        QTest::newRow("page within the count") << 3 << 5 << 3;
        QTest::newRow("page beyond the count") << 8 << 5 << 5;
        // Both bounds apply: 8 of 5 becomes 5, and -2 becomes 1. With no pages the page is 1 while
        // the total stays 0.
        QTest::newRow("page below 1") << -2 << 5 << 1;
        QTest::newRow("no pages at all") << 4 << 0 << 1;
    }
    void changesFromCodeAreSilentAndBounded()
    {
        QFETCH(int, setPage);
        QFETCH(int, total);
        QFETCH(int, expected);
        VEXMultiPage pager;
        QSignalSpy changed(&pager, &VEXMultiPage::sigCurrentPageChanged);
        QSignalSpy next(&pager, &VEXMultiPage::sigNextPageClicked);
        QSignalSpy prev(&pager, &VEXMultiPage::sigPrevPageClicked);
        pager.setCurrentPage(setPage);
        pager.UpdatePages(total);
        QCOMPARE(pager.getCurrentPage(), expected);
        QCOMPARE(pager.getTotalPage(), qMax(0, total));
        // The sum is zero only if none of the three signals fired, so changes made from code stay
        // silent.
        QCOMPARE(changed.count() + next.count() + prev.count(), 0);
    }

    // shownPageNumbers lists the numbers in display order, with 0 marking an ellipsis. Page 10 of
    // 20 shows 1, an ellipsis, 9 to 11, an ellipsis and 20. At page 4, page 2 is shown instead of
    // an ellipsis standing for that single page.
    void longCountsCollapseIntoEllipses_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("few pages all shown") << 2 << 5 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("at the start") << 1 << 20 << QList<int>{1, 2, 3, 4, 0, 20};
        QTest::newRow("in the middle") << 10 << 20 << QList<int>{1, 0, 9, 10, 11, 0, 20};
        QTest::newRow("no ellipsis for one page") << 4 << 20 << QList<int>{1, 2, 3, 4, 5, 0, 20};
        QTest::newRow("at the end") << 20 << 20 << QList<int>{1, 0, 17, 18, 19, 20};
        QTest::newRow("no pages") << 1 << 0 << QList<int>{};
    }
    void longCountsCollapseIntoEllipses()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QList<int>, shown);
        VEXMultiPage pager;
        pager.UpdatePages(total);
        pager.setCurrentPage(current);
        QCOMPARE(pager.shownPageNumbers(), shown);
        // An ellipsis is no page to go to.
        QSignalSpy changed(&pager, &VEXMultiPage::sigCurrentPageChanged);
        // 0 appears in the shown list as the ellipsis marker, yet clicking it is refused.
        QVERIFY(!pager.clickPage(0));
        QCOMPARE(changed.count(), 0);
    }

    // Saves a picture of 12 pages at page 6 for inspection. Only the exposure and the saving are
    // checked, not the pixels.
    void screenshot()
    {
        QWidget window;
        window.setStyleSheet("background: #2b2b2b;");
        window.resize(420, 44);
        auto* pager = new VEXMultiPage(&window);
        pager->setGeometry(10, 10, 400, 24);
        pager->UpdatePages(12);
        pager->setCurrentPage(6);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        QVERIFY(NelvoTest::saveArtifact(shot, "wqlib_multipage.png"));
    }
};

NELVO_TEST_MAIN(TestVEXMultiPage)
#include "tst_vexmultipage.moc"
