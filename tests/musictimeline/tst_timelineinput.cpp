// The timeline's input: right presses and their menus, clicks and drags, mark-line drags
// under undo, the cursor tooltip, template drops and the Delete key. The widget is
// 1000 x 296 at zoom level 3 with time scale 10, so a content x equals its column.
#include "FakeLayerEvent.h"
#include "MP3Player.h"
#include "MP3Widget.h"
#include "NelvoTest.h"
#include "ScriptedBackend.h"
#include "CModalRunner.h"
#include "TimelineModel.h"

#include "VEXUndoRedoManager.h"
#include "wqObserver.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>

namespace {

// Plays the user's part in the timeline's menus: records each menu's items and picks the
// item named `choose` (none when empty: the menu is dismissed).
struct MenuScript
{
    // The text of the item to pick. Empty leaves chosen null, which dismisses the menu.
    QString choose;
    QStringList firstItems;  // the first item of every menu shown
    QStringList enabledItems; // the enabled items of the last menu

    // Hands CModalRunner a lambda that captures this, so the MenuScript must keep its address
    // while menus can open. The fixture's member does.
    void install()
    {
        CModalRunner::setMenuAnswer([this](QMenu& menu) -> QAction* {
            QAction* chosen = nullptr;
            enabledItems.clear();
            // Separators are skipped, so they never appear in firstItems or enabledItems.
            const QList<QAction*> actions = menu.actions();
            for (QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                // The first action counts only when it is not a separator.
                if (action == actions.first())
                    firstItems << action->text();
                if (action->isEnabled())
                    enabledItems << action->text();
                // Matching is by text alone, so a disabled item can be chosen too.
                if (action->text() == choose)
                    chosen = action;
            }
            return chosen;
        });
    }
};

// Records the mark-line positions that undo and redo of code 1 carry.
class MarkLineUndoReceiver : public wqLib::wqObserverBaseEx
{
public:
    // One entry per undo or redo of a mark-line operation, in arrival order. Each entry holds the
    // line positions in ms at that moment.
    QList<QList<double>> states;
    MarkLineUndoReceiver()
    {
        AddSubscribe({WM_MSG_EXECUTE_UNDO, WM_MSG_EXECUTE_REDO});
        // Delivery is turned on after subscribing.
        EnableRecvNotify(1);
    }
    // Turns delivery off before the receiver is destroyed.
    ~MarkLineUndoReceiver() override { EnableRecvNotify(0); }
    void OnNotify(int, uint context, uint, long lParam) override
    {
        // Undo and redo of other kinds on the bus are ignored.
        if (context != Constants::eOperateMarkLine)
            return;
        QList<double> positions;
        // For this kind, lParam carries a pointer to the mark-line container. It is only read
        // here, never kept.
        for (const CMarkLine* line : reinterpret_cast<const CMarkLineContainer*>(lParam)->getLines())
            positions << line->getPos();
        states << positions;
    }
};

// Builds a mouse event with local and global positions and delivers it synchronously, so the
// widget's state can be checked right after the call.
void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, const QPoint& pos,
               Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A press reports its own button as held, as a real press does; a release holds none.
void press(QWidget& w, Qt::MouseButton b, const QPoint& p) { sendMouse(w, QEvent::MouseButtonPress, b, p, b); }
void release(QWidget& w, Qt::MouseButton b, const QPoint& p) { sendMouse(w, QEvent::MouseButtonRelease, b, p); }
// Moves hold the left button by default, making a drag. Pass Qt::NoButton for a move without a
// button.
void moveTo(QWidget& w, const QPoint& p, Qt::MouseButtons held = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseMove, Qt::NoButton, p, held);
}

// Mark-line positions in ms, in container order.
QList<double> linePositions(MP3Widget& widget)
{
    QList<double> positions;
    for (const CMarkLine* line : widget.GetMarkLineAdm().container()->getLines())
        positions << line->getPos();
    return positions;
}

// In these tests a line under a press reads 1, a line taken by a drag 2, and others 0.
QList<int> lineStates(MP3Widget& widget)
{
    QList<int> states;
    for (const CMarkLine* line : widget.GetMarkLineAdm().container()->getLines())
        states << line->m_nState;
    return states;
}

// The playback kinds used in the menuEnabling rows. MusicPlaying drives a scripted MP3 player.
enum Playback { Idle, Playing, SinglePlaying, MusicPlaying };

// Hands a drag or drop event to the widget's own event handling: the application's
// dispatch of these events expects a drag in progress.
void deliverDrag(QWidget& widget, QDropEvent& event)
{
    // QWidget::event is protected but QObject::event is public. Calling through the QObject
    // reference is allowed and still dispatches virtually to the widget's own handler.
    static_cast<QObject&>(widget).event(&event);
}

} // namespace

class TestTimelineInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rightPress_data();
    void rightPress();
    void menuCommand_data();
    void menuCommand();
    void menuEnabling_data();
    void menuEnabling();
    void cutPastesOnce();

    void clickVersusDrag_data();
    void clickVersusDrag();
    void doubleClickReportsCursorColumn();
    void clickFarOnALongTimeline();
    void markLineDrag_data();
    void markLineDrag();
    void clickOnMarkLineThenDragElsewhere();
    void autoScroll_data();
    void autoScroll();

    void tooltip_data();
    void tooltip();
    void dragOver_data();
    void dragOver();
    void drop_data();
    void drop();
    void deleteKeys_data();
    void deleteKeys();

private:
    // makeWidget(false) leaves no layer connected, which the "no layer connected" row checks.
    void makeWidget(bool connected = true);
    // Adds a frame mark line at ms. Each add is one undo step: markLineDrag counts two after two
    // adds.
    void addLine(double ms);

    std::unique_ptr<MP3Widget> m_widget;
    // Records the widget's calls on its layer; hasCopyFrame sets the frame-copied answer.
    FakeLayerEvent m_layer;
    MenuScript m_menus;
    // Group 1: x 0 to 200 (two frames); group 2: x 500 to 600.
    CActionBlockDataManager m_manager;
};

void TestTimelineInput::init()
{
    // The undo lists are process-wide, so each test starts with none.
    VEXUndoRedoManager::getInstance()->clearAllList();
    m_layer = FakeLayerEvent();
    // Resets the choice and the records, then installs the menu lambda for this test.
    m_menus = MenuScript();
    m_menus.install();
    // Clears the block data before the two groups are added again.
    m_manager.ClearBlockData();
    TimelineModel::addGroup(m_manager, 1, 0, {100, 100});
    TimelineModel::addGroup(m_manager, 2, 500, {100});
}

void TestTimelineInput::cleanup()
{
    // The widget goes before the menu answer is cleared.
    m_widget.reset();
    CModalRunner::setMenuAnswer({});
    // Drops a cursor override a test may have left. With none set, this does nothing.
    QApplication::restoreOverrideCursor();
}

void TestTimelineInput::makeWidget(bool connected)
{
    m_widget = std::make_unique<MP3Widget>();
    // Lifts any height cap, so the resize below gives the 296-pixel height that the tests' y
    // values assume.
    m_widget->setMaximumHeight(QWIDGETSIZE_MAX);
    m_widget->resize(1000, 296);
    m_widget->show();
    // Lets the show events run, so the geometry is real before events are sent.
    QCoreApplication::processEvents();
    if (connected)
        m_widget->Connect(nullptr, &m_layer);
}

void TestTimelineInput::addLine(double ms)
{
    QVERIFY(m_widget->GetMarkLineAdm().createMarkLine(Constants::eMarkLineFrame, ms, nullptr));
}

// --- right presses and menus ----------------------------------------------------------------

void TestTimelineInput::rightPress_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("menu");      // first item of the menu shown, "" for none
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<double>("cursorX");    // the cursor starts at 150

    // A press on the ruler sends column 0 and opens no menu; the cursor stays put.
    QTest::newRow("time ruler: no menu, column 0")
        << true << true << QPoint(300, 10) << "" << QStringList{"ActionCommand(0,0)"} << 150.0;
    // In the action band the cursor jumps to the press (x 350 is column 350), and RButtonDown
    // carries that column.
    QTest::newRow("action band: cursor moves, group menu")
        << true << true << QPoint(350, 280) << "Copy"
        << QStringList{"RButtonDown(350,350,280)", "ActionCommand(0,350)"} << 350.0;
    // In the wave band the cursor stays at 150, inside group 1's frames, so the frame menu opens
    // for it.
    QTest::newRow("wave band on a frame: frame menu at the old cursor")
        << true << true << QPoint(350, 100) << "Modify" << QStringList{"ActionCommand(0,150)"}
        << 150.0;
    // Without block data no menu opens, but the command with code 0 is still sent.
    QTest::newRow("wave band without data: no menu, code 0")
        << true << false << QPoint(350, 100) << "" << QStringList{"ActionCommand(0,150)"} << 150.0;
    QTest::newRow("no layer connected: nothing")
        << false << true << QPoint(350, 280) << "" << QStringList{} << 150.0;
}

