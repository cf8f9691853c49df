// The main window's construction, its timers, the robot panel's placement and its
// destruction. The wiring between the parts is in MainWindowWidgetWiring.cpp.
#include "MainWindowWidget.h"

#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "ActionLibWidget.h"
#include "ActionListsPage.h"
#include "ActionRecommendPage.h"
#include "CConfigs.h"
#include "CMenu.h"
#include "CRobotControlWidget.h"
#include "DownloadWidget.h"
#include "FavoritesPage.h"
#include "FileDirHandle.h"
#include "GlobalConfig.h"
#include "IDendrix.h"
#include "IVEXMotionEditor.h"
#include "MyUploadPage.h"
#include "NelvotronLog.h"
#include "ShellResources.h"
#include "Syncora.h"
#include "TitleBar.h"
#include "Util.h"
#include "VEXLogin.h"
#include "RobotControllerMessages.h"
#include "VEXRobot3DContainerWidget.h"
#include "VEXRobot3DControlWidget.h"
#include "VEXUndoRedoManager.h"
#include "VEXUpdateAdministrator.h"
#include "WidgetUpload.h"
#include "WidgetUploadAddAction.h"
#include "ui_MainWindowWidget.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFile>
#include <QMenuBar>
#include <QTabBar>

// The single window handed out by instance(); the destructor clears it only when it points at the
// window being destroyed.
MainWindowWidget* MainWindowWidget::m_pMainWindow = nullptr;

namespace {

// 28,800,000 ms is 8 × 60 × 60 × 1000. The timer is single-shot and is restarted after each
// refresh, which makes the check repeat.
const int kVideoTutorialCheckMs = 28800000; // eight hours

// A function-local static, so the real factories exist on first use. setFactories replaces them,
// and the constructor reads them through InitEditPage, so a replacement must come before the
// window is built to change its parts.
MainWindowFactories& windowFactories()
{
    static MainWindowFactories factories = MainWindowFactories::real();
    return factories;
}

// Where a part's widget goes when the edit page cannot be laid out: kept, but out of sight.
void park(QWidget* widget, QWidget* owner)
{
    // A missing part is skipped. A widget with no parent is given the owner, so it is deleted with
    // the owner and never shows as a top-level window of its own.
    if (!widget)
        return;
    if (!widget->parentWidget())
        widget->setParent(owner);
    widget->hide();
}

} // namespace

MainWindowFactories MainWindowFactories::real()
{
    // Filled in the struct's member order: the robot view, the motion editor, the template tree,
    // then the Syncora factory.
    return {&CreateVEXRobot3DView, &CreateVEXMotionEditor, &CreateDendrixTree, &CreateSyncora};
}

MainWindowWidget* MainWindowWidget::instance()
{
    // Built on the first call with no parent, so it is a top-level window; later calls return the
    // same pointer until the destructor clears it.
    if (!m_pMainWindow)
        m_pMainWindow = new MainWindowWidget(nullptr);
    return m_pMainWindow;
}

void MainWindowWidget::setFactories(const MainWindowFactories& factories)
{
    windowFactories() = factories;
}

const MainWindowFactories& MainWindowWidget::factories()
{
    return windowFactories();
}

