#pragma once
// The program's single main window and the place where the whole system is assembled: the
// title bar, the native menu bar, the floating robot panel and the three tabs ("Edit",
// "Action Library", "Syncing") with the robot view, the motion editor, the template tree,
// the action library's pages and dialogs and the sync page; it wires them to each other
// and to itself, follows the observer bus, and empties the instance's working folders
// when it goes.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "ILogin.h"
#include "ISyncora.h"
#include "IVEXRobot3DView.h"
#include "MainWindowFactories.h"
#include "SFileSaveAsDatas.h"
#include "ThreadWaker.h"
#include "VEXBase.h"
#include "wqObserver.h"

#include <QButtonGroup>
#include <QByteArray>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <mutex>
#include <thread>

class ActionDetailWidget;
class ActionLibWidget;
class ActionListsPage;
class ActionRecommendPage;
class BusinessPromoteData;
class BusinessPromoteWidget;
class CMenu;
class CPromotePopUpWidget;
class CRobotControlWidget;
class DownloadWidget;
class FavoritesPage;
class IDendrix;
class IVEXMotionEditor;
class MyUploadPage;
class QAction;
class QMenu;
class QMenuBar;
class RecommendActItemData;
class SettingDialog;
class Syncora;
class TitleBar;
class Ui_MainWindowWidget;
class WidgetUpload;
class WidgetUploadAddAction;

