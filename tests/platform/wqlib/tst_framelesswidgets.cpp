// The in-house frameless widgets and their helpers: dragging a VEXWidget or a CVEXDialog by
// its drag band, style sheets read from a resource, the window flags, showing a widget
// application-modal without a nested loop, the style-sheet background, the title row of
// dialogs, the battery picture, the check-box table and the alert marks of CMenu.
#include "NelvoTest.h"

#include "CBatteryIcon.h"
#include "CMenu.h"
#include "CTableWidget.h"
#include "CVEXDialog.h"
#include "MyTitleBar.h"
#include "VEXWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Delivers the event straight to the widget's handlers, bypassing the window system; the global
// point is mapped from the local one as the widget stands now.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton)
{
    // For presses and releases button names the button that changed; callers pass Qt::NoButton for
    // moves, with buttons holding what is down.
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses the left button at local, drags by offset and releases.
void drag(QWidget* target, const QPoint& local, const QPoint& offset)
{
    // Global points are computed once, before anything moves, so the move and release report a
    // pointer travel of exactly offset; mapping again after the widget has moved would cancel part
    // of it.
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // No button changes during the move, so button is NoButton while buttons still holds the left
    // button.
    QMouseEvent move(QEvent::MouseMove, local + offset, global + offset, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + offset, global + offset, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Widget classes of their own: Qt draws a style-sheet background by itself only for
// plain QWidget objects.
class PageWithHelper : public QWidget
{
    Q_OBJECT
protected:
    // Leaves painting to VEXWidget::paintEvent; the test expects that call to draw the style-sheet
    // background that Qt skips for a QWidget subclass.
    void paintEvent(QPaintEvent*) override { VEXWidget::paintEvent(this); }
};

// Same as PageWithHelper but without paintEvent, so its red background is expected not to appear.
class PageWithoutHelper : public QWidget
{
    Q_OBJECT
};

} // namespace

// The slots that drag windows show them and wait until they are exposed before sending events, so
// the mapped positions are the ones on screen.
class TestFramelessWidgets : public QObject
{
    Q_OBJECT
private slots:
    void dragMovesOnlyFromTheBand_data();
    void dragMovesOnlyFromTheBand();
    void dialogMovesByItsBackground();
    void styleSheetFromResource();
    void windowFlags();
    void appModalShowReturnsAtOnce();
    void styleSheetBackgroundIsPainted();
    void titleRowReportsClose();
    void batteryLevelIsClamped();
    void checkBoxColumnState_data();
    void checkBoxColumnState();
    void setAllCheckBoxesReportsEachChange();
    void rowCountChangesAreReported();
    void alertMark_data();
    void alertMark();
    void alertMarkFollowsTheProperty();
};

// Each row gives whether moving is on, the band height from the top, where the press lands and
// whether the drag should move the widget; a band of 0 lets a press anywhere drag, and with moving
// off a press in the top pixels still does not.
void TestFramelessWidgets::dragMovesOnlyFromTheBand_data()
{
    QTest::addColumn<bool>("moveEnabled");
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::newRow("inside the band") << true << 20 << 5 << true;
    QTest::newRow("below the band") << true << 20 << 50 << false;
    QTest::newRow("no band: anywhere") << true << 0 << 50 << true;
    QTest::newRow("moving off") << false << 0 << 5 << false;
}

void TestFramelessWidgets::dragMovesOnlyFromTheBand()
{
    QFETCH(bool, moveEnabled);
    QFETCH(int, bandHeight);
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    VEXWidget widget;
    widget.setEnableMove(moveEnabled);
    widget.setTitleBarHeight(bandHeight);
    widget.setGeometry(100, 100, 200, 120);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QPoint before = widget.pos();

    drag(&widget, QPoint(10, pressY), QPoint(30, 20));
    // A moving widget ends exactly offset away: starting at (100, 100) it should end at (130,
    // 120).
    QCOMPARE(widget.pos(), moves ? before + QPoint(30, 20) : before);

    // A move without the button held never drags.
    const QPoint after = widget.pos();
    // Sent at the same height as the press, so only the missing button, not the band, keeps the
    // widget still.
    sendMouse(&widget, QEvent::MouseMove, QPoint(60, pressY), Qt::NoButton, Qt::NoButton);
    QCOMPARE(widget.pos(), after);
}

void TestFramelessWidgets::dialogMovesByItsBackground()
{
    // With no band set, a CVEXDialog given the frameless flags is dragged from a point well inside
    // it, and only the left button drags it.
    CVEXDialog dialog;
    VEXWidget::applyVEXWinFlags(&dialog);
    dialog.setGeometry(50, 60, 200, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.pos();
    drag(&dialog, QPoint(20, 20), QPoint(-10, 15));
    QCOMPARE(dialog.pos(), before + QPoint(-10, 15));
    // A right-button drag does not move it.
    const QPoint global = dialog.mapToGlobal(QPoint(20, 20));
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(20, 20), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    QMouseEvent move(QEvent::MouseMove, QPoint(40, 40), global + QPoint(20, 20), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QCOMPARE(dialog.pos(), before + QPoint(-10, 15));
}

// The explicit length 41 (22 for the first rule, 1 for the NUL, 18 for the second) keeps the NUL
// byte; the expected sheet stops at it, so the second rule must not reach the label.
void TestFramelessWidgets::styleSheetFromResource()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("page.qss");
    QVERIFY(NelvoTest::writeFile(path, QByteArray("QLabel{color:#d3d3d3;}\0QLabel{color:red;}", 41)));
    QLabel label;
    VEXWidget::setDefaultStyle(&label, path);
    QCOMPARE(label.styleSheet(), QString("QLabel{color:#d3d3d3;}"));
    // A sheet that cannot be read leaves the widget as it was.
    VEXWidget::setDefaultStyle(&label, dir.filePath("missing.qss"));
    QCOMPARE(label.styleSheet(), QString("QLabel{color:#d3d3d3;}"));
}

// applyVEXWinFlags keeps a dialog a Qt::Dialog while making it frameless with a translucent
// background, and turns a child QWidget into a frameless top-level Qt::Window even though it keeps
// its parent.
void TestFramelessWidgets::windowFlags()
{
    QDialog dialog;
    VEXWidget::applyVEXWinFlags(&dialog);
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));

    QWidget parent;
    QWidget page(&parent);
    VEXWidget::applyVEXWinFlags(&page);
    QCOMPARE(page.windowType(), Qt::Window);
    QVERIFY(page.isWindow());
    QVERIFY(page.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Unlike QDialog::exec, execByAppModal is expected to return while the widget is still shown,
// having made it an application-modal top-level window and the active modal widget.
void TestFramelessWidgets::appModalShowReturnsAtOnce()
{
    QWidget owner;
    owner.show();
    // The pop-up is a child of owner, so it is deleted together with owner at the end of the slot.
    auto* popUp = new QWidget(&owner);
    VEXWidget::execByAppModal(popUp);
    // Back here without a nested loop: the pop-up is an application-modal window.
    QVERIFY(popUp->isVisible());
    QVERIFY(popUp->isWindow());
    QCOMPARE(popUp->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), popUp);
    popUp->close();
    // The test expects a null argument to be accepted.
    VEXWidget::execByAppModal(nullptr);
}

// The window is dark blue and both pages ask for red; the page with the helper must show red at
// (25, 20), while the other lets the window's blue through at (75, 20). grab renders the window
// without showing it.
void TestFramelessWidgets::styleSheetBackgroundIsPainted()
{
    QWidget window;
    window.setObjectName("window");
    window.setStyleSheet("QWidget#window{background: rgb(0, 0, 90);}");
    window.resize(100, 40);
    auto* styled = new PageWithHelper;
    auto* unstyled = new PageWithoutHelper;
    // The casts give the initializer list a single element type, QWidget*, so one loop handles
    // both classes.
    for (QWidget* page : {static_cast<QWidget*>(styled), static_cast<QWidget*>(unstyled)}) {
        page->setParent(&window);
        page->setStyleSheet("background: rgb(200, 10, 10);");
    }
    styled->setGeometry(0, 0, 50, 40);
    unstyled->setGeometry(50, 0, 50, 40);
    const QImage shot = window.grab().toImage();
    QCOMPARE(QColor(shot.pixel(25, 20)), QColor(200, 10, 10));
    QCOMPARE(QColor(shot.pixel(75, 20)), QColor(0, 0, 90));
}

// The margins given to setLayoutMargins must reach the bar's layout unchanged, and one click on
// the close button emits sigClose once.
void TestFramelessWidgets::titleRowReportsClose()
{
    MyTitleBar bar;
    bar.getTitleLabel()->setText("Preferences");
    bar.setLayoutMargins(10, 0, 10, 10);
    QCOMPARE(bar.layout()->contentsMargins(), QMargins(10, 0, 10, 10));
    QSignalSpy closed(&bar, &MyTitleBar::sigClose);
    QTest::mouseClick(bar.getCloseButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

// A new icon reports -1 until setBattery is called; levels outside 0 to 100 are clamped, 150 to
// 100 and -5 to 0, and the second argument, 1 or 0, sets isCharging.
void TestFramelessWidgets::batteryLevelIsClamped()
{
    CBatteryIcon battery;
    QCOMPARE(battery.level(), -1);
    battery.setBattery(150, 1);
    QCOMPARE(battery.level(), 100);
    QVERIFY(battery.isCharging());
    battery.setBattery(-5, 0);
    QCOMPARE(battery.level(), 0);
    QVERIFY(!battery.isCharging());
}

// Rows marked -1 get no cell widget and do not count, so {1, -1, 1} is still fully checked, and a
// column with no boxes at all reports Unchecked.
void TestFramelessWidgets::checkBoxColumnState_data()
{
    QTest::addColumn<QList<int>>("boxes"); // per row: -1 no box, 0 unchecked, 1 checked
    QTest::addColumn<bool>("nested");      // the box sits in a container cell widget
    QTest::addColumn<int>("state");
    QTest::newRow("no rows") << QList<int>{} << false << int(Qt::Unchecked);
    QTest::newRow("rows without boxes") << QList<int>{-1, -1} << false << int(Qt::Unchecked);
    QTest::newRow("none checked") << QList<int>{0, 0, 0} << false << int(Qt::Unchecked);
    QTest::newRow("one of three") << QList<int>{0, 1, 0} << false << int(Qt::PartiallyChecked);
    QTest::newRow("all three") << QList<int>{1, 1, 1} << false << int(Qt::Checked);
    QTest::newRow("all boxes, one row without") << QList<int>{1, -1, 1} << false << int(Qt::Checked);
    QTest::newRow("nested, some") << QList<int>{1, 0} << true << int(Qt::PartiallyChecked);
    QTest::newRow("nested, all") << QList<int>{1, 1} << true << int(Qt::Checked);
}

// A box sits either directly in the cell or inside a container with a layout;
// getAllCheckBoxCheckedState must find it in both cases.
void TestFramelessWidgets::checkBoxColumnState()
{
    QFETCH(QList<int>, boxes);
    QFETCH(bool, nested);
    QFETCH(int, state);
    CTableWidget table;
    table.setColumnCount(2);
    table.setRowCount(boxes.size());
    for (int row = 0; row < boxes.size(); ++row) {
        if (boxes[row] < 0)
            continue;
        auto* box = new QCheckBox;
        box->setChecked(boxes[row] == 1);
        if (nested) {
            auto* cell = new QWidget;
            auto* layout = new QHBoxLayout(cell);
            layout->addWidget(box);
            table.setCellWidget(row, 0, cell);
        } else {
            table.setCellWidget(row, 0, box);
        }
    }
    // Cast to int because the rows store the expected state as int.
    QCOMPARE(int(CTableWidget::getAllCheckBoxCheckedState(&table, 0)), state);
    // The other column holds no boxes.
    QCOMPARE(int(CTableWidget::getAllCheckBoxCheckedState(&table, 1)), int(Qt::Unchecked));
}

// Row 1 starts checked, so setting all to Checked toggles only rows 0 and 2 (2 toggles), and
// setting all to Unchecked then toggles all three (5 in total); setAllCheckBoxs is called once
// with the enum and once with an int.
void TestFramelessWidgets::setAllCheckBoxesReportsEachChange()
{
    CTableWidget table;
    table.setColumnCount(1);
    table.setRowCount(3);
    QList<QCheckBox*> boxes;
    int toggles = 0;
    for (int row = 0; row < 3; ++row) {
        auto* box = new QCheckBox;
        box->setChecked(row == 1);
        connect(box, &QCheckBox::toggled, [&toggles] { ++toggles; });
        table.setCellWidget(row, 0, box);
        boxes << box;
    }
    CTableWidget::setAllCheckBoxs(&table, 0, Qt::Checked);
    QCOMPARE(toggles, 2);
    QCOMPARE(CTableWidget::getAllCheckBoxCheckedState(&table, 0), Qt::Checked);
    CTableWidget::setAllCheckBoxs(&table, 0, int(Qt::Unchecked));
    QCOMPARE(toggles, 5);
    QCOMPARE(CTableWidget::getAllCheckBoxCheckedState(&table, 0), Qt::Unchecked);
}

// The test expects the signal to come from a periodic look at the row count rather than from each
// setRowCount: nothing comes while the count is unchanged, and a change reverted before the next
// look is never reported.
void TestFramelessWidgets::rowCountChangesAreReported()
{
    CTableWidget table;
    table.setColumnCount(1);
    table.setRowCount(2);
    QSignalSpy changed(&table, &CTableWidget::sigRowCountChanged);
    table.startRowChangeTimer(10);
    QTest::qWait(40);
    QCOMPARE(changed.count(), 0); // nothing changed yet
    table.setRowCount(5);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 5);
    table.setRowCount(4);
    table.setRowCount(5); // back before the next look: no change seen
    QTest::qWait(40);
    QCOMPARE(changed.count(), 0);
    // A drop to zero rows is reported too, carrying 0.
    table.setRowCount(0);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
}

// In these rows a hidden marked item gives no mark, and a marked item inside a sub-menu marks the
// top menu only when the sub-menu's own property is set as well.
void TestFramelessWidgets::alertMark_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("itemMarked");
    QTest::addColumn<bool>("itemVisible");
    QTest::addColumn<bool>("subMenuOwnProperty");
    QTest::addColumn<bool>("subItemMarked");
    QTest::addColumn<bool>("marked");
    QTest::newRow("alerts off") << false << true << true << false << false << false;
    QTest::newRow("marked item") << true << true << true << false << false << true;
    QTest::newRow("no marked item") << true << false << true << false << false << false;
    QTest::newRow("marked but hidden") << true << true << false << false << false << false;
    QTest::newRow("sub-menu that alerts") << true << false << true << true << true << true;
    QTest::newRow("sub-menu without its own mark") << true << false << true << false << true << false;
}

void TestFramelessWidgets::alertMark()
{
    QFETCH(bool, enabled);
    QFETCH(bool, itemMarked);
    QFETCH(bool, itemVisible);
    QFETCH(bool, subMenuOwnProperty);
    QFETCH(bool, subItemMarked);
    QFETCH(bool, marked);
    // The sub-menu always has alerts on, so only the top menu's enable flag varies between rows.
    CMenu menu("Help");
    menu.setEnableAlert(enabled);
    menu.setTextAlert("*");
    QAction* item = menu.addAction("Document");
    // An item is marked by its ALERT_PROPERTY value; the next slot shows the menu following later
    // changes to it.
    item->setProperty(CMenu::ALERT_PROPERTY, itemMarked);
    item->setVisible(itemVisible);
    auto* sub = new CMenu("More", &menu);
    sub->setEnableAlert(true);
    sub->setProperty(CMenu::ALERT_PROPERTY, subMenuOwnProperty);
    sub->addAction("Firmware")->setProperty(CMenu::ALERT_PROPERTY, subItemMarked);
    menu.addMenu(sub);
    QCOMPARE(menu.isAlertMark(), marked);
    // The menu's own entry carries the mark as an icon.
    QCOMPARE(!menu.menuAction()->icon().isNull(), marked);
}

// sigAlertMark is emitted only when the menu's mark changes: true then true gives one signal, and
// false gives a second one carrying false and clears the entry's icon.
void TestFramelessWidgets::alertMarkFollowsTheProperty()
{
    CMenu menu("Help");
    menu.setEnableAlert(true);
    menu.setTextAlert("*");
    QAction* item = menu.addAction("Video Tutorial");
    QSignalSpy mark(&menu, &CMenu::sigAlertMark);
    item->setProperty(CMenu::ALERT_PROPERTY, true);
    QCOMPARE(mark.count(), 1);
    QCOMPARE(mark.takeFirst().at(0).toBool(), true);
    item->setProperty(CMenu::ALERT_PROPERTY, true); // no change: no signal
    QCOMPARE(mark.count(), 0);
    item->setProperty(CMenu::ALERT_PROPERTY, false);
    QCOMPARE(mark.count(), 1);
    QCOMPARE(mark.takeFirst().at(0).toBool(), false);
    QVERIFY(menu.menuAction()->icon().isNull());
    // An item made for the menu but not added to it does not mark it.
    auto* notAdded = new QAction("Spare", &menu);
    notAdded->setProperty(CMenu::ALERT_PROPERTY, true);
    QVERIFY(!menu.isAlertMark());

    // The marked item shows the alert in the open menu.
    item->setProperty(CMenu::ALERT_PROPERTY, true);
    menu.addAction("Plain");
    // Item text and background share one colour, so only the alert can turn pixels red.
    menu.setStyleSheet("QMenu{background:#303030;} QMenu::item{color:#303030;}");
    menu.setAlertRightMargin(4);
    const QImage shown = menu.grab().toImage();
    // actionGeometry is in menu coordinates, which match the grabbed image because the grab is of
    // the menu itself.
    const QRect marked = menu.actionGeometry(item);
    const QRect plain = menu.actionGeometry(menu.actions().last());
    // Scans the rightmost 31 columns of an item over its full height; a pixel counts as alert red
    // when red is above 180 and green below 120, which the #303030 text and background never
    // reach.
    const auto hasAlertRed = [&shown](const QRect& area) {
        for (int x = area.right() - 30; x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (QColor(shown.pixel(x, y)).red() > 180 && QColor(shown.pixel(x, y)).green() < 120)
                    return true;
        return false;
    };
    QVERIFY(hasAlertRed(marked));
    QVERIFY(!hasAlertRed(plain));
}

NELVO_TEST_MAIN(TestFramelessWidgets)
#include "tst_framelesswidgets.moc"
