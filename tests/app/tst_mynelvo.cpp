// The robot action manager page against a scripted robot that answers from a thread of its
// own: the two robot folders listed in turn into sorted rows without duplicates, a failed
// listing, the check-box rules, deletions sent strictly one at a time (also when the row
// button is pressed during a run, and when more files are checked than the queue holds),
// every delete result with its box, the hovered row and its delete button, the firmware
// versions, a closed port, no robot link at all, and a screenshot.
#include "NelvoTest.h"

#include "CConfigs.h"
#include "ClickTargets.h"
#include "CMessageBox.h"
#include "CMyNelvo.h"
#include "CTableWidget.h"
#include "LogCapture.h"
#include "MyTitleBar.h"
#include "RobotController.h"
#include "ScriptedRobot.h"
#include "VEXUpdateAdministrator.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

// Both folders come from CConfigs, so the paths the scripted robot is given in init and the paths
// the page asks for and stores in its rows are the same strings.
QString actionFolder() { return CConfigs::getRobotDirAction(); }
QString downloadFolder() { return CConfigs::getRobotDirMyDownload(); }

// These lookups go by object name and every helper uses the result without a null check, so the
// names here must match the page's widgets exactly.
CTableWidget* table(CMyNelvo& page) { return page.findChild<CTableWidget*>("tableActionList"); }
QLabel* label(CMyNelvo& page, const char* name) { return page.findChild<QLabel*>(QLatin1String(name)); }
QPushButton* pushButton(CMyNelvo& page, const char* name) { return page.findChild<QPushButton*>(QLatin1String(name)); }
// Column 0 of each row holds the row's check box as a cell widget; qobject_cast gives null when
// the cell holds anything else.
QCheckBox* rowBox(CMyNelvo& page, int row)
{
    return qobject_cast<QCheckBox*>(table(page)->cellWidget(row, 0));
}

// Reads column 1 top to bottom, so a comparison with {"a", "b", "c"} checks both the sort order
// and that the shown name drops the ".hts" ending.
QStringList rowNames(CMyNelvo& page)
{
    QStringList names;
    for (int row = 0; row < table(page)->rowCount(); ++row)
        names << table(page)->item(row, 1)->text();
    return names;
}

// Reads the item's background brush, which is where the page paints the hover colour #5d5d5d.
QColor rowColour(CMyNelvo& page, int row, int column)
{
    return table(page)->item(row, column)->background().color();
}

// Lists the robot's two folders into the page and waits for the listing to end.
bool listed(CMyNelvo& page, const CScriptedRobot& robot, int expectedRows)
{
    // Counts the folders asked for so far, so the wait below needs exactly two more, one per
    // folder: after a first listing the count is 2 and a second listing waits for 4.
    const int asked = robot.listedFolders().size();
    page.requestRobotActionList();
    // All four conditions must hold in the same poll, so the label text, e.g. "Total action count
    // 3", and the row count are both checked once the listing has ended.
    return QTest::qWaitFor([&] {
        return robot.listedFolders().size() == asked + 2 && !page.isListing()
               && label(page, "labActionCnt")->text() == QString("Total action count %1").arg(expectedRows)
               && table(page)->rowCount() == expectedRows;
    }, 5000);
}

} // namespace

// Each test gets a fresh scripted robot and page from init, so no rows, boxes or requests carry
// over between tests.
class TestMyNelvo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsBothFoldersSortedWithoutDuplicates();
    void failedListingStopsWithItsBox();
    void checkBoxes_data();
    void checkBoxes();
    void deletionsRunOneAtATime();
    void deleteResults_data();
    void deleteResults();
    void rowButtonDuringARunWaitsItsTurn();
    void moreCheckedThanTheQueueHolds();
    void hoverColoursTheRowAndPlacesItsButton();
    void firmwareVersionsAndPort();
    void withoutRobotLinkNothingIsAsked();
    void screenshot();