void TestTimelineInput::rightPress()
{
    QFETCH(bool, connected);
    QFETCH(bool, withData);
    QFETCH(QPoint, point);
    QFETCH(QString, menu);
    QFETCH(QStringList, calls);
    QFETCH(double, cursorX);

    makeWidget(connected);
    if (withData)
        m_widget->SetActionBlockDataManager(&m_manager, 1, 0);
    // Puts the cursor at x 150, which is column 150 at this zoom.
    m_widget->UpdateMP3Action(150);
    QCOMPARE(m_widget->GetCursorX(), 150.0);

    // The menu opens during the press. The release then shows the mouse ends up idle.
    press(*m_widget, Qt::RightButton, point);
    release(*m_widget, Qt::RightButton, point);
    // firstItems tells which menu, if any, was shown, by its first item.
    QCOMPARE(m_menus.firstItems, menu.isEmpty() ? QStringList{} : QStringList{menu});
    QCOMPARE(m_layer.calls, calls);
    QCOMPARE(m_widget->GetCursorX(), cursorX);
    QCOMPARE(m_widget->GetMouseState(), int(MP3Widget::eMouseIdle));
}

void TestTimelineInput::menuCommand_data()
{
    // code is the ActionCommand code expected for the chosen item, and lines are the mark lines
    // afterwards.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<double>>("lines");

    // y 280 lies in the action band and y 100 in the wave band.
    const QPoint actionBand(120, 280);
    const QPoint waveBand(420, 100);
    // Dismissing the menu still sends an ActionCommand, with code 0.
    QTest::newRow("group menu: dismissed") << actionBand << 0 << "" << 0 << QList<double>{};
    QTest::newRow("group menu: Delete") << actionBand << 0 << "Delete" << 15 << QList<double>{};
    QTest::newRow("group menu: Insert") << actionBand << 0 << "Insert" << 18 << QList<double>{};
    QTest::newRow("group menu: Save to Template") << actionBand << 0 << "Save to Template" << 19
                                                  << QList<double>{};
    QTest::newRow("group menu: Simulate") << actionBand << 0 << "Simulate" << 16 << QList<double>{};
    // A mark lands at the time of the pressed point, not at the cursor.
    QTest::newRow("group menu: Mark Frame") << actionBand << 0 << "Mark Frame" << 4
                                            << QList<double>{1200};
    // Cursor 150 lies inside group 1's frames, hence the frame menu.
    QTest::newRow("frame menu: Split Insert") << waveBand << 150 << "Split Insert" << 3
                                              << QList<double>{};
    QTest::newRow("frame menu: Delete") << waveBand << 150 << "Delete" << 8 << QList<double>{};
    QTest::newRow("frame menu: Mark Group") << waveBand << 150 << "Mark Group" << 9
                                            << QList<double>{4200};
    // Cursor 300 lies in the gap between group 1, which ends at 200, and group 2, which starts at
    // 500, hence the blank menu.
    QTest::newRow("blank menu: Create New Frame in New Block")
        << waveBand << 300 << "Create New Frame in New Block" << 11 << QList<double>{};
    QTest::newRow("blank menu: Add New Frame to Previous Block")
        << waveBand << 300 << "Add New Frame to Previous Block" << 10 << QList<double>{};
}

void TestTimelineInput::menuCommand()
{
    QFETCH(QPoint, point);
    QFETCH(int, cursor);
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QList<double>, lines);

    makeWidget();
    m_widget->SetActionBlockDataManager(&m_manager, 1, 0);
    m_widget->UpdateMP3Action(cursor);
    m_menus.choose = item;
    press(*m_widget, Qt::RightButton, point);

    // Action-band presses (y above 262) move the cursor to the press, so the command carries
    // point.x; elsewhere it carries the cursor. For example, (120, 280) gives column 120, while
    // (420, 100) with the cursor at 150 gives 150.
    const int column = point.y() > 262 ? point.x() : cursor;
    QCOMPARE(m_layer.calls.last(), QStringLiteral("ActionCommand(%1,%2)").arg(code).arg(column));
    // The marks land at the pressed time: 120 × 10 = 1200 ms and 420 × 10 = 4200 ms.
    QCOMPARE(linePositions(*m_widget), lines);
}