MainWindowWidget::MainWindowWidget(QWidget* parent)
    : QWidget(parent)
{
    initShellResources();
    // Members that are Qt objects are the window's children too, so they can be found.
    m_libPageGroup.setParent(this);
    m_downloadBtnTimer.setParent(this);
    m_downloadBtnTimer.setObjectName(QStringLiteral("downloadBtnTimer"));
    m_videoTutorialTimer.setParent(this);
    m_videoTutorialTimer.setObjectName(QStringLiteral("videoTutorialTimer"));
    ui = new Ui_MainWindowWidget;
    ui->setupUi(this);

    LoadConfig();

    setMouseTracking(true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // availableGeometry(-1) is the default screen's usable area. It is saved into m_geometry
    // before the window is maximized, so the stored geometry is that full area, not the maximized
    // state.
    setGeometry(QApplication::desktop()->availableGeometry(-1));
    m_geometry = saveGeometry();
    setWindowState(Qt::WindowMaximized);

    InitMenuBar();
    InitTitleBar();
    // The robot panel is made before the edit page because InitEditPage connects the panel's reset
    // and power-off signals to the robot view's controls.
    InitRobotControlWidget();
    InitEditPage();
    InitActionLibrayPage();
    InitSyncPage();
    ui->tabWidget->installEventFilter(this);
    SetDefaultStyle();
    // Read after SetDefaultStyle, so it holds the style sheet the download button starts with.
    m_strDownloadBtnStyle = ui->pbDownLoads->styleSheet();

    ui->tabWidget->setCurrentIndex(0);
    // With the tab bar hidden, pages change only through setCurrentIndex; the window starts on the
    // home page, and its button is checked to match.
    ui->tabWidget->tabBar()->hide();
    ui->pbHomePage->setChecked(true);
    setFocusPolicy(Qt::ClickFocus);

    connectWindowRelays();
    fillProgramVersion();
    // Messages from other threads wait in the window's own queue until the GUI thread runs them.
    m_queuedNotifyWaker.start(this, [this] { runQueuedNotifies(); });
    subscribeMsg();
    connect(&m_downloadBtnTimer, &QTimer::timeout, this, &MainWindowWidget::onRestoreDownLoadBtn);
    VEXUpdateAdministrator::getInstance()->m_strUpdateURL = g_sUpdateURL;
    m_projectDatas.strFilePath = CConfigs::getLocalDownloadDir();

    m_videoTutorialTimer.setSingleShot(true);
    connect(&m_videoTutorialTimer, &QTimer::timeout, this, &MainWindowWidget::onRefreshVideoTutorialAlert);
    // Called once here: it sets the alert mark immediately and starts the eight-hour timer, whose
    // timeout calls it again.
    onRefreshVideoTutorialAlert();

    // A zero timeout runs from the event loop after the constructor has returned, so the panel is
    // placed and shown only then.
    QTimer::singleShot(0, this, &MainWindowWidget::slotOnMainWinShow);
    // Two seconds after construction, the action library asks for its recommended list, if the
    // library widget exists.
    QTimer::singleShot(2000, this, &MainWindowWidget::slotOnDelayLoaded);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindowWidget::slotOnAppStateChanged);
}

MainWindowWidget::~MainWindowWidget()
{
    // No observer message may reach the window while it is torn down.
    EnableRecvNotify(0);
    // Nor may its resize cursor outlive it, not even in the middle of a drag.
    m_bPressed = false;
    UnsetCursor();

    // The music, wave, temp, preview-image and recommend-image directories are emptied as the
    // window goes.
    CFileDirHandle::clearDir(CConfigs::getLocalMusicDir(), false);
    CFileDirHandle::clearDir(CConfigs::getLocalWaveDir(), false);
    CFileDirHandle::clearDir(CConfigs::getLocalTempDir(), false);
    CFileDirHandle::clearDir(CConfigs::getLocalPreviewImgDir(), false);
    CFileDirHandle::clearDir(CConfigs::getLocalRecommendImgDir(), false);

    if (m_pMotionEditor) {
        // The editor is disconnected before the pages are deleted, and the pointer is cleared so
        // nothing later in the teardown reaches it.
        m_pMotionEditor->Disconnect();
        m_pMotionEditor = nullptr;
    }

    // Replies still open must not reach the pages (nor the banners and schemes they own)
    // while they go.
    if (g_actupdatemgr)
        g_actupdatemgr->stopReplyHandlers();
    // Each page is deleted only after the reply handlers are stopped above, and each pointer is
    // cleared right after.
    delete m_pActionLibWidget;
    m_pActionLibWidget = nullptr;
    delete m_pActionListsPage;
    m_pActionListsPage = nullptr;
    delete m_pActionRecommendPage;
    m_pActionRecommendPage = nullptr;
    delete m_pFavoritesPage;
    m_pFavoritesPage = nullptr;
    delete m_pMyUploadPage;
    m_pMyUploadPage = nullptr;

    // The login object of the last attempt is the window's: it goes with it.
    if (m_pLogin) {
        // The login object is ended through its own Release call, not by delete.
        m_pLogin->Release();
        m_pLogin = nullptr;
    }

    delete ui;
    // Cleared so that placeRobotPanel, which checks ui, does nothing if it runs during the rest of
    // the teardown.
    ui = nullptr;

    if (m_pMainWindow == this)
        m_pMainWindow = nullptr;
}

