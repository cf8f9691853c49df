// The main window as start-up builds it: its state right after construction, the robot
// panel placed on the first turn of the event loop, the timers, every connection made
// exactly once, the port state's fan-out in its order (a scripted robot reporting from a
// thread of its own), factories that fail, a System template dropped on the timeline that
// plays on the robot view and is part of the project data, the message ids, and the
// destructor that empties this instance's working folders and no other instance's.
#include "NelvoTest.h"

#include "AppTestSupport.h"

#include "ActUpdateMangr.h"
#include "ActionBlockData.h"
#include "ActionBlockDataManager.h"
#include "ActionBlockGroupManager.h"
#include "ActionLibWidget.h"
#include "CConfigs.h"
#include "CIniConfig.h"
#include "CMenu.h"
#include "CMessageBox.h"
#include "CRobotControlWidget.h"
#include "DownloadWidget.h"
#include "GlobalConfig.h"
#include "IDendrix.h"
#include "ILayerUI.h"
#include "IVEXMotionEditor.h"
#include "IVEXRobot3DView.h"
#include "LayerTypes.h"
#include "LoopbackWebService.h"
#include "MP3Widget.h"
#include "MainWindowWidget.h"
#include "RequestEnvelope.h"
#include "RobotController.h"
#include "ScriptedRobot.h"
#include "Syncora.h"
#include "TemplateTrees.h"
#include "TitleBar.h"
#include "UILayerManager.h"
#include "VEXBase.h"
#include "VEXLogin.h"
#include "VEXRobot3DContainerWidget.h"
#include "VEXRobot3DControlWidget.h"
#include "VEXUndoRedoManager.h"
#include "VEXUpdateAdministrator.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDrag>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// QObject::receivers is protected; a pointer to it taken through a derived class is not.
struct ReceiverCount : QObject
{
    // Counts the connections currently made to the signal on any QObject. The signal must be given
    // in SIGNAL() form, as QObject::receivers expects. The result covers every receiver, not only
    // the window's.
    static int of(const QObject* object, const char* signal)
    {
        // Taking &ReceiverCount::receivers inside a derived class is allowed even though receivers
        // is protected. The pointer's type is QObject's own member-pointer type, so it can be
        // applied to any QObject, not only to ReceiverCount objects.
        int (QObject::*count)(const char*) const = &ReceiverCount::receivers;
        return (object->*count)(signal);
    }
};

// Looks a descendant up by object name and type. When none is found it logs the name and returns
// nullptr, so a wrong name shows in the log ahead of the failure it causes.
template <typename T>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Searches every QAction below the window, not only those in menus, and returns the first whose
// text matches exactly, or nullptr when none does.
QAction* actionByText(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Calls back whenever the watched object receives an event of the type.
class EventWatch : public QObject
{
public:
    // Installs itself as the watched object's filter as soon as it is built. The tests keep it on
    // the stack, so it watches only for the rest of the test function.
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> onEvent)
        : m_type(type), m_onEvent(std::move(onEvent))
    {
        watched->installEventFilter(this);
    }

protected:
    // The callback runs first, and then the base filter's answer (false) is returned. The event is
    // therefore never swallowed, and the watched widget still handles it normally.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            m_onEvent();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_onEvent;
};

// Reads the robot view's current pose as a map from motor id to angle. The first 4 bytes are
// skipped, then the buffer is read as 8-byte records: a 4-byte id followed by a 4-byte angle, both
// copied in host byte order. For example, a length of 20 gives records at 4 and 12, and the loop
// stops at 20 because 28 > 20.
QMap<int, int> poseAngles(IVEXRobot3DView* view)
{
    char* buffer = nullptr;
    int length = 0;
    // The view allocates the buffer and the caller owns it; it is freed with delete[] once the
    // records are copied.
    view->GetCurrentPose(&buffer, &length);
    QMap<int, int> angles;
    // A null buffer or a trailing record shorter than 8 bytes is not read, so a short or empty
    // pose yields a smaller or empty map. A repeated id keeps its last angle.
    for (int at = 4; buffer && at + 8 <= length; at += 8) {
        int id = 0;
        int angle = 0;
        memcpy(&id, buffer + at, 4);
        memcpy(&angle, buffer + at + 4, 4);
        angles.insert(id, angle);
    }
    delete[] buffer;
    return angles;
}

// These four factories each set their output to null and return false. failingFactories swaps them
// in to make one or more parts of the window fail to build.
bool failView(IVEXRobot3DView** out) { *out = nullptr; return false; }
bool failEditor(IVEXMotionEditor** out) { *out = nullptr; return false; }
bool failTree(IDendrix** out) { *out = nullptr; return false; }
bool failSyncora(ISyncora** out) { *out = nullptr; return false; }

} // namespace