void TestTimelineInput::menuEnabling_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cursor");
    // A selectedGroup of -1 selects no group.
    QTest::addColumn<int>("selectedGroup");
    QTest::addColumn<bool>("groupCopied");
    QTest::addColumn<bool>("frameCopied");
    QTest::addColumn<int>("playback");
    QTest::addColumn<QStringList>("enabled");

    const QPoint actionBand(120, 280);
    const QPoint waveBand(420, 100);
    const QStringList marks{"Mark Frame", "Mark Group"};
    const QStringList groupEditing{"Copy", "Cut", "Insert", "Mark Frame", "Mark Group",
                                   "Save to Template", "Simulate", "Delete"};

    QTest::newRow("group menu, group selected")
        << actionBand << 0 << 1 << false << false << int(Idle) << groupEditing;
    QTest::newRow("group menu, copied group")
        << actionBand << 0 << 1 << true << false << int(Idle)
        << QStringList{"Copy", "Cut", "Insert", "Paste", "Mark Frame", "Mark Group",
                       "Save to Template", "Simulate", "Delete"};
    // With no group selected, only Paste is enabled.
    QTest::newRow("group menu, no group selected, copied group")
        << actionBand << 0 << -1 << true << false << int(Idle) << QStringList{"Paste"};
    // Both a playback and a run of the motion layer disable every item.
    QTest::newRow("group menu while playing")
        << actionBand << 0 << 1 << true << false << int(Playing) << QStringList{};
    QTest::newRow("group menu while the motion layer plays")
        << actionBand << 0 << 1 << true << false << int(SinglePlaying) << QStringList{};
    // Marking leaves the motion data alone: only a playing motion stops it.
    QTest::newRow("group menu while the music plays")
        << actionBand << 0 << 1 << true << false << int(MusicPlaying) << marks;
    QTest::newRow("group menu while the music plays, no group selected")
        << actionBand << 0 << -1 << true << false << int(MusicPlaying) << QStringList{};

    QTest::newRow("blank menu, frame copied")
        << waveBand << 300 << 1 << false << true << int(Idle)
        << QStringList{"Add New Frame to Previous Block", "Create New Frame in New Block", "Paste"} + marks;
    QTest::newRow("blank menu, nothing copied")
        << waveBand << 300 << 1 << false << false << int(Idle)
        << QStringList{"Add New Frame to Previous Block", "Create New Frame in New Block"} + marks;
    QTest::newRow("blank menu while playing") << waveBand << 300 << 1 << false << true
                                              << int(Playing) << marks;
    QTest::newRow("blank menu while the music plays") << waveBand << 300 << 1 << false << true
                                                      << int(MusicPlaying) << marks;

    QTest::newRow("frame menu, frame copied")
        << waveBand << 150 << 1 << false << true << int(Idle)
        << QStringList{"Modify", "Insert", "Split Insert", "Copy", "Paste", "Mark Frame",
                       "Mark Group", "Delete"};
    QTest::newRow("frame menu while the motion layer plays")
        << waveBand << 150 << 1 << false << true << int(SinglePlaying) << marks;
    QTest::newRow("frame menu while the music plays")
        << waveBand << 150 << 1 << false << true << int(MusicPlaying) << marks;
}

void TestTimelineInput::menuEnabling()
{
    QFETCH(QPoint, point);
    QFETCH(int, cursor);
    QFETCH(int, selectedGroup);
    QFETCH(bool, groupCopied);
    QFETCH(bool, frameCopied);
    QFETCH(int, playback);
    QFETCH(QStringList, enabled);

    makeWidget();
    m_widget->SetActionBlockDataManager(&m_manager, 1, 0);
    // Copies group 1 through its own menu first, so Paste can be enabled. The choice is then
    // cleared, so the menu under test is only read.
    if (groupCopied) {
        m_menus.choose = "Copy";
        press(*m_widget, Qt::RightButton, QPoint(50, 280));
        release(*m_widget, Qt::RightButton, QPoint(50, 280));
        QCOMPARE(m_widget->GetGroupClipboardState(), int(MP3Widget::eGroupClipboardCopied));
        m_menus.choose.clear();
    }
    // Then applies the row's selection and cursor.
    m_widget->SetActionBlockDataManager(&m_manager, selectedGroup, 0);
    m_widget->UpdateMP3Action(cursor);
    // Sets the layer's answer to whether a frame is copied.
    m_layer.hasCopyFrame = frameCopied;
    m_widget->SetPlaying(playback == Playing);
    m_widget->SetSinglePlaying(playback == SinglePlaying);
    // A scripted player playing from 0 to 10000 ms makes the widget see music playing.
    if (playback == MusicPlaying) {
        auto* player = new MP3Player(new ScriptedBackend);
        m_widget->SetMP3Player(player);
        player->Play(0, 10000);
        QVERIFY(player->IsPlaying());
    }

    // Only a press: the menu is read while it is open.
    press(*m_widget, Qt::RightButton, point);
    QCOMPARE(m_menus.enabledItems, enabled);
}