// --- construction steps ----------------------------------------------------------------------

void MainWindowWidget::InitMenuBar()
{
    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setObjectName(QStringLiteral("menuBar"));
    // The fixed 200x20 geometry matters only where the bar is a widget; with
    // setNativeMenuBar(true), the platform's own menu bar can take its place.
    m_pMenuBar->setGeometry(0, 0, 200, 20);
    m_pMenuBar->show();
    m_pMenuBar->setNativeMenuBar(true);
    auto* about = new QMenu(m_pMenuBar);
    about->setObjectName(QStringLiteral("menuAbout"));
    m_pMenuBar->addAction(about->menuAction());
    ui->verticalLayout_3->setMenuBar(m_pMenuBar);
    // A layout lays its menu bar over its widget's whole contents rectangle, its own margins
    // left out; where the bar is a widget (not the desktop's) it would cover the top of the
    // resize band. The band becomes the window's contents margin instead, which keeps the
    // bar inside it and everything else where the layout's margins put it.
    setContentsMargins(ui->verticalLayout_3->contentsMargins());
    ui->verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    // File is added before Help, which fixes their order in the bar after the about menu.
    createFileMenu();
    createHelpMenu();
}

void MainWindowWidget::createFileMenu()
{
    m_pAboutAction = new QAction(QStringLiteral("About Nelvotron"), this);
    m_pQuitAction = new QAction(QStringLiteral("Quit"), this);
    m_pSettingAction = new QAction(QStringLiteral("Setting"), this);
    m_pNewAction = new QAction(tr("New Project(&N)"), this);
    m_pOpenAction = new QAction(tr("Open Project(&O)"), this);
    m_pSaveAction = new QAction(tr("Save Project(&S)"), this);
    m_pSaveAsAction = new QAction(tr("Project SaveAs(&A)"), this);
    m_pExportAction = new QAction(tr("Export to Hts"), this);

    m_pFileMenu = m_pMenuBar->addMenu(tr("File(&F)"));
    // All eight actions go into the File menu in this order, with About, Quit and Setting first.
    for (QAction* action : {m_pAboutAction, m_pQuitAction, m_pSettingAction, m_pNewAction,
                            m_pOpenAction, m_pSaveAction, m_pSaveAsAction, m_pExportAction})
        m_pFileMenu->addAction(action);

    // String-based connections are checked only at run time, so a renamed slot gives a warning,
    // not a build error.
    connect(m_pNewAction, SIGNAL(triggered()), this, SLOT(slotNew()));
    connect(m_pAboutAction, SIGNAL(triggered()), this, SLOT(slotAbout()));
    connect(m_pOpenAction, SIGNAL(triggered()), this, SLOT(slotOpen()));
    connect(m_pSaveAction, SIGNAL(triggered()), this, SLOT(slotSave()));
    connect(m_pSaveAsAction, SIGNAL(triggered()), this, SLOT(slotSaveAs()));
    connect(m_pExportAction, SIGNAL(triggered()), this, SLOT(slotExportToHts()));
    connect(m_pQuitAction, SIGNAL(triggered()), this, SLOT(slotQuit()));
    connect(m_pSettingAction, &QAction::triggered, this, &MainWindowWidget::slotOnSetting);
}