// Each test gets its window from build(), and cleanup() deletes it afterwards. Every test
// therefore starts without a window and with the real factories and no instance id.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests. It starts the loopback web service and points the ini config's
    // server at it. It then creates the global update manager with user id -1 and the robot
    // controller that the window and the scripted robot use.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void startUpState();
    void robotPanelPlacedOnFirstLoopTurn();
    void robotPanelFollowsTheApplicationState();
    void videoTutorialAlertIsCheckedAgainAndAgain();
    void everyConnectionMadeOnce();
    void portStateFansOutInOrder();
    void portStateFromTheRobotViewComesBackToIt();
    void failingFactories_data();
    void failingFactories();
    void systemTemplateDroppedPlaysAndIsSaved();
    void messageIdsAreDistinct();
    void shutDownEmptiesOnlyThisInstancesFolders();

private:
    // Builds or fetches the window through MainWindowWidget::instance() and keeps it in m_window
    // so that cleanup() can delete it.
    MainWindowWidget* build();

    // Lives for the whole run; cleanupTestCase checks its request log after every test has
    // finished.
    std::unique_ptr<LoopbackWebService> m_service;
    // Owned by the test; it is null between tests, and each test that deletes the window itself
    // must reset it.
    MainWindowWidget* m_window = nullptr;
};

void TestMainWindow::initTestCase()
{
    m_service = std::make_unique<LoopbackWebService>(RequestEnvelope::signingConstant());
    // If the service cannot start, the whole test case fails, with the service's own error text as
    // the message.
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    CIniConfig::getInstance()->setValueServer(m_service->baseUrl());
    CConfigs::instance();
    g_actupdatemgr = new CActUpdateMangr;
    g_actupdatemgr->SetUserID(-1);
    QVERIFY(CreateRobotController(nullptr));
}

void TestMainWindow::cleanupTestCase()
{
    // The global update manager created in initTestCase is deleted, and its pointer cleared,
    // before the request log is compared.
    delete g_actupdatemgr;
    g_actupdatemgr = nullptr;
    // Nothing the window did went to the web service beyond the library home page's own
    // queries.
    QCOMPARE(AppTest::requestsBeyondHomePage(*m_service), QStringList());
}

void TestMainWindow::cleanup()
{
    // Deleting a null pointer does nothing, so tests that already deleted the window and cleared
    // m_window are fine here.
    delete m_window;
    m_window = nullptr;
    // Factories replaced by a failingFactories row would otherwise build the next test's window
    // with missing parts.
    MainWindowWidget::setFactories(MainWindowFactories::real());
    // Clears the instance id that shutDownEmptiesOnlyThisInstancesFolders set, so the folder paths
    // of later tests do not depend on it.
    CConfigs::setInstanceId(QString());
}

MainWindowWidget* TestMainWindow::build()
{
    // instance() returns the live window or builds a new one; the end of startUpState shows that a
    // new one is built after the old one is deleted.
    m_window = MainWindowWidget::instance();
    return m_window;
}

void TestMainWindow::startUpState()
{
    MainWindowWidget* window = build();
    QCOMPARE(MainWindowWidget::instance(), window);

    auto* tabs = child<QTabWidget>(window, "tabWidget");
    // The edit page is current even though the library's home button is checked, and the tab bar
    // itself is hidden.
    QCOMPARE(tabs->currentWidget()->objectName(), QString("tabEdit"));
    QVERIFY(tabs->tabBar()->isHidden());
    QVERIFY(child<QPushButton>(window, "pbHomePage")->isChecked());
    QVERIFY(child<QPushButton>(window, "pbFavorites")->isHidden());
    QVERIFY(child<QPushButton>(window, "pbMyUpload")->isHidden());
    QVERIFY(!child<QPushButton>(window, "pbUndo")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "pbRedo")->isEnabled());
    // The home page is the library page in the library tab's layout.
    auto* libraryLayout = child<QVBoxLayout>(window, "tabActionsVL");
    // indexOf returns -1 when the widget is not an item of the layout, so >= 0 shows that the
    // library widget sits in the library tab's layout.
    QVERIFY(libraryLayout->indexOf(window->findChild<ActionLibWidget*>()) >= 0);
    // The title bar comes first in the window's layout, the menu bar is the layout's.
    auto* windowLayout = child<QVBoxLayout>(window, "verticalLayout_3");
    QCOMPARE(windowLayout->itemAt(0)->widget(), window->findChild<TitleBar*>());
    QCOMPARE(windowLayout->menuBar(), window->findChild<QMenuBar*>("menuBar"));
    // The edit page: tree, editor and robot view at 3 : 10 : 4.
    auto* editLayout = child<QHBoxLayout>(window, "mainHL");
    QCOMPARE(editLayout->count(), 3);
    QCOMPARE(editLayout->itemAt(0)->widget(), window->templateTree()->GetWidget());
    QCOMPARE(editLayout->itemAt(1)->widget(), window->motionEditor()->GetWidget());
    QCOMPARE(editLayout->itemAt(2)->widget(), window->robot3DView()->GetContainerWidget());
    // The stretch factors of the three items in order, which give the 3 : 10 : 4 split.
    QCOMPARE(editLayout->stretch(0), 3);
    QCOMPARE(editLayout->stretch(1), 10);
    QCOMPARE(editLayout->stretch(2), 4);
    // The sync page between the two spacers.
    auto* syncLayout = child<QHBoxLayout>(window, "actSyncHL");
    // Index 1 because the two spacers occupy indices 0 and 2.
    QCOMPARE(syncLayout->itemAt(1)->widget(), window->syncora()->GetWidget());

    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
    // The window's style sheet is the program's.
    QVERIFY(window->styleSheet().contains("QWidget#TitleBar"));

    // The version from the bundle's Info.plist, the update address, the project folder.
    QCOMPARE(g_exefileinfo.strProductVersion, QString(NELVOTRON_PROJECT_VERSION));
    // The expected file version is built by joining the string literal and the version macro at
    // compile time.
    QCOMPARE(g_exefileinfo.strFileVersion, QString("Nelvotron " NELVOTRON_PROJECT_VERSION));
    QCOMPARE(VEXUpdateAdministrator::getInstance()->m_strUpdateURL, g_sUpdateURL);
    QVERIFY(g_sUpdateURL.startsWith(m_service->baseUrl()));
    QCOMPARE(window->projectDatas().strFilePath, CConfigs::getLocalDownloadDir());

    // The Help menu: its firmware item off until a port opens; the video-tutorial item is
    // made but not offered.
    QAction* firmware = actionByText(window, "Robot Fireware Version");
    // The null check comes first, so a missing action fails the check instead of crashing on
    // isEnabled.
    QVERIFY(firmware && !firmware->isEnabled());
    QAction* tutorial = actionByText(window, "Video Tutorial");
    QVERIFY(tutorial);
    auto* help = window->findChild<CMenu*>("menuHelp");
    // The tutorial action exists but is not among the Help menu's actions, while the firmware
    // action is.
    QVERIFY(help && !help->actions().contains(tutorial) && help->actions().contains(firmware));

    // Deleting the window lets instance() build a new one.
    delete m_window;
    m_window = nullptr;
    MainWindowWidget* again = build();
    QVERIFY(again != nullptr);
    QCOMPARE(MainWindowWidget::instance(), again);
    // No message box was shown by either construction.
    QCOMPARE(CMessageBox::shown().size(), 0);
}