void TestTimelineInput::cutPastesOnce()
{
    makeWidget();
    m_widget->SetActionBlockDataManager(&m_manager, 1, 0);
    // Returns whether Paste was enabled when the menu opened, before the chosen item ran.
    auto choose = [this](const QString& item) {
        m_menus.choose = item;
        press(*m_widget, Qt::RightButton, QPoint(50, 280));
        release(*m_widget, Qt::RightButton, QPoint(50, 280));
        return m_menus.enabledItems.contains("Paste");
    };
    QVERIFY(!choose("Cut"));  // nothing was on the clipboard when the menu opened
    QVERIFY(choose("Paste")); // the cut group pastes ...
    QVERIFY(!choose("Copy")); // ... once
    QVERIFY(choose("Paste"));
    QVERIFY(choose("Paste")); // a copied group pastes again
    // Every command carries column 50. In this click order, Cut sends 14, Paste 13 and Copy 12.
    QCOMPARE(m_layer.calls.filter("ActionCommand").join(' '),
             QString("ActionCommand(14,50) ActionCommand(13,50) ActionCommand(12,50) "
                     "ActionCommand(13,50) ActionCommand(13,50)"));
}

// --- clicks and drags ------------------------------------------------------------------------

void TestTimelineInput::clickVersusDrag_data()
{
    QTest::addColumn<int>("startCell");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<double>("cursorX");
    QTest::addColumn<QList<int>>("states"); // lines at 2.5 s, 3.5 s and 6 s

    // Left edge of the view in time units: start cell x 1000 ms / 10.
    QTest::newRow("click") << 0 << false << QStringList{"LButtonDown(300,300,100,0)"} << 300.0
                           << QList<int>{0, 0, 0};
    // Two cells are 2 × 1000 / 10 = 200 columns, so x 300 is column 500, and 200 is the view's
    // left edge.
    QTest::newRow("click, scrolled by two cells") << 2 << false
                                                  << QStringList{"LButtonDown(500,300,100,200)"}
                                                  << 500.0 << QList<int>{0, 0, 0};
    // A drag from x 200 to 400 spans the lines at x 250 and 350 but not the one at 600. It sends
    // nothing and leaves the cursor at 150.
    QTest::newRow("drag selects the lines it spans") << 0 << true << QStringList{} << 150.0
                                                     << QList<int>{2, 2, 0};
}

void TestTimelineInput::clickVersusDrag()
{
    QFETCH(int, startCell);
    QFETCH(bool, moved);
    QFETCH(QStringList, calls);
    QFETCH(double, cursorX);
    QFETCH(QList<int>, states);

    makeWidget();
    // 40 cells give the view room to scroll.
    m_widget->SetCellCount(40);
    m_widget->UpdateMP3Action(150);
    m_widget->setStartCellIndex(startCell);
    // The lines are shifted with the scroll, so in every row they sit at widget x 250, 350 and
    // 600.
    addLine(2500 + startCell * 1000);
    addLine(3500 + startCell * 1000);
    addLine(6000 + startCell * 1000);

    // The drag starts at 200 so that its span to 400 covers two lines. The click at 300 falls
    // between them.
    press(*m_widget, Qt::LeftButton, QPoint(moved ? 200 : 300, 100));
    QVERIFY(m_widget->IsLeftPressed());
    if (moved)
        moveTo(*m_widget, QPoint(300, 120));
    release(*m_widget, Qt::LeftButton, moved ? QPoint(400, 100) : QPoint(300, 100));
    QCOMPARE(m_layer.calls, calls);
    QCOMPARE(m_widget->GetCursorX(), cursorX);
    QCOMPARE(lineStates(*m_widget), states);
    QVERIFY(!m_widget->IsLeftPressed());
    QCOMPARE(m_widget->GetMouseState(), int(MP3Widget::eMouseIdle));
}

void TestTimelineInput::doubleClickReportsCursorColumn()
{
    makeWidget();
    QSignalSpy doubleClicks(m_widget.get(), &MP3Widget::SigLButtonDoubleClick);
    press(*m_widget, Qt::LeftButton, QPoint(420, 100));
    release(*m_widget, Qt::LeftButton, QPoint(420, 100));
    // A right-button double-click is ignored.
    sendMouse(*m_widget, QEvent::MouseButtonDblClick, Qt::RightButton, QPoint(420, 100));
    QCOMPARE(doubleClicks.count(), 0);
    sendMouse(*m_widget, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(420, 100));
    QCOMPARE(doubleClicks.count(), 1);
    // The double-click's own x, 420, is reported.
    QCOMPARE(doubleClicks.first().first().toInt(), 420);
}