private:
    // Bound to the shared g_pRobotController made once in initTestCase.
    std::unique_ptr<CScriptedRobot> m_robot;
    std::unique_ptr<CMyNelvo> m_page;
};

void TestMyNelvo::initTestCase()
{
    // Made once for the whole run; init hands the resulting g_pRobotController to each new
    // scripted robot.
    QVERIFY(CreateRobotController(nullptr));
}

void TestMyNelvo::init()
{
    // Box counts start from zero in every test, since tests compare shown().size() with 0, 1 or 3.
    CMessageBox::clearShown();
    m_robot = std::make_unique<CScriptedRobot>(g_pRobotController);
    // The action folder lists "b" before "a" and names "a.hts" twice, so the page must both sort
    // and drop the duplicate to end with three rows.
    m_robot->setFolderFiles(actionFolder(), {"b.hts", "a.hts", "a.hts"});
    m_robot->setFolderFiles(downloadFolder(), {"c.hts"});
    m_page = std::make_unique<CMyNelvo>();
    m_page->resize(960, 351);
}

void TestMyNelvo::cleanup()
{
    // The page goes first, so it is never alive without the scripted robot behind it.
    m_page.reset();
    m_robot.reset();
}

void TestMyNelvo::listsBothFoldersSortedWithoutDuplicates()
{
    CMyNelvo& page = *m_page;
    // Before any listing the label has no number after it.
    QCOMPARE(label(page, "labActionCnt")->text(), QString("Total action count"));
    QVERIFY(listed(page, *m_robot, 3));
    // The action folder is asked for before the download folder.
    QCOMPARE(m_robot->listedFolders(), QStringList({actionFolder(), downloadFolder()}));
    QCOMPARE(rowNames(page), QStringList({"a", "b", "c"}));
    const QStringList paths = {actionFolder() + "/a.hts", actionFolder() + "/b.hts", downloadFolder() + "/c.hts"};
    // actionList holds the full paths in row order, and column 1's Qt::UserRole carries the same
    // path for each row.
    QCOMPARE(page.actionList(), paths);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table(page)->item(row, 1)->data(Qt::UserRole).toString(), paths[row]);
        QVERIFY(rowBox(page, row));
        QCOMPARE(table(page)->item(row, 1)->foreground().color(), QColor("#d3d3d3"));
        QCOMPARE(table(page)->item(row, 1)->font().pixelSize(), 12);
    }
    // Listing again finds the same files: no row twice.
    QVERIFY(listed(page, *m_robot, 3));
    QCOMPARE(rowNames(page), QStringList({"a", "b", "c"}));
}

void TestMyNelvo::failedListingStopsWithItsBox()
{
    // The old scripted robot is destroyed before its replacement is made on the same controller;
    // the new one knows only the download folder.
    m_robot.reset();
    m_robot = std::make_unique<CScriptedRobot>(g_pRobotController);
    m_robot->setFolderFiles(downloadFolder(), {"c.hts"}); // the action folder is unknown
    m_page->requestRobotActionList();
    QTRY_COMPARE(CMessageBox::shown().size(), 1);
    QCOMPARE(CMessageBox::lastShown().icon, QMessageBox::Critical);
    QCOMPARE(CMessageBox::lastShown().title, QString("Error"));
    QCOMPARE(CMessageBox::lastShown().text, QString("Get robot action list failed!"));
    // Gives a listing of the download folder time to show up, had the page sent one after the
    // failure.
    QTest::qWait(100);
    // The download folder is not listed after the failure.
    QCOMPARE(m_robot->listedFolders(), QStringList({actionFolder()}));
    QCOMPARE(table(*m_page)->rowCount(), 0);
}