void TestMainWindow::robotPanelPlacedOnFirstLoopTurn()
{
    // (Where it goes - the top right of the tab area - is seen on a real screen by the
    // start-up test; this screen is smaller than the window's minimum size.)
    MainWindowWidget* window = build();
    // The robot panel is a child of the window, built with the window.
    auto* panel = window->findChild<CRobotControlWidget*>();
    QVERIFY(panel);
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Built hidden; neither the constructor nor showing the window places it.
    QVERIFY(panel->isHidden());
    window->show();
    QVERIFY(panel->isHidden());
    // A single pass of the event loop runs the placement that was queued during construction,
    // after which the panel is shown.
    QCoreApplication::processEvents();
    QVERIFY(panel->isVisible());
    // Placed at a closed port: only "connect" is offered.
    QVERIFY(child<QPushButton>(panel, "pbConnectRobot")->isEnabled());
    QVERIFY(!child<QPushButton>(panel, "pbDisconnectRobot")->isEnabled());
    QVERIFY(!child<QPushButton>(panel, "pbRobotHead")->isEnabled());
}

void TestMainWindow::robotPanelFollowsTheApplicationState()
{
    // Uses the same panel for the whole test, first before the window is shown and then after it
    // is shown.
    MainWindowWidget* window = build();
    auto* panel = window->findChild<CRobotControlWidget*>();
    // Before the panel was placed, becoming active does not show it.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(panel->isHidden());

    window->show();
    QCoreApplication::processEvents();
    QVERIFY(panel->isVisible());
    // Each round goes back to Active first, so every non-active state is tested starting from a
    // visible panel. The failure message gives the state's enum value.
    for (Qt::ApplicationState state : {Qt::ApplicationSuspended, Qt::ApplicationHidden, Qt::ApplicationInactive}) {
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(panel->isVisible());
        emit qApp->applicationStateChanged(state);
        QVERIFY2(panel->isHidden(), qPrintable(QString::number(state)));
    }
    // The final Active after Inactive shows that the panel comes back after the last hide as well.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(panel->isVisible());
}

void TestMainWindow::videoTutorialAlertIsCheckedAgainAndAgain()
{
    // The handle belongs to the update administrator singleton, so the status set here outlives
    // the window. It is set back to 0 at the end of the test.
    CVideoTutorialHandle* handle = VEXUpdateAdministrator::getInstance()->getVideoTutorialHandle();
    // Set before build so that the value read during construction is this one.
    handle->setUpdateCheckStatus(1);
    MainWindowWidget* window = build();
    QAction* tutorial = actionByText(window, "Video Tutorial");
    // Read once while the window is built.
    QCOMPARE(tutorial->property(CMenu::ALERT_PROPERTY).toBool(), true);
    auto* timer = window->findChild<QTimer*>("videoTutorialTimer");
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    // The interval is compared exactly, in milliseconds.
    QCOMPARE(timer->interval(), 28800000);

    // When it fires it reads the status again and is armed once more.
    timer->stop();
    handle->setUpdateCheckStatus(2);
    // invokeMethod by name finds only slots and invokables and returns false otherwise, which
    // fails the test.
    QVERIFY(QMetaObject::invokeMethod(window, "onRefreshVideoTutorialAlert"));
    QCOMPARE(tutorial->property(CMenu::ALERT_PROPERTY).toBool(), false);
    QVERIFY(timer->isActive());
    handle->setUpdateCheckStatus(0);
}