// A long project's timeline at the coarsest zoom reaches past the int range of time units:
// a click at its far end reports the largest column instead of overflowing.
void TestTimelineInput::clickFarOnALongTimeline()
{
    makeWidget();
    m_widget->SetCellCount(INT_MAX);
    auto* zoomOut = m_widget->findChild<QPushButton*>("btnZoomOut");
    QVERIFY(zoomOut);
    // Clicks zoom-out as many times as there are levels, to reach the coarsest level.
    for (int i = 0; i < MP3Widget::eTimeLevelCount; ++i)
        zoomOut->click();
    const int visibleCells = m_widget->GetCellEndIndex(); // the view still starts at cell 0
    // Scrolls to the last page, so the click lands near the end of the timeline.
    m_widget->setStartCellIndex(m_widget->GetCellCount() - visibleCells);
    press(*m_widget, Qt::LeftButton, QPoint(300, 100));
    release(*m_widget, Qt::LeftButton, QPoint(300, 100));
    QCOMPARE(m_layer.calls.size(), 1);
    // 2147483647 is INT_MAX, the largest column.
    QVERIFY2(m_layer.calls.first().startsWith("LButtonDown(2147483647,300,100,"), qPrintable(m_layer.calls.first()));
}

void TestTimelineInput::markLineDrag_data()
{
    QTest::addColumn<QPoint>("releasePoint");
    // The three rows release on the timeline, above it and beyond its right edge.
    QTest::newRow("released on the timeline") << QPoint(60, 100);
    QTest::newRow("released above the timeline") << QPoint(60, -5);
    QTest::newRow("released beside the content") << QPoint(1200, 100);
}

void TestTimelineInput::markLineDrag()
{
    QFETCH(QPoint, releasePoint);
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    MarkLineUndoReceiver receiver;
    makeWidget();
    addLine(300); // x 30
    addLine(800); // x 80, not under the pointer: stays
    // Each createMarkLine is one undo step.
    QCOMPARE(undo->getUndoListSize(), 2);

    press(*m_widget, Qt::LeftButton, QPoint(30, 100));
    // The press marks only the line under x 30 as pressed.
    QCOMPARE(lineStates(*m_widget), (QList<int>{1, 0}));
    moveTo(*m_widget, QPoint(50, 100));
    // The first move starts a pending mark-line operation.
    QVERIFY(m_widget->HasPendingMarkLineOperation());
    moveTo(*m_widget, QPoint(60, 110));
    QCOMPARE(linePositions(*m_widget), (QList<double>{600, 800}));

    release(*m_widget, Qt::LeftButton, releasePoint);
    // The drag ends and is one undo step, wherever the button comes up.
    QVERIFY(!m_widget->HasPendingMarkLineOperation());
    QVERIFY(!m_widget->IsLeftPressed());
    QCOMPARE(lineStates(*m_widget), (QList<int>{0, 0}));
    QCOMPARE(undo->getUndoListSize(), 3);
    // A later move with no button does not drag.
    moveTo(*m_widget, QPoint(90, 100), Qt::NoButton);
    QCOMPARE(linePositions(*m_widget), (QList<double>{600, 800}));

    QVERIFY(undo->executeUndoOperation());
    QVERIFY(undo->executeRedoOperation());
    // The receiver saw the undo bring back {300, 800}, then the redo {600, 800}.
    QCOMPARE(receiver.states, (QList<QList<double>>{{300, 800}, {600, 800}}));
}

void TestTimelineInput::clickOnMarkLineThenDragElsewhere()
{
    makeWidget();
    m_widget->UpdateMP3Action(150);
    addLine(300);
    press(*m_widget, Qt::LeftButton, QPoint(30, 100));
    release(*m_widget, Qt::LeftButton, QPoint(30, 100));
    // A click on a line neither moves the cursor nor reaches the layer; the line stays
    // pressed.
    QVERIFY(m_layer.calls.isEmpty());
    QCOMPARE(m_widget->GetCursorX(), 150.0);
    QCOMPARE(lineStates(*m_widget), QList<int>{1});

    press(*m_widget, Qt::LeftButton, QPoint(400, 100));
    moveTo(*m_widget, QPoint(420, 100));
    moveTo(*m_widget, QPoint(425, 100));
    release(*m_widget, Qt::LeftButton, QPoint(425, 100));
    QCOMPARE(linePositions(*m_widget), QList<double>{550});
    QCOMPARE(lineStates(*m_widget), QList<int>{0});
    QVERIFY(m_layer.calls.isEmpty());
}