void TestMyNelvo::checkBoxes_data()
{
    // Select-all clicks are always made before the row clicks in each case.
    QTest::addColumn<QList<int>>("clickedRows");   // rows clicked, in order
    QTest::addColumn<int>("selectAllClicks");
    QTest::addColumn<bool>("allChecked");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<int>("checkedRows");
    QTest::newRow("nothing checked") << QList<int>() << 0 << false << false << 0;
    QTest::newRow("one of three") << QList<int>({1}) << 0 << false << true << 1;
    QTest::newRow("all three") << QList<int>({0, 1, 2}) << 0 << true << true << 3;
    // Rows 2 and 0 are each clicked twice, so both end unchecked and nothing is checked.
    QTest::newRow("checked and unchecked again") << QList<int>({2, 0, 2, 0}) << 0 << false << false << 0;
    QTest::newRow("select all") << QList<int>() << 1 << true << true << 3;
    // Select all checks three rows, then clicking row 1 unchecks it, which also clears the
    // select-all box: 2 rows stay checked.
    QTest::newRow("select all, then one off") << QList<int>({1}) << 1 << false << true << 2;
    // A second select-all click unchecks all three again and disables delete.
    QTest::newRow("select all twice") << QList<int>() << 2 << false << false << 0;
}

void TestMyNelvo::checkBoxes()
{
    QFETCH(QList<int>, clickedRows);
    QFETCH(int, selectAllClicks);
    QFETCH(bool, allChecked);
    QFETCH(bool, deleteEnabled);
    QFETCH(int, checkedRows);
    CMyNelvo& page = *m_page;
    page.show();
    QVERIFY(listed(page, *m_robot, 3));
    auto* selectAll = page.findChild<QCheckBox*>("checkBox_selall");
    QVERIFY(selectAll);
    // The select-all box sits on the table's horizontal header, not in a row.
    QCOMPARE(selectAll->parentWidget(), static_cast<QWidget*>(table(page)->horizontalHeader()));
    QVERIFY(!pushButton(page, "pbDelete")->isEnabled());
    for (int i = 0; i < selectAllClicks; ++i)
        NelvoTest::clickIndicator(selectAll);
    for (int row : clickedRows)
        NelvoTest::clickIndicator(rowBox(page, row));
    QCOMPARE(selectAll->isChecked(), allChecked);
    QCOMPARE(pushButton(page, "pbDelete")->isEnabled(), deleteEnabled);
    int checked = 0;
    for (int row = 0; row < 3; ++row)
        checked += rowBox(page, row)->isChecked() ? 1 : 0;
    QCOMPARE(checked, checkedRows);
}

void TestMyNelvo::deletionsRunOneAtATime()
{
    CMyNelvo& page = *m_page;
    QVERIFY(listed(page, *m_robot, 3));
    for (int row = 0; row < 3; ++row)
        rowBox(page, row)->setChecked(true);
    const QStringList paths = page.actionList();
    pushButton(page, "pbDelete")->click();
    // The first request goes at once, the others wait for the robot's answers.
    QCOMPARE(m_robot->deleteRequests(), 1);
    QElapsedTimer clock;
    clock.start();
    // Polls in 5 ms slices for up to 5 s; done is rows removed and inFlight is requests sent minus
    // answered, e.g. 3 rows left with 1 request gives 1 in flight, while a second request before
    // the first row goes gives 2 and fails.
    while (table(page)->rowCount() > 0 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int done = 3 - table(page)->rowCount();
        const int inFlight = m_robot->deleteRequests() - done;
        QVERIFY2(inFlight == 0 || inFlight == 1, qPrintable(QString("%1 requests out").arg(inFlight)));
    }
    QCOMPARE(table(page)->rowCount(), 0);
    // Deletions follow row order, the order actionList had before the click.
    QCOMPARE(m_robot->deletedPaths(), paths);
    QCOMPARE(label(page, "labActionCnt")->text(), QString("Total action count 0"));
    QVERIFY(CMessageBox::shown().isEmpty());
    QVERIFY(!pushButton(page, "pbDelete")->isEnabled());
}