void TestMainWindow::everyConnectionMadeOnce()
{
    // The window's connections are taken away one by one during this test; cleanup deletes the
    // window afterwards anyway.
    MainWindowWidget* window = build();
    auto* home = window->findChild<ActionLibWidget*>();
    auto* syncPage = window->findChild<Syncora*>();
    // Senders that live outside the window, also heard by others: the connections between
    // the sender and this receiver's slot, counted by taking them away.
    const auto between = [](QObject* sender, const char* signal, auto takeAway) {
        // Counted in SIGNAL() string form, while the disconnect uses member pointers.
        const int before = ReceiverCount::of(sender, signal);
        takeAway();
        return before - ReceiverCount::of(sender, signal);
    };
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    QCOMPARE(between(undo, SIGNAL(sigUndoListSizeChanged(int)), [&] {
                 QObject::disconnect(undo, &VEXUndoRedoManager::sigUndoListSizeChanged, window,
                                     &MainWindowWidget::slotOnUndoListSizeChanged);
             }), 1);
    QCOMPARE(between(undo, SIGNAL(sigRedoListSizeChanged(int)), [&] {
                 QObject::disconnect(undo, &VEXUndoRedoManager::sigRedoListSizeChanged, window,
                                     &MainWindowWidget::slotOnRedoListSizeChanged);
             }), 1);
    QCOMPARE(between(g_actupdatemgr, SIGNAL(sigAddRecommendAction(RecommendActItemData*)), [&] {
                 QObject::disconnect(g_actupdatemgr, &CActUpdateMangr::sigAddRecommendAction, home,
                                     &ActionLibWidget::slotOnAddRecommendAction);
             }), 1);
    QCOMPARE(between(g_actupdatemgr, SIGNAL(sigOnAddPromoteItem(BusinessPromoteData*)), [&] {
                 QObject::disconnect(g_actupdatemgr, &CActUpdateMangr::sigOnAddPromoteItem, home,
                                     &ActionLibWidget::slotOnAddBusinessPromoteData);
             }), 1);
    QCOMPARE(between(g_actupdatemgr, SIGNAL(SigDownloadProgress(int,int,qlonglong,qlonglong)), [&] {
                 QObject::disconnect(g_actupdatemgr, &CActUpdateMangr::SigDownloadProgress, window,
                                     &MainWindowWidget::onUpdateDownLoadBtnStatus);
             }), 1);
    // qApp's state signal is heard by other objects as well, so only the window's own connection
    // is counted.
    QCOMPARE(between(qApp, SIGNAL(applicationStateChanged(Qt::ApplicationState)), [&] {
                 QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, window,
                                     &MainWindowWidget::slotOnAppStateChanged);
             }), 1);
    VEXUpdateAdministrator* update = VEXUpdateAdministrator::getInstance();
    QCOMPARE(between(update, SIGNAL(sigIsSystemEmbedVersionNeedCopyUpdate(bool)), [&] {
                 QObject::disconnect(update, &VEXUpdateAdministrator::sigIsSystemEmbedVersionNeedCopyUpdate,
                                     syncPage, &Syncora::slotOnIsSystemEmbedVersionNeedCopyUpdate);
             }), 1);

    auto* title = window->findChild<TitleBar*>();
    auto* panel = window->findChild<CRobotControlWidget*>();
    auto* downloads = window->findChild<DownloadWidget*>();
    auto* sync = syncPage;
    QObject* control = window->robot3DView()->GetContainerWidget()->GetCtrlWidget();
    QObject* group = nullptr;
    // Finds the button group that holds the home button. If none does, group stays null and the
    // check in the loop fails with the signal's text.
    for (QButtonGroup* g : window->findChildren<QButtonGroup*>())
        if (g->buttons().contains(child<QPushButton>(window, "pbHomePage")))
            group = g;
    // Each count is the total number of receivers of that signal. These senders belong to the
    // window, so nothing outside it adds to the totals.
    struct Inside { QObject* sender; const char* signal; int count; };
    const QList<Inside> inside{
        // The title bar (T1-T8), the window to the title bar (T9-T11).
        {title, SIGNAL(clickTab(int)), 1}, {title, SIGNAL(SigClose()), 1}, {title, SIGNAL(SigMin()), 1},
        {title, SIGNAL(SigMax()), 1}, {title, SIGNAL(SigLogin()), 1}, {title, SIGNAL(SigRestore()), 1},
        {title, SIGNAL(sigAbout()), 1}, {title, SIGNAL(sigOnDoubleClicked()), 1},
        {window, SIGNAL(SigMax()), 1}, {window, SIGNAL(SigRestore()), 1}, {window, SIGNAL(SigTextChange(QString)), 1},
        // The port state (R1, S1-S3, W6, W7), the TF card (S7, S8), the relays (W4, W5).
        {window, SIGNAL(sigOnPortOpenChanged(int)), 6},
        {window, SIGNAL(sigOnRcvRobotTFCardStatus(bool)), 2},
        {sync, SIGNAL(PortOpenChanged(int)), 1}, {control, SIGNAL(PortOpenChanged(int)), 1},
        // The robot panel (E1, E2, S5, S6) and the title bar's port request (S4).
        {panel, SIGNAL(sigResetRobot()), 1}, {panel, SIGNAL(sigRobotPowerOff(bool)), 1},
        {panel, SIGNAL(sigConnectRobot()), 1}, {panel, SIGNAL(sigDisconnectRobot()), 1},
        {title, SIGNAL(SigOpenPort()), 1},
        // The edit buttons (E3, E4), the library buttons (L1, L2, L10).
        {child<QPushButton>(window, "pbUndo"), SIGNAL(clicked(bool)), 1},
        {child<QPushButton>(window, "pbRedo"), SIGNAL(clicked(bool)), 1},
        {child<QPushButton>(window, "pbDownLoads"), SIGNAL(clicked(bool)), 1},
        {group, SIGNAL(buttonToggled(int,bool)), 1},
        {child<QPushButton>(window, "pushButton_actupload"), SIGNAL(clicked(bool)), 1},
        // The home page (L3-L7).
        {home, SIGNAL(SigMoreBtnClicked(emActionGroup,emActionType)), 1},
        {home, SIGNAL(SigActionPreviewClicked(ActItemData)), 1},
        {home, SIGNAL(sigRecommendImageClicked(RecommendActItemData*)), 1},
        {home, SIGNAL(sigBusinessPromoteImageClicked(BusinessPromoteData*)), 1},
        {home, SIGNAL(sigOnUpdatePopUpImage(QString)), 1},
        // The download window and the sync page (W1-W3), the window's own (W8-W10).
        {downloads, SIGNAL(SigAddToSyncList(QVector<ActItemData>&)), 1},
        {sync, SIGNAL(SigAddedAction(QString)), 1}, {sync, SIGNAL(SigRemoveAction(QString)), 1},
        {window, SIGNAL(SigFullScreen()), 1}, {window, SIGNAL(SigClose()), 1}, {window, SIGNAL(SigNormal()), 1},
    };
    // The first check fails, naming the signal, when a sender was not found.
    for (const Inside& i : inside) {
        QVERIFY2(i.sender, i.signal);
        // On failure the message shows the actual count next to the signal's signature.
        QVERIFY2(ReceiverCount::of(i.sender, i.signal) == i.count,
                 qPrintable(QStringLiteral("%1: %2").arg(i.signal).arg(ReceiverCount::of(i.sender, i.signal))));
    }
    // W11: the download button's timer.
    for (QTimer* timer : window->findChildren<QTimer*>())
        if (timer->objectName() == "downloadBtnTimer")
            QCOMPARE(ReceiverCount::of(timer, SIGNAL(timeout())), 1);
}