void TestTimelineInput::autoScroll_data()
{
    // timeMs is the time being dragged, and expected is the start cell that
    // getUpdatedStartCellIndex returns.
    QTest::addColumn<int>("startCell");
    QTest::addColumn<double>("delta");
    QTest::addColumn<double>("timeMs");
    QTest::addColumn<int>("expected");

    // 40 cells, 10 visible.
    QTest::newRow("right, at the last visible cell") << 0 << 5.0 << 9000.0 << 9;
    // 34000 ms is cell 34. A start there would show cells past 40, so it is clamped to 30 = 40 −
    // 10.
    QTest::newRow("right, near the end of the timeline") << 25 << 5.0 << 34000.0 << 30;
    // 8900 ms is short of cell 9, so the start is unchanged.
    QTest::newRow("right, inside the view") << 0 << 5.0 << 8900.0 << 0;
    // 21000 ms is cell 21; moving left, the view starts ten cells earlier, at 11.
    QTest::newRow("left, at the first cell") << 20 << -5.0 << 21000.0 << 11;
    // 6000 ms less ten cells falls below 0 and is clamped to 0.
    QTest::newRow("left, near the start") << 5 << -5.0 << 6000.0 << 0;
    QTest::newRow("left, inside the view") << 20 << -5.0 << 21100.0 << 20;
    QTest::newRow("no movement") << 20 << 0.0 << 20000.0 << 20;
}

void TestTimelineInput::autoScroll()
{
    QFETCH(int, startCell);
    QFETCH(double, delta);
    QFETCH(double, timeMs);
    QFETCH(int, expected);

    makeWidget();
    m_widget->SetCellCount(40);
    m_widget->setStartCellIndex(startCell);
    // getMoveDirection turns the sign of delta into a direction.
    QCOMPARE(m_widget->getUpdatedStartCellIndex(MP3Widget::getMoveDirection(delta), timeMs),
             expected);

    // The same rule while a line is dragged past the edge.
    if (delta > 0 && expected != startCell) {
        const int x = int((timeMs - startCell * 1000) / 10) - 5;
        addLine(startCell * 1000 + x * 10);
        QSignalSpy scrolled(m_widget.get(), &MP3Widget::SigCellIndexChanged);
        press(*m_widget, Qt::LeftButton, QPoint(x, 100));
        moveTo(*m_widget, QPoint(x + 5, 100));
        release(*m_widget, Qt::LeftButton, QPoint(x + 5, 100));
        QCOMPARE(m_widget->GetStartCellIndex(), expected);
        QVERIFY(!scrolled.isEmpty());
        // The signal's last value must equal the new start.
        QCOMPARE(scrolled.last().first().toInt(), expected);
    }
}

// --- tooltip, drops, keys --------------------------------------------------------------------

void TestTimelineInput::tooltip_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("shown");
    QTest::newRow("on the cursor") << 150 << true;
    // The tip shows within 9 px of the cursor on either side, but not at 10 px.
    QTest::newRow("9 px right") << 159 << true;
    QTest::newRow("10 px right") << 160 << false;
    QTest::newRow("9 px left") << 141 << true;
    QTest::newRow("10 px left") << 140 << false;
}

void TestTimelineInput::tooltip()
{
    QFETCH(int, x);
    QFETCH(bool, shown);
    makeWidget();
    m_widget->UpdateMP3Action(150); // 1.5 s
    // An empty text hides a tip at once (hideText() waits).
    QToolTip::showText(QPoint(), QString());

    const QPoint pos(x, 100);
    // Sends the ToolTip help event that Qt sends when the pointer rests over a widget.
    QHelpEvent help(QEvent::ToolTip, pos, m_widget->mapToGlobal(pos));
    QApplication::sendEvent(m_widget.get(), &help);
    // The tip is the cursor's time, 1500 ms, formatted, or nothing at all.
    const QString expected = shown ? m_widget->getFormatDisplayTime(1500) : QString();
    // Without this check, an empty format would let the shown rows pass without showing anything.
    QVERIFY(!m_widget->getFormatDisplayTime(1500).isEmpty());
    QCOMPARE(m_widget->cursorTipAt(pos), expected);
    QCOMPARE(QToolTip::isVisible(), shown);
    if (shown)
        QCOMPARE(QToolTip::text(), expected);
    // Hides the tip, so the next row starts with none showing.
    QToolTip::showText(QPoint(), QString());
}

void TestTimelineInput::dragOver_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("enterAccepted");
    QTest::addColumn<bool>("moveAccepted");

    // Entry accepts any TemplateAction drag, but a move accepts it only over the action band.
    QTest::newRow("template over the action band") << "TemplateAction" << 280 << true << true;
    QTest::newRow("template over the wave band") << "TemplateAction" << 100 << true << false;
    QTest::newRow("template over the ruler") << "TemplateAction" << 10 << true << false;
    // Other data is refused already on entry.
    QTest::newRow("other data over the action band") << "text/plain" << 280 << false << false;
}