void MainWindowWidget::createHelpMenu()
{
    m_pHelpMenu = new CMenu(tr("Help(&H)"), m_pMenuBar);
    m_pHelpMenu->setObjectName(QStringLiteral("menuHelp"));
    // The alert uses "*" as its text, and the menu carries the same ALERT_PROPERTY that
    // onRefreshVideoTutorialAlert sets on the video action.
    m_pHelpMenu->setEnableAlert(true);
    m_pHelpMenu->setTextAlert(QStringLiteral("*"));
    m_pHelpMenu->setProperty(CMenu::ALERT_PROPERTY, true);
    m_pMenuBar->addMenu(m_pHelpMenu);

    m_pHelpDocAction = new QAction(tr("Document(&D)"), m_pHelpMenu);
    m_pHelpMenu->addAction(m_pHelpDocAction);
    connect(m_pHelpDocAction, &QAction::triggered, this, &MainWindowWidget::slotOnOpenHelpDoc);

    // Made for its alert mark, which is kept up to date; the menu does not offer it.
    m_pVideoTutorialAction = new QAction(tr("Video Tutorial"), m_pHelpMenu);
    connect(m_pVideoTutorialAction, &QAction::triggered, this, &MainWindowWidget::slotOnVideoTutorial);

    m_pFirmwareVersionAction = new QAction(tr("Robot Fireware Version"), m_pHelpMenu);
    m_pHelpMenu->addAction(m_pFirmwareVersionAction);
    // Disabled until slotOnPortStatusChanged(true) reports an open port.
    m_pFirmwareVersionAction->setEnabled(false);
    connect(m_pFirmwareVersionAction, &QAction::triggered, this,
            &MainWindowWidget::slotOnCheckUpdateSysEmbedVersion);
}

void MainWindowWidget::InitTitleBar()
{
    m_pTitleBar = new TitleBar(this);
    connect(m_pTitleBar, &TitleBar::clickTab, this, &MainWindowWidget::onClickTab);
    connect(m_pTitleBar, &TitleBar::SigClose, this, &MainWindowWidget::onClose);
    connect(m_pTitleBar, &TitleBar::SigMin, this, &MainWindowWidget::onMin);
    connect(m_pTitleBar, &TitleBar::SigMax, this, &MainWindowWidget::onMax);
    connect(m_pTitleBar, &TitleBar::SigLogin, this, &MainWindowWidget::onUserLogin);
    connect(m_pTitleBar, &TitleBar::SigRestore, this, &MainWindowWidget::onRestore);
    connect(m_pTitleBar, &TitleBar::sigAbout, this, &MainWindowWidget::slotAbout);
    connect(m_pTitleBar, &TitleBar::sigOnDoubleClicked, this, &MainWindowWidget::slotOnDoubleClicked);
    connect(this, &MainWindowWidget::SigMax, m_pTitleBar, &TitleBar::onMax);
    connect(this, &MainWindowWidget::SigRestore, m_pTitleBar, &TitleBar::onRestore);
    connect(this, &MainWindowWidget::SigTextChange, m_pTitleBar, &TitleBar::onTextChange);
    // Index 0 puts the title bar above every widget the layout already holds.
    ui->verticalLayout_3->insertWidget(0, m_pTitleBar);
}

void MainWindowWidget::InitRobotControlWidget()
{
    m_pRobotControlWidget = new CRobotControlWidget(this);
    // WindowStaysOnTopHint is added to the dialog and frameless flags the panel set for itself,
    // rather than replacing them.
    m_pRobotControlWidget->setWindowFlags(m_pRobotControlWidget->windowFlags()
                                          | Qt::WindowStaysOnTopHint);
    // Port-open changes are relayed to the panel, which enables its buttons to match and re-emits
    // the value.
    connect(this, &MainWindowWidget::sigOnPortOpenChanged, m_pRobotControlWidget,
            &CRobotControlWidget::slotOnPortOpenChanged);
}