void TestMainWindow::portStateFansOutInOrder()
{
    // Each of the four receivers is watched at its own point of change, so the order of the
    // recorded notes is the order in which the news arrived.
    MainWindowWidget* window = build();
    auto* panel = window->findChild<CRobotControlWidget*>();
    auto* controlLabel = child<QLabel>(window, "labelRobotLink");
    auto* syncList = child<QListWidget>(window, "listSyncActions");
    auto* addToSync = child<QPushButton>(window, "pbAddToSyncList");
    QAction* firmware = actionByText(window, "Robot Fireware Version");
    QVERIFY(panel && controlLabel && syncList && addToSync && firmware);

    // At each receiver's turn: which of the others have the news already.
    QStringList turns;
    // Records, under the receiver's name, which of the four observable effects are already
    // visible. The .arg(bool) calls print 0 or 1.
    const auto note = [&](const char* who) {
        turns << QStringLiteral("%1 control:%2 sync:%3 downloads:%4 window:%5")
                     .arg(who)
                     .arg(controlLabel->text() == "Robot connected")
                     .arg(syncList->isEnabled())
                     .arg(addToSync->isEnabled())
                     .arg(firmware->isEnabled());
    };
    // The lambda has no context object, so it is called directly whenever the panel emits, on the
    // panel's thread.
    connect(panel, &CRobotControlWidget::sigOnPortOpenChanged, [&] { note("panel"); });
    // EnabledChange is delivered after the widget's enabled state has changed, so the note already
    // sees the new value of isEnabled.
    EventWatch syncWatch(syncList, QEvent::EnabledChange, [&] { note("sync"); });
    EventWatch downloadWatch(addToSync, QEvent::EnabledChange, [&] { note("downloads"); });
    // QAction::changed fires on any change to the action, and its enabled state is one of these.
    connect(firmware, &QAction::changed, [&] { note("window"); });

    // The robot reports an open port on its own thread; the sync page relays it.
    CScriptedRobot robot(g_pRobotController);
    QSignalSpy relayed(window->findChild<Syncora*>(), &Syncora::PortOpenChanged);
    robot.reportPortState(true);
    // QTRY_COMPARE runs the event loop until the relay has fired once or the default timeout
    // passes.
    QTRY_COMPARE(relayed.count(), 1);
    // Panel, sync page, downloads, window: each receiver finds all the earlier ones already
    // updated and none of the later ones.
    QCOMPARE(turns, (QStringList{"panel control:0 sync:0 downloads:0 window:0",
                                 "sync control:1 sync:1 downloads:0 window:0",
                                 "downloads control:1 sync:1 downloads:1 window:0",
                                 "window control:1 sync:1 downloads:1 window:1"}));
    // The sync page shows the state it relayed.
    QCOMPARE(child<QLabel>(window, "labelLinkState")->text(), QString("The robot is connected."));
    QVERIFY(child<QPushButton>(panel, "pbDisconnectRobot")->isEnabled());
    QVERIFY(!child<QPushButton>(panel, "pbConnectRobot")->isEnabled());

    // A closed report follows the same path back.
    robot.reportPortState(false);
    QTRY_COMPARE(relayed.count(), 2);
    // Waited for separately, since the action may be disabled after the relay is seen.
    QTRY_VERIFY(!firmware->isEnabled());
    QCOMPARE(child<QLabel>(window, "labelLinkState")->text(), QString("No robot is connected."));
}