void TestTimelineInput::dragOver()
{
    QFETCH(QString, format);
    QFETCH(int, y);
    QFETCH(bool, enterAccepted);
    QFETCH(bool, moveAccepted);
    makeWidget();
    QMimeData data;
    data.setData(format, "x");
    QDragEnterEvent enter(QPoint(300, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(*m_widget, enter);
    QCOMPARE(enter.isAccepted(), enterAccepted);
    QDragMoveEvent move(QPoint(300, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(*m_widget, move);
    QCOMPARE(move.isAccepted(), moveAccepted);
}

void TestTimelineInput::drop_data()
{
    QTest::addColumn<int>("zoomOuts");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("call");

    QTest::newRow("zoom 3: column is the content x") << 0 << true << 350
                                                     << "TreeToView(6,350,Wave Hi)";
    // At zoom 4 a cell is 5000 ms over 100 px, so x 200 is 10000 ms, which is column 1000.
    QTest::newRow("zoom 4: 5000 ms a cell") << 1 << true << 200 << "TreeToView(6,1000,Wave Hi)";
    // Without text, the name part of the call is empty.
    QTest::newRow("no text: empty name") << 0 << false << 120 << "TreeToView(6,120,)";
}

void TestTimelineInput::drop()
{
    QFETCH(int, zoomOuts);
    QFETCH(bool, named);
    QFETCH(int, x);
    QFETCH(QString, call);
    makeWidget();
    for (int i = 0; i < zoomOuts; ++i)
        m_widget->findChild<QPushButton*>("btnZoomOut")->click();
    // Starts at level 3 and goes up one level per zoom-out click.
    QCOMPARE(m_widget->GetTimeLevel(), 3 + zoomOuts);

    QMimeData data;
    // The explicit size 6 keeps the embedded zero bytes; the layer must receive all six bytes as
    // they are.
    data.setData("TemplateAction", QByteArray("g\0r\0up", 6));
    if (named)
        data.setText("Wave Hi");
    // y 280 is in the action band.
    QDropEvent event(QPointF(x, 280), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(*m_widget, event);
    QCOMPARE(m_layer.calls, QStringList{call});
    QCOMPARE(m_layer.droppedBytes, QByteArray("g\0r\0up", 6));
    // The cursor moves to the drop's widget x even at zoom 4, where the column is 1000.
    QCOMPARE(m_widget->GetCursorX(), double(x));

    // Other data is refused and changes nothing.
    QMimeData other;
    other.setText("plain");
    // Plain text is refused: no call is made and the cursor stays where it was.
    QDropEvent refused(QPointF(30, 280), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(*m_widget, refused);
    QCOMPARE(m_layer.calls.size(), 1);
    QCOMPARE(m_widget->GetCursorX(), double(x));
}

void TestTimelineInput::deleteKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<QList<double>>("remaining");
    QTest::addColumn<int>("undoSteps");

    // The two adds are two undo steps. Delete and Backspace add a third and remove the selected
    // line at 2000.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true << QList<double>{5000} << 3;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true << QList<double>{5000} << 3;
    // Still one step, whose undo changes nothing.
    QTest::newRow("Delete with nothing selected") << int(Qt::Key_Delete) << false
                                                  << QList<double>{2000, 5000} << 3;
    // Other keys add no step and remove nothing.
    QTest::newRow("another key") << int(Qt::Key_A) << true << QList<double>{2000, 5000} << 2;
}

void TestTimelineInput::deleteKeys()
{
    QFETCH(int, key);
    QFETCH(bool, selectFirst);
    QFETCH(QList<double>, remaining);
    QFETCH(int, undoSteps);

    makeWidget();
    m_widget->SetActionBlockDataManager(&m_manager, 1, 0);
    addLine(2000);
    addLine(5000);
    if (selectFirst)
        m_widget->GetMarkLineAdm().selectMarkLines(1500, 2500);
    // keyClick sends a press and a release of the key to the widget.
    QTest::keyClick(m_widget.get(), Qt::Key(key));
    QCOMPARE(linePositions(*m_widget), remaining);
    QCOMPARE(VEXUndoRedoManager::getInstance()->getUndoListSize(), undoSteps);
    // Groups and frames are never the keys' business.
    QCOMPARE(m_manager.GetCount(), 2);
    QVERIFY(m_layer.calls.isEmpty());
}

NELVO_TEST_MAIN(TestTimelineInput)
#include "tst_timelineinput.moc"