void TestMyNelvo::deleteResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("box");      // "" for none
    QTest::addColumn<QString>("logLine");  // %1: the path; "" for none
    QTest::newRow("0 deleted") << 0 << "" << "Delete action %1 successfully";
    QTest::newRow("1 not exist") << 1 << "Delete action failed. Action not exist!" << "Delete action failed. Action not exist: %1";
    QTest::newRow("2 failed") << 2 << "Delete action  failed!" << "Delete action  failed: %1";
    QTest::newRow("3 playing") << 3 << "Delete action failed. Action is playing!" << "Delete action failed. Action is playing: %1";
    // This line carries no path, so the expected list repeats it once per file.
    QTest::newRow("4 null file") << 4 << "" << "Delete action file failed, null file";
    QTest::newRow("5 timeout") << 5 << "Delete action timeout!" << "Delete action timeout: %1";
    // An unknown result gives neither a box nor a log line.
    QTest::newRow("9 unknown") << 9 << "" << "";
}

void TestMyNelvo::deleteResults()
{
    QFETCH(int, result);
    QFETCH(QString, box);
    QFETCH(QString, logLine);
    CMyNelvo& page = *m_page;
    QVERIFY(listed(page, *m_robot, 3));
    // The same result answers every delete of the run.
    m_robot->setDeleteResult(result);
    LogCapture log;
    // Clearing after the listing leaves only the lines written by this run's deletions.
    LogCapture::clear();
    for (int row = 0; row < 3; ++row)
        rowBox(page, row)->setChecked(true);
    const QStringList paths = page.actionList();
    pushButton(page, "pbDelete")->click();

    // Whatever the answers, the run goes on to the last file.
    QTRY_COMPARE(m_robot->deleteRequests(), 3);
    QCOMPARE(m_robot->deletedPaths(), paths);
    // Only result 0 removes rows; any other answer leaves all three in place.
    const int rowsLeft = result == 0 ? 0 : 3;
    QTRY_COMPARE(table(page)->rowCount(), rowsLeft);
    // Keeps only lines starting with "Delete action", so other debug output does not disturb the
    // comparison.
    const auto deleteLines = [] {
        QStringList lines;
        for (const QString& line : LogCapture::debugLog())
            if (line.startsWith("Delete action"))
                lines << line;
        return lines;
    };
    QStringList expected;
    if (!logLine.isEmpty())
        for (const QString& path : paths)
            expected << (logLine.contains("%1") ? logLine.arg(path) : logLine);
    // The last answer comes after the last request: its line and box are waited for.
    QTRY_COMPARE_WITH_TIMEOUT(deleteLines().size(), expected.size(), 60000);
    // A box, when there is one, comes once per file: three in all.
    QTRY_COMPARE_WITH_TIMEOUT(CMessageBox::shown().size(), box.isEmpty() ? 0 : 3, 60000);
    // The short wait gives a stray fourth request time to appear before the count is checked
    // again.
    QTest::qWait(50);
    QCOMPARE(m_robot->deleteRequests(), 3);
    const QList<CMessageBox::Shown> shown = CMessageBox::shown();
    QCOMPARE(shown.size(), box.isEmpty() ? 0 : 3);
    for (const CMessageBox::Shown& each : shown) {
        QCOMPARE(each.icon, QMessageBox::Critical);
        QCOMPARE(each.title, QString("Error"));
        QCOMPARE(each.text, box);
    }
    QCOMPARE(deleteLines(), expected);
}

void TestMyNelvo::rowButtonDuringARunWaitsItsTurn()
{
    CMyNelvo& page = *m_page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(listed(page, *m_robot, 3));
    const QStringList paths = page.actionList();
    rowBox(page, 0)->setChecked(true);
    rowBox(page, 1)->setChecked(true);
    pushButton(page, "pbDelete")->click();
    QCOMPARE(m_robot->deleteRequests(), 1);
    // The row button of c while a's answer is still to come: c waits behind b.
    emit table(page)->cellEntered(2, 1);
    auto* rowDelete = page.findChild<QPushButton*>("pbActionItemDelete");
    QVERIFY(rowDelete->isVisible());
    rowDelete->click();
    // Still one request: c's delete is queued while a's answer is pending.
    QCOMPARE(m_robot->deleteRequests(), 1);
    QTRY_COMPARE(table(page)->rowCount(), 0);
    // c is deleted last, after a and b, which is the order actionList already has.
    QCOMPARE(m_robot->deletedPaths(), paths);
}