void TestMainWindow::portStateFromTheRobotViewComesBackToIt()
{
    MainWindowWidget* window = build();
    // The robot view's control widget is one of the senders of the port state.
    auto* control = window->robot3DView()->GetContainerWidget()->GetCtrlWidget();
    QAction* firmware = actionByText(window, "Robot Fireware Version");
    emit control->PortOpenChanged(2); // any non-zero state is open
    // Emitted on this thread, so the fan-out runs synchronously and the checks need no waiting.
    QCOMPARE(child<QLabel>(window, "labelRobotLink")->text(), QString("Robot connected"));
    QCOMPARE(child<QLabel>(window, "labelLinkState")->text(), QString("The robot is connected."));
    QVERIFY(child<QPushButton>(window, "pbAddToSyncList")->isEnabled());
    QVERIFY(firmware->isEnabled());
    // A zero state closes the port, and the firmware item follows.
    emit control->PortOpenChanged(0);
    QVERIFY(!firmware->isEnabled());
}

void TestMainWindow::failingFactories_data()
{
    // Each bool column says whether that factory succeeds. laidOut is the expected number of items
    // in the edit layout.
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("laidOut");
    // A missing robot view or editor leaves the edit layout empty; a missing tree leaves its other
    // two parts; a missing sync page leaves all three.
    QTest::newRow("no robot view") << false << true << true << true << 0;
    QTest::newRow("no editor") << true << false << true << true << 0;
    QTest::newRow("no template tree") << true << true << false << true << 2;
    QTest::newRow("no sync page") << true << true << true << false << 3;
    QTest::newRow("nothing") << false << false << false << false << 0;
}

void TestMainWindow::failingFactories()
{
    QFETCH(bool, view);
    QFETCH(bool, editor);
    QFETCH(bool, tree);
    QFETCH(bool, sync);
    QFETCH(int, laidOut);
    // Starts from the real factories and replaces only the ones this row makes fail. They must be
    // set before build, since the window takes them while it is constructed.
    MainWindowFactories factories = MainWindowFactories::real();
    if (!view)
        factories.createRobot3DView = &failView;
    if (!editor)
        factories.createMotionEditor = &failEditor;
    if (!tree)
        factories.createTemplateTree = &failTree;
    if (!sync)
        factories.createSyncora = &failSyncora;
    MainWindowWidget::setFactories(factories);

    MainWindowWidget* window = build();
    window->show();
    // Lets the first-turn placement run with the parts that are missing.
    QCoreApplication::processEvents();
    QCOMPARE(window->robot3DView() != nullptr, view);
    QCOMPARE(window->motionEditor() != nullptr, editor);
    QCOMPARE(window->templateTree() != nullptr, tree);
    QCOMPARE(window->syncora() != nullptr, sync);
    QCOMPARE(child<QHBoxLayout>(window, "mainHL")->count(), laidOut);
    // The sync layout holds its two spacers, plus the page when it was built.
    QCOMPARE(child<QHBoxLayout>(window, "actSyncHL")->count(), sync ? 3 : 2);
    // What could not be laid out is out of sight, not lying over the window.
    if (laidOut == 0) {
        // Absent parts enter the list as nullptr. The static_cast gives the three entries a single
        // type, QWidget*, so that the initializer list can be formed.
        for (QWidget* part : {window->motionEditor() ? window->motionEditor()->GetWidget() : nullptr,
                              window->templateTree() ? window->templateTree()->GetWidget() : nullptr,
                              window->robot3DView() ? static_cast<QWidget*>(window->robot3DView()->GetContainerWidget()) : nullptr})
            QVERIFY(!part || !part->isVisible());
    }
    auto* panel = window->findChild<CRobotControlWidget*>();
    // The reset request is connected only when the robot view exists, and the connect request only
    // when the sync page exists.
    QCOMPARE(ReceiverCount::of(panel, SIGNAL(sigResetRobot())), view ? 1 : 0);
    QCOMPARE(ReceiverCount::of(panel, SIGNAL(sigConnectRobot())), sync ? 1 : 0);
    // The port state still reaches every part there is.
    QCOMPARE(ReceiverCount::of(window, SIGNAL(sigOnPortOpenChanged(int))), 4 + int(view) + int(sync));
    QAction* firmware = actionByText(window, "Robot Fireware Version");
    // The open state is sent from whichever relay exists. With neither, nothing is sent, and both
    // checks below expect the disabled state.
    if (view)
        emit window->robot3DView()->GetContainerWidget()->GetCtrlWidget()->PortOpenChanged(1);
    else if (sync)
        emit window->findChild<Syncora*>()->PortOpenChanged(1);
    QCOMPARE(firmware->isEnabled(), view || sync);
    QCOMPARE(child<QPushButton>(panel, "pbDisconnectRobot")->isEnabled(), view || sync);
}