class MainWindowWidget : public QWidget,
                         public IVEXRobot3DViewEvent,
                         public ISyncoraEvent,
                         public ILoginEvent,
                         public wqLib::wqObserverBaseEx
{
    Q_OBJECT
public:
    // The single main window, made without a parent on the first call.
    static MainWindowWidget* instance();
    // The factories the next window is built with (tests); real() restores the program's.
    static void setFactories(const MainWindowFactories& factories);

    explicit MainWindowWidget(QWidget* parent = nullptr);
    ~MainWindowWidget() override;

    // IVEXRobot3DViewEvent
    void IVEXRobot3DViewEvent_On3DModelLoaded() override;
    bool IVEXRobot3DViewEvent_IsRobotDebuging() override;

    // ILoginEvent (SetUserLoginStatus is a slot below)
    void setUserNickName(const QString& name) override;

    void setUndoBtnEnable(bool enable);
    void setRedoBtnEnable(bool enable);
    // Gives up the window's own resize cursor unless a drag is in progress (the
    // application's event dispatch calls it for mouse moves over anything else).
    void UnsetCursor();

    // Copies the plain files of source (no sub-folders) into target, made when missing; a
    // file already in target stays.
    void myCopyDirectory(QString source, QString target);
    // When target exists: offers to save the first plain file of source as "<name>.mp3" in
    // target (the user may choose another place) and copies it there.
    void myCopyDirectoryAndRename(QString source, QString target, QString name);

    // The parts the window was built with (null when a factory failed).
    IVEXMotionEditor* motionEditor() const { return m_pMotionEditor; }
    IVEXRobot3DView* robot3DView() const { return m_p3DView; }
    IDendrix* templateTree() const { return m_pTemplateTree; }
    ISyncora* syncora() const { return m_pSyncora; }
    const SFileSaveAsDatas& projectDatas() const { return m_projectDatas; }

signals:
    void SigFullScreen();
    void SigMin();
    void SigMax();
    void SigClose();
    void SigNormal();
    void SigTextChange(QString text);
    void SigRestore();
    // The robot's port opened (non-zero) or closed; only the relays of the sync page's and
    // the robot view's port signals emit it.
    void sigOnPortOpenChanged(int bOpen);
    void sigOnRcvRobotTFCardStatus(bool bHasTFCard);
    // A close of the window went ahead (the user did not cancel it): the program ends.
    void sigWindowClosed();

public slots:
    // --- construction follow-ups and the robot panel -----------------------------------
    void slotOnMainWinShow();
    void slotOnDelayLoaded();
    void slotOnAppStateChanged(Qt::ApplicationState state);
    void onRefreshVideoTutorialAlert();
    void slotOnPortStatusChanged(bool bConnect);

    // --- action library navigation ------------------------------------------------------
    void OnActionLibBGToggled(int id, bool checked);
    void OnGoBack();
    void OnMoreBtnClicked(emActionGroup actGroup, emActionType actType);
    void slotOnDetailedWidgetMoreClicked(emActionGroup eGroup, emActionType eType);
    void OnActionPreviewClicked(ActItemData itemData);
    void onFlowCoverActionPreviewClicked(int nPageId, ActItemData itemData);
    // Shows the detail page (made on first use) with the action; "back" is left as it was.
    void showActionDetailedPage(const ActItemData& itemData);
    void slotOnRecommendFlowImageClicked(RecommendActItemData* pRecommendItem);
    void slotOnBusinessPromoteImageClicked(BusinessPromoteData* pPromoteItem);
    void slotOnUpdatePopUp(QString strImageFile);
    void OnDownloadBtnClicked();
    void onUpdateDownLoadBtnStatus();
    void onRestoreDownLoadBtn();
    void OnActionUploadBtnClicked();
    void slotOnActionUpload(int nSchemId);

    // --- login, observer messages and the edit buttons -----------------------------------
    void onUserLogin();
    void onUserLogout();
    void onUserMessageEdit();
    virtual void SetUserLoginStatus(QString text, QString unused, bool bLogin) override;
    void OnNotify(int nMsgID, uint dwContext, uint wParam, long lParam) override;
    void doProcessUTFCardMsg(uint wParam, long lParam);
    void doProcessSimulateMsg(int nMsgID, emPlayStatus eStatus);
    void setButtonStatus(bool bEnable);
    void slotOnUndo();
    void slotOnRedo();
    void slotOnUndoListSizeChanged(int nSize);
    void slotOnRedoListSizeChanged(int nSize);

    // --- window buttons and the title bar --------------------------------------------------
    void onClickTab(int nID);
    void onClose();
    void onMin();
    void onMax();
    void onRestore();
    void slotAbout();
    void slotOnDoubleClicked();

    // --- project commands ------------------------------------------------------------------
    void slotNew();
    void slotOpen();
    void slotSave();
    void slotSaveAs();
    void slotExportToHts();
    void slotQuit();

    // --- menus and help commands -----------------------------------------------------------
    void slotOnSetting();
    void slotOnOpenHelpDoc();
    void slotOnVideoTutorial();
    void slotOnCheckUpdateSysEmbedVersion();
    void onRefreshSystemEmbedVersionIcon(int nStatus);
    void onRefreshVersionIcon();
    void slotOnShowSystemPCSoftVersion();

protected:
    void timerEvent(QTimerEvent* event) override;
    // --- the frameless frame (MainWindowWidgetFrame.cpp) ------------------------------------
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The robot panel follows the window: its moves, resizes and state changes, and the tab
    // area's own moves and resizes inside it.
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Offers to save a modified project; Cancel (or a save that did not happen) keeps the
    // window open.
    void closeEvent(QCloseEvent* event) override;

private slots:
    // The four file buttons, connected by name.
    void on_pbNew_clicked();
    void on_pbOpen_clicked();
    void on_pbSave_clicked();
    void on_pbSaveAs_clicked();

private:
    void InitMenuBar();
    void createFileMenu();
    void createHelpMenu();
    void InitTitleBar();
    void InitRobotControlWidget();
    void InitEditPage();
    void InitActionLibrayPage();
    // Puts page in the library tab in place of the page shown (MainWindowWidgetLibrary.cpp);
    // showNow false leaves showing it to the caller, once it is filled in.
    void swapInLibraryPage(QWidget* page, bool showNow = true);
    void InitSyncPage();
    void SetDefaultStyle();
    void connectWindowRelays();
    void subscribeMsg();
    void updateRobotControlWidgetPos();
    // Moves the placed panel to the top right of the tab area, in screen coordinates (the
    // panel is a window of its own); it does not show it.
    void placeRobotPanel();
    void fillProgramVersion();
    Syncora* syncWidget() const;

    // --- project commands (MainWindowWidgetProject.cpp, MainWindowWidgetOpen.cpp) ---------
    // The save prompt of New, Open and the close: true when the command may go on (nothing
    // modified, No, or Yes and the project was saved).
    bool askToSaveProject();
    // Runs the Save As dialog on the project record; true when it saved the project.
    bool runSaveAs();
    bool saveToKnownLocation();
    bool isProjectLocationKnown() const;
    void clearModifiedFlags();
    void replaceMotionEditor();
    // Format test and conversion before opening; may replace path by the converted file.
    bool CheckFile(QString& path);
    // Reads the project at path into the editor (with the offer of its music); the project
    // in the window changes only when this returns true.
    bool ReadFromFile(QString path);
    QString getOpenProjectPath();
    void saveOpenProjectPath(const QString& folder);
    void clearWaveDir();
    void clearMusicDir();
    void clearUndoRedoList();
    void setUIMainLayerLayoutTabText(const QString& text);

    // --- the frameless frame (MainWindowWidgetFrame.cpp) ------------------------------------
    void drawBackGround(QPainter& painter);
    void drawBorder(QPainter& painter);
    void changeCursor(const QPoint& pos);
    void changeSize(const QPoint& globalPos);
    // Makes shape the window's one override cursor, replacing the one it had.
    void setFrameCursor(Qt::CursorShape shape);

    // --- login and observer messages (MainWindowWidgetLogin.cpp, MainWindowWidgetMessages.cpp)
    // The user menu of the login button while a user is logged in.
    void CreateLoginPopMenuActions();
    // Acts on an observer message (GUI thread).
    void handleNotify(int nMsgID, uint dwContext, uint wParam, long lParam);
    // Acts on the messages other threads queued, oldest first.
    void runQueuedNotifies();

    static const MainWindowFactories& factories();

    static MainWindowWidget* m_pMainWindow;

    Ui_MainWindowWidget* ui = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    TitleBar* m_pTitleBar = nullptr;
    CRobotControlWidget* m_pRobotControlWidget = nullptr;
    bool m_bRobotPanelShown = false;
    IVEXRobot3DView* m_p3DView = nullptr;
    IVEXMotionEditor* m_pMotionEditor = nullptr;
    IDendrix* m_pTemplateTree = nullptr;
    ISyncora* m_pSyncora = nullptr;
    ILogin* m_pLogin = nullptr;

    ActionLibWidget* m_pActionLibWidget = nullptr;
    ActionListsPage* m_pActionListsPage = nullptr;
    FavoritesPage* m_pFavoritesPage = nullptr;
    MyUploadPage* m_pMyUploadPage = nullptr;
    ActionDetailWidget* m_pActionDetailWidget = nullptr;
    ActionRecommendPage* m_pActionRecommendPage = nullptr;
    BusinessPromoteWidget* m_pBusinessPromoteWidget = nullptr;
    CPromotePopUpWidget* m_pPromotePopUp = nullptr;
    QWidget* m_pCurrentLibPage = nullptr;
    int m_nLastLibPageId = 0;
    QButtonGroup m_libPageGroup;

    DownloadWidget* m_pDownloadWidget = nullptr;
    WidgetUploadAddAction* m_pUploadStep1Dialog = nullptr;
    WidgetUpload* m_pUploadStep2Dialog = nullptr;
    QString m_strDownloadBtnStyle;
    QTimer m_downloadBtnTimer;

    SFileSaveAsDatas m_projectDatas;
    QByteArray m_geometry;
    QPoint m_ptLast;
    bool m_bPressed = false;
    int m_nResizeEdge = -1;
    // The window's own override cursor is in force (at most one, never stacked).
    bool m_bFrameCursor = false;

    // Observer messages that arrived on other threads, waiting for the GUI thread.
    struct QueuedNotify
    {
        int nMsgID;
        uint dwContext;
        uint wParam;
        long lParam;
    };
    // The GUI thread, told apart from senders' threads without asking Qt on theirs.
    const std::thread::id m_guiThread = std::this_thread::get_id();
    std::mutex m_queuedNotifyMutex;
    std::deque<QueuedNotify> m_queuedNotifies;
    CThreadWaker m_queuedNotifyWaker;

    // The File and Help menus.
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pAboutAction = nullptr;
    QAction* m_pQuitAction = nullptr;
    QAction* m_pSettingAction = nullptr;
    QAction* m_pNewAction = nullptr;
    QAction* m_pOpenAction = nullptr;
    QAction* m_pSaveAction = nullptr;
    QAction* m_pSaveAsAction = nullptr;
    QAction* m_pExportAction = nullptr;
    CMenu* m_pHelpMenu = nullptr;
    QAction* m_pHelpDocAction = nullptr;
    QAction* m_pVideoTutorialAction = nullptr;
    QAction* m_pFirmwareVersionAction = nullptr;
    QAction* m_pSoftVersionAction = nullptr;
    SettingDialog* m_pSettingDialog = nullptr;

    // Re-arms the video-tutorial alert check every eight hours.
    QTimer m_videoTutorialTimer;
};