void TestMyNelvo::moreCheckedThanTheQueueHolds()
{
    CMyNelvo& page = *m_page;
    QVERIFY(listed(page, *m_robot, 3));
    // A queue of one while three files are checked.
    page.setDeleteQueueCapacity(1);
    const QStringList paths = page.actionList();
    for (int row = 0; row < 3; ++row)
        rowBox(page, row)->setChecked(true);
    const qint64 readyBefore = NelvoTest::readyToRunNs();
    QElapsedTimer clock;
    clock.start();
    pushButton(page, "pbDelete")->click();
    // The click returns at once: nothing waits for room in the queue. What the click took
    // is counted without the time this thread stood ready to run on a busy machine.
    const qint64 elapsedMs = clock.elapsed();
    const qint64 readyNs = NelvoTest::readyToRunNs();
    // A negative reading means the kernel gave no scheduler statistics.
    QVERIFY2(readyBefore >= 0 && readyNs >= 0, "the kernel gives no scheduler statistics");
    // Ready time in ns is turned into ms and taken off the elapsed time: 300 ms elapsed with
    // 100,000,000 ns ready counts as 200 ms, under the 250 ms limit.
    QVERIFY2(elapsedMs - (readyNs - readyBefore) / 1000000 < 250,
             qPrintable(QStringLiteral("the click took %1 ms").arg(elapsedMs)));
    QTRY_COMPARE(table(page)->rowCount(), 0);
    QCOMPARE(m_robot->deletedPaths(), paths);
}

void TestMyNelvo::hoverColoursTheRowAndPlacesItsButton()
{
    CMyNelvo& page = *m_page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(listed(page, *m_robot, 3));
    CTableWidget* rows = table(page);
    auto* rowDelete = page.findChild<QPushButton*>("pbActionItemDelete");
    QCOMPARE(rowDelete->parentWidget(), static_cast<QWidget*>(rows));
    // The row button lives on the table itself at 18 by 17 and stays hidden until a row is
    // hovered.
    QCOMPARE(rowDelete->size(), QSize(18, 17));
    QVERIFY(!rowDelete->isVisible());
    const QColor hover("#5d5d5d");

    // Row 1 is skipped so it is never hovered and can be checked below as never coloured.
    for (int row : {0, 2}) {
        const QRect cell = rows->visualItemRect(rows->item(row, 1));
        QTest::mouseMove(rows->viewport(), cell.center());
        QTRY_COMPARE(page.hoverRow(), row);
        for (int column = 0; column < 3; ++column)
            QCOMPARE(rowColour(page, row, column), hover);
        // The button sits in the middle of the row's Operate cell.
        const QRect operate = rows->visualItemRect(rows->item(row, 2));
        // The button's geometry is in table coordinates and item rects are in viewport
        // coordinates, so the header height is taken off; 1 pixel of difference is allowed for
        // rounding.
        const QPoint centre = rowDelete->geometry().center() - QPoint(0, rows->horizontalHeader()->height());
        QVERIFY(qAbs(centre.x() - operate.center().x()) <= 1);
        QVERIFY(qAbs(centre.y() - operate.center().y()) <= 1);
        QVERIFY(rowDelete->isVisible());
    }
    // Row 0 lost its colour when the pointer went on to row 2.
    for (int column = 0; column < 3; ++column)
        QVERIFY(rowColour(page, 0, column) != hover);
    QVERIFY(rowColour(page, 1, 1) != hover);

    // A Leave event sent straight to the table ends the hover without moving the pointer: no
    // hovered row, button hidden, colour gone.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rows, &leave);
    QCOMPARE(page.hoverRow(), -1);
    QVERIFY(!rowDelete->isVisible());
    QVERIFY(rowColour(page, 2, 1) != hover);
}