void MainWindowWidget::InitEditPage()
{
    const MainWindowFactories& make = factories();

    // Short-circuit order: a missing factory, a factory that returns false, or one that leaves the
    // pointer null all count as failure. The pointer is then reset so no half-made view is used.
    if (!make.createRobot3DView || !make.createRobot3DView(&m_p3DView) || !m_p3DView) {
        NelvotronLog::getInstance()->printError(QStringLiteral("The robot view could not be made"));
        m_p3DView = nullptr;
    } else {
        m_p3DView->Connect(this, this);
        // Without a container, the panel's reset and power-off signals stay unconnected.
        if (VEXRobot3DContainerWidget* container = m_p3DView->GetContainerWidget()) {
            VEXRobot3DControlWidget* control = container->GetCtrlWidget();
            connect(m_pRobotControlWidget, &CRobotControlWidget::sigResetRobot, control,
                    &VEXRobot3DControlWidget::onResetGesture);
            connect(m_pRobotControlWidget, &CRobotControlWidget::sigRobotPowerOff, control,
                    &VEXRobot3DControlWidget::slotOnRobotPowerOff);
        }
    }

    if (!make.createMotionEditor || !make.createMotionEditor(&m_pMotionEditor) || !m_pMotionEditor) {
        NelvotronLog::getInstance()->printError(QStringLiteral("The motion editor could not be made"));
        m_pMotionEditor = nullptr;
    } else if (!m_pMotionEditor->Connect(this)) {
        NelvotronLog::getInstance()->printError(QStringLiteral("The motion editor could not be laid out"));
        m_pMotionEditor->Disconnect();
        m_pMotionEditor = nullptr;
    } else {
        // The editor is given the view even when the view failed, in which case it receives null.
        m_pMotionEditor->VEXMotionEditor_Set3DRobotViewInterface(m_p3DView);
    }

    // SetData(nullptr, 0) starts the editor with no data.
    if (m_pMotionEditor)
        m_pMotionEditor->SetData(nullptr, 0);

    if (!make.createTemplateTree || !make.createTemplateTree(&m_pTemplateTree) || !m_pTemplateTree) {
        NelvotronLog::getInstance()->printError(QStringLiteral("The template tree could not be made"));
        m_pTemplateTree = nullptr;
    } else {
        m_pTemplateTree->connect(this);
        // The tree is linked into the editor only when both exist.
        if (m_pMotionEditor)
            m_pMotionEditor->VEXMotionEditor_SetTreeView(m_pTemplateTree);
    }

    QWidget* tree = m_pTemplateTree ? m_pTemplateTree->GetWidget() : nullptr;
    QWidget* editor = m_pMotionEditor ? m_pMotionEditor->GetWidget() : nullptr;
    QWidget* view = m_p3DView ? m_p3DView->GetContainerWidget() : nullptr;
    // Stretches 3:10:4 share the row: 1700 px gives about 300, 1000 and 400. Without a tree, the
    // editor and the view take indexes 0 and 1.
    if (editor && view) {
        int index = 0;
        if (tree)
            ui->mainHL->insertWidget(index++, tree, 3);
        ui->mainHL->insertWidget(index++, editor, 10);
        ui->mainHL->insertWidget(index, view, 4);
    } else {
        // Without both the editor and the robot view the edit page is not laid out; the
        // parts that exist stay with the window, out of sight.
        park(tree, ui->tabEdit);
        park(editor, ui->tabEdit);
        park(view, ui->tabEdit);
    }

    connect(ui->pbUndo, &QPushButton::clicked, this, &MainWindowWidget::slotOnUndo);
    connect(ui->pbRedo, &QPushButton::clicked, this, &MainWindowWidget::slotOnRedo);
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();
    connect(undo, &VEXUndoRedoManager::sigUndoListSizeChanged, this,
            &MainWindowWidget::slotOnUndoListSizeChanged);
    connect(undo, &VEXUndoRedoManager::sigRedoListSizeChanged, this,
            &MainWindowWidget::slotOnRedoListSizeChanged);
    // Both start disabled, before the undo manager has reported any list size through the signals
    // connected above.
    ui->pbUndo->setEnabled(false);
    ui->pbRedo->setEnabled(false);
}

void MainWindowWidget::SetDefaultStyle()
{
    // A missing style sheet leaves the window unstyled.
    applyShellStyleSheet(this, QStringLiteral(":/res/qss/nelvodefault.qss"));
}

void MainWindowWidget::fillProgramVersion()
{
    FILEVERINFO info;
    // Read from the running program's own file.
    CUtil::GetFileVersion(QCoreApplication::applicationFilePath(), info);
    // All eight strings, the ones the bundle did not fill as well.
    g_exefileinfo = info;
}