void TestMainWindow::systemTemplateDroppedPlaysAndIsSaved()
{
    MainWindowWidget* window = build();
    window->show();
    // Waiting for exposure gives the tree a laid-out viewport, so that item rectangles and the
    // mouse events below land on the item.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    IVEXMotionEditor* editor = window->motionEditor();

    // Drag "Raise Arms" out of the System tab as the user would.
    auto* system = window->findChild<CTemplateTreeWidget*>("DefaultTreeWidget");
    QVERIFY(system);
    QTreeWidgetItem* item = nullptr;
    // Walks every item in the tree, children included; if several carry the name, the last one is
    // used.
    for (QTreeWidgetItemIterator it(system); *it; ++it)
        if ((*it)->text(0) == "Raise Arms")
            item = *it;
    QVERIFY(item);
    QByteArray dragged;
    QString draggedName;
    // The runner receives the QDrag that the tree builds and keeps its payload and text, which the
    // drop below replays.
    system->setDragRunner([&](QDrag* drag) {
        dragged = drag->mimeData()->data("TemplateAction");
        draggedName = drag->mimeData()->text();
    });
    // The press is at the item's centre. The move goes 20 pixels right, beyond Qt's default
    // start-drag distance of 10, so the tree starts a drag.
    const QPoint press = system->visualItemRect(item).center();
    QTest::mousePress(system->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    // Built by hand so that the move carries the held left button in its buttons state.
    QMouseEvent move(QEvent::MouseMove, press + QPoint(20, 0), system->viewport()->mapToGlobal(press + QPoint(20, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(system->viewport(), &move);
    QTest::mouseRelease(system->viewport(), Qt::LeftButton, Qt::NoModifier, press + QPoint(20, 0));
    QVERIFY(!dragged.isEmpty());
    QCOMPARE(draggedName, QString("Raise Arms"));

    // ... and drop it on the timeline's action band.
    auto* timeline = window->findChild<MP3Widget*>();
    QVERIFY(timeline);
    QMimeData data;
    data.setData("TemplateAction", dragged);
    data.setText(draggedName);
    const QPoint at = timeline->actionBandRect().center();
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected, but QObject::event is public. Calling it through a QObject
    // pointer is allowed, and virtual dispatch still reaches the widget's own override.
    static_cast<QObject*>(timeline)->event(&drop);
    QCoreApplication::processEvents();

    auto* layers = window->findChild<CUILayerManager*>();
    CActionBlockDataManager* motion = layers->FindLayer(ACTION_LAYER_MOTION)->GetActionBlockDataManager();
    // Exactly one block lands on the motion layer.
    QCOMPARE(motion->GetCount(), 1);

    // The template's frames are in the project data.
    CActionBlockGroupManager expected;
    // Parses the same bytes the drag carried, which gives the frames the project should now hold.
    QVERIFY(expected.SetData(dragged.constData(), dragged.size()));
    QVERIFY(expected.GetActionCount() > 0);
    char* project = nullptr;
    int length = 0;
    // The editor allocates the project bytes and the caller frees them, after copying them into a
    // QByteArray.
    QVERIFY(editor->GetData(&project, length));
    const QByteArray saved(project, length);
    delete[] project;
    for (CActionBlockData* frame : expected.GetAllBlockData()) {
        char* bytes = nullptr;
        int size = 0;
        QVERIFY(frame->GetData(&bytes, size));
        const QByteArray record(bytes, size);
        delete[] bytes;
        // Each frame's own serialised record must appear byte for byte inside the saved project
        // data.
        QVERIFY(saved.contains(record));
    }

    // Played, the robot view ends in the template's last pose.
    const CActionBlockData* last = expected.GetAt(expected.GetActionCount() - 1);
    QMap<int, int> target;
    char* pose = nullptr;
    int poseLength = 0;
    QVERIFY(last->GetExtBlockData(&pose, poseLength));
    // The same record layout as in poseAngles: 4 bytes skipped, then 8-byte records. Only each
    // record's id is read, and the angle comes from GetMotorAngle.
    for (int at = 4; at + 8 <= poseLength; at += 8) {
        int id = 0;
        memcpy(&id, pose + at, 4);
        target.insert(id, last->GetMotorAngle(id));
    }
    delete[] pose;
    // An empty target would make reached() true without any movement.
    QVERIFY(!target.isEmpty());
    auto* play = window->findChild<QPushButton*>("playMotion");
    QVERIFY(play && play->isEnabled());
    // True when every motor in the target has its angle. Motors missing from the current pose read
    // as 0 through value().
    const auto reached = [&] {
        const QMap<int, int> now = poseAngles(window->robot3DView());
        for (auto it = target.cbegin(); it != target.cend(); ++it)
            if (now.value(it.key()) != it.value())
                return false;
        return true;
    };
    // The figure moves while the group plays, and stands in the last frame's pose at the end.
    const QMap<int, int> before = poseAngles(window->robot3DView());
    play->click();
    QVERIFY(layers->IUILayerManager_IsPlaybackRunning());
    bool moved = false;
    QElapsedTimer clock;
    clock.start();
    // Samples the pose every 5 ms for up to 20 seconds while playback runs. moved becomes true at
    // the first sample that differs from the starting pose.
    while (layers->IUILayerManager_IsPlaybackRunning() && clock.elapsed() < 20000) {
        QTest::qWait(5);
        moved = moved || poseAngles(window->robot3DView()) != before;
    }
    QVERIFY(!layers->IUILayerManager_IsPlaybackRunning());
    QVERIFY(moved);
    // The final pose gets a longer timeout of its own, apart from the end of playback.
    QTRY_VERIFY_WITH_TIMEOUT(reached(), 60000);
}

void TestMainWindow::messageIdsAreDistinct()
{
    const QList<int> ids{NOTIFY_MSG_LOGIN_REQUEST, WM_MSG_ROBOT_TF_CARD_STATUS,
                         WM_MSG_GET_ROBOT_ACTION_LIST_RST, WM_MSG_DELETE_ROBOT_ACTION_RST,
                         WM_MSG_ROBOT_BATTERY_STATUS_GET, WM_MSG_ROBOT_PORT_STATE_CHANGED,
                         NOTIFY_MSG_PLAY_MOTION, NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_UNITED_PLAY,
                         NOTIFY_MSG_STOP_PLAY, WM_MSG_EXECUTE_UNDO, WM_MSG_EXECUTE_REDO,
                         NOTIFY_MSG_ACTLIB_QUERYLIST_SEND, NOTIFY_MSG_ACTLIB_QUERYLIST_RECV,
                         NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT,
                         NOTIFY_MSG_ACTLIB_DOWNLOAD_READY, NOTIFY_MSG_ACTLIB_SYNCACTION_PROCESS};
    // Each id must lie in Qt's user event range, from QEvent::User to QEvent::MaxUser inclusive,
    // and the failure message names the offending id.
    for (int id : ids)
        QVERIFY2(id >= QEvent::User && id <= QEvent::MaxUser, qPrintable(QString::number(id)));
    // A set drops duplicates, so equal sizes show that no two ids share a value.
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), ids.size());
}

void TestMainWindow::shutDownEmptiesOnlyThisInstancesFolders()
{
    // Another instance, started from another folder, has its music in place.
    CConfigs::setInstanceId("/home/user/other-projects");
    const QString otherMusic = CConfigs::getLocalMusicDir() + "/song.mp3";
    QVERIFY(NelvoTest::writeFile(otherMusic, "other instance"));

    CConfigs::setInstanceId("/home/user/projects");
    MainWindowWidget* window = build();
    // The paths are asked for under this instance's id, which the window was also built under.
    const QStringList mine{CConfigs::getLocalMusicDir(), CConfigs::getLocalWaveDir(), CConfigs::getLocalTempDir(),
                           CConfigs::getLocalPreviewImgDir(), CConfigs::getLocalRecommendImgDir()};
    for (const QString& dir : mine)
        QVERIFY(NelvoTest::writeFile(dir + "/work.bin", "mine"));
    Q_UNUSED(window);
    // Deleted through m_window, which is then cleared so that cleanup does not delete it again.
    delete m_window;
    m_window = nullptr;

    for (const QString& dir : mine) {
        // Each folder must still exist as a directory but hold no entries at all, hidden ones
        // included.
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY2(QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), qPrintable(dir));
    }
    // The other instance's file keeps its exact contents.
    QCOMPARE(NelvoTest::readFile(otherMusic), QByteArray("other instance"));
}

NELVO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