void TestMyNelvo::firmwareVersionsAndPort()
{
    CMyNelvo& page = *m_page;
    QCOMPARE(label(page, "labCurVersionText")->text(), QString("Unknown"));
    QCOMPARE(label(page, "labLatestVersionText")->text(), QString("Unknown"));
    QVERIFY(pushButton(page, "pbUpdate")->isHidden());

    VEXUpdateAdministrator* updates = VEXUpdateAdministrator::getInstance();
    connect(updates, &VEXUpdateAdministrator::sigGetSystemEmbedVersionInfo, &page,
            &CMyNelvo::slotOnGetSystemEmbedVersionInfo);
    // Current 2.0.1 against latest 2.1.0 with flag 1 shows the update button; equal versions with
    // flag 0 hide it again.
    updates->setSystemEmbedVersions("2.0.1", "2.1.0", 1);
    page.checkSystemEmbedUpdate();
    QCOMPARE(label(page, "labCurVersionText")->text(), QString("2.0.1"));
    QCOMPARE(label(page, "labLatestVersionText")->text(), QString("2.1.0"));
    QVERIFY(!pushButton(page, "pbUpdate")->isHidden());
    updates->setSystemEmbedVersions("2.1.0", "2.1.0", 0);
    page.checkSystemEmbedUpdate();
    QVERIFY(pushButton(page, "pbUpdate")->isHidden());
    // The version signal reaches the page only between the connect and this disconnect.
    disconnect(updates, nullptr, &page, nullptr);

    QVERIFY(listed(page, *m_robot, 3));
    // resetData puts the version labels back to Unknown and empties both the table and actionList.
    page.resetData();
    QCOMPARE(label(page, "labCurVersionText")->text(), QString("Unknown"));
    QCOMPARE(table(page)->rowCount(), 0);
    QVERIFY(page.actionList().isEmpty());

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // An open port (1) keeps the page shown; a closed one (0) hides it.
    page.slotOnPortOpenChanged(1);
    QVERIFY(page.isVisible());
    page.slotOnPortOpenChanged(0);
    QVERIFY(!page.isVisible());
    // The title bar's close button closes it too.
    page.show();
    emit page.findChild<MyTitleBar*>("m_pTitleBar")->sigClose();
    QVERIFY(!page.isVisible());
}

void TestMyNelvo::withoutRobotLinkNothingIsAsked()
{
    // The controller is missing only around the request and restored at once, so cleanup and later
    // tests still have it.
    CRobotController* const kept = g_pRobotController;
    g_pRobotController = nullptr;
    m_page->requestRobotActionList();
    g_pRobotController = kept;
    // Gives a request time to reach the robot, had one been sent.
    QTest::qWait(100);
    QVERIFY(m_robot->listedFolders().isEmpty());
    QCOMPARE(table(*m_page)->rowCount(), 0);
    QCOMPARE(label(*m_page, "labActionCnt")->text(), QString("Total action count"));
}

void TestMyNelvo::screenshot()
{
    CMyNelvo& page = *m_page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(listed(page, *m_robot, 3));
    // Calling the slot directly sets the versions without the update administrator.
    page.slotOnGetSystemEmbedVersionInfo("2.0.1", "2.1.0", 1);
    rowBox(page, 0)->setChecked(true);
    const QRect cell = table(page)->visualItemRect(table(page)->item(1, 1));
    QTest::mouseMove(table(page)->viewport(), cell.center());
    QTRY_COMPARE(page.hoverRow(), 1);
    // saveArtifact returns false when the image cannot be saved, which fails the test.
    QVERIFY(NelvoTest::saveArtifact(page.grab().toImage(), "mynelvo.png"));
}

NELVO_TEST_MAIN(TestMyNelvo)
#include "tst_mynelvo.moc"