void MainWindowWidget::subscribeMsg()
{
    // Five message kinds are subscribed, and receiving is switched on only afterwards; the
    // destructor switches it off first thing.
    AddSubscribe({NOTIFY_MSG_LOGIN_REQUEST, WM_MSG_ROBOT_TF_CARD_STATUS, NOTIFY_MSG_PLAY_MOTION,
                  NOTIFY_MSG_PLAY_MUSIC, NOTIFY_MSG_UNITED_PLAY});
    EnableRecvNotify(1);
}

// --- timers and the robot panel -----------------------------------------------------------------

void MainWindowWidget::slotOnMainWinShow()
{
    updateRobotControlWidgetPos();
}

void MainWindowWidget::updateRobotControlWidgetPos()
{
    if (!m_pRobotControlWidget)
        return;
    // Set before placing, because placeRobotPanel does nothing until this flag is true, and
    // slotOnAppStateChanged re-shows only a panel that has it set.
    m_bRobotPanelShown = true;
    placeRobotPanel();
    m_pRobotControlWidget->show();
}

void MainWindowWidget::placeRobotPanel()
{
    if (!ui || !m_pRobotControlWidget || !m_bRobotPanelShown)
        return;
    // The panel is a window of its own, so the tab widget's top-right corner is mapped from window
    // to global coordinates. Example: tabs at (0,60), 1920 wide, with a 300 px panel give
    // (1620,60) before mapping.
    const QRect tabs = ui->tabWidget->frameGeometry();
    const QPoint topRight(tabs.x() + tabs.width() - m_pRobotControlWidget->width(), tabs.y());
    m_pRobotControlWidget->move(mapToGlobal(topRight));
}

void MainWindowWidget::slotOnDelayLoaded()
{
    if (m_pActionLibWidget)
        m_pActionLibWidget->requestRecommendActionList();
}

void MainWindowWidget::slotOnAppStateChanged(Qt::ApplicationState state)
{
    if (!m_pRobotControlWidget)
        return;
    // In Qt's ApplicationState, the values below 3 are Suspended, Hidden and Inactive (Active is
    // 4), so the panel hides whenever the application is not active.
    if (state < 3)
        m_pRobotControlWidget->hide();
    else if (state == Qt::ApplicationActive && m_bRobotPanelShown)
        m_pRobotControlWidget->show();
}

void MainWindowWidget::onRefreshVideoTutorialAlert()
{
    // The video tutorial handle's check status is turned into the action's alert flag by
    // TitleBar::getAlertMarkFlag.
    const int status =
        VEXUpdateAdministrator::getInstance()->getVideoTutorialHandle()->getUpdateCheckStatus();
    if (m_pVideoTutorialAction)
        m_pVideoTutorialAction->setProperty(CMenu::ALERT_PROPERTY, TitleBar::getAlertMarkFlag(status));
    // Restarted on every call, including the first call from the constructor.
    m_videoTutorialTimer.start(kVideoTutorialCheckMs);
}

void MainWindowWidget::slotOnPortStatusChanged(bool bConnect)
{
    if (m_pFirmwareVersionAction)
        m_pFirmwareVersionAction->setEnabled(bConnect);
}

// --- small operations of the window --------------------------------------------------------------

void MainWindowWidget::IVEXRobot3DViewEvent_On3DModelLoaded()
{
}

bool MainWindowWidget::IVEXRobot3DViewEvent_IsRobotDebuging()
{
    // Always false, so the robot view is told that no debugging is running.
    return false;
}

void MainWindowWidget::setUndoBtnEnable(bool enable)
{
    ui->pbUndo->setEnabled(enable);
}

void MainWindowWidget::setRedoBtnEnable(bool enable)
{
    ui->pbRedo->setEnabled(enable);
}

void MainWindowWidget::timerEvent(QTimerEvent* event)
{
    // Timers started on the window with startTimer are ignored here; the window's QTimer members
    // report through their timeout signals instead.
    Q_UNUSED(event);
}
