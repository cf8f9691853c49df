// The main window's action-library tab, its sync tab and the connections between the
// window's parts: the robot port's state runs from the sync page or the robot view through
// sigOnPortOpenChanged to the robot panel, the robot view's controls, the sync page, the
// title bar, the download window and the window itself, in that order of connection.
#include "MainWindowWidget.h"

#include "ActionLibWidget.h"
#include "ActUpdateMangr.h"
#include "CRobotControlWidget.h"
#include "DownloadWidget.h"
#include "NelvotronLog.h"
#include "Syncora.h"
#include "TitleBar.h"
#include "VEXRobot3DContainerWidget.h"
#include "VEXRobot3DControlWidget.h"
#include "VEXUpdateAdministrator.h"
#include "WidgetUpload.h"
#include "WidgetUploadAddAction.h"
#include "ui_MainWindowWidget.h"

namespace {

// Follows the robot view to its container and then to that container's control panel. A null view,
// or a view without a container, gives null, so callers connect to the panel only when it exists.
VEXRobot3DControlWidget* controlOf(IVEXRobot3DView* view)
{
    VEXRobot3DContainerWidget* container = view ? view->GetContainerWidget() : nullptr;
    return container ? container->GetCtrlWidget() : nullptr;
}

} // namespace

// Gives the sync page's widget cast to Syncora, or null when no sync page was made or its widget
// is of another type. InitSyncPage and connectWindowRelays use this null to skip every connection
// that needs the page.
Syncora* MainWindowWidget::syncWidget() const
{
    return m_pSyncora ? qobject_cast<Syncora*>(m_pSyncora->GetWidget()) : nullptr;
}

// Builds the action-library tab. The ids 0 to 3 given to the four page buttons are what
// OnActionLibBGToggled receives when one becomes checked. Favorites and my-upload are hidden, so
// only the home page and actions buttons show.
void MainWindowWidget::InitActionLibrayPage()
{
    m_libPageGroup.addButton(ui->pbHomePage, 0);
    m_libPageGroup.addButton(ui->pbActions, 1);
    m_libPageGroup.addButton(ui->pbFavorites, 2);
    m_libPageGroup.addButton(ui->pbMyUpload, 3);
    m_libPageGroup.setExclusive(true);
    ui->pbFavorites->hide();
    ui->pbMyUpload->hide();
    connect(ui->pbDownLoads, &QPushButton::clicked, this, &MainWindowWidget::OnDownloadBtnClicked);
    connect(&m_libPageGroup, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), this,
            &MainWindowWidget::OnActionLibBGToggled);

    // Made without a parent: adding it to the tab layout below makes it the tab's child. It is
    // also the library page shown first.
    m_pActionLibWidget = new ActionLibWidget(nullptr);
    connect(m_pActionLibWidget, &ActionLibWidget::SigMoreBtnClicked, this, &MainWindowWidget::OnMoreBtnClicked);
    connect(m_pActionLibWidget, &ActionLibWidget::SigActionPreviewClicked, this,
            &MainWindowWidget::OnActionPreviewClicked);
    connect(m_pActionLibWidget, &ActionLibWidget::sigRecommendImageClicked, this,
            &MainWindowWidget::slotOnRecommendFlowImageClicked);
    connect(m_pActionLibWidget, &ActionLibWidget::sigBusinessPromoteImageClicked, this,
            &MainWindowWidget::slotOnBusinessPromoteImageClicked);
    connect(m_pActionLibWidget, &ActionLibWidget::sigOnUpdatePopUpImage, this,
            &MainWindowWidget::slotOnUpdatePopUp);
    // With no update manager, the library gets no recommended or promoted items from it, and the
    // download button gets no progress.
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::sigAddRecommendAction, m_pActionLibWidget,
                &ActionLibWidget::slotOnAddRecommendAction);
        connect(g_actupdatemgr, &CActUpdateMangr::sigOnAddPromoteItem, m_pActionLibWidget,
                &ActionLibWidget::slotOnAddBusinessPromoteData);
    }
    ui->tabActionsVL->addWidget(m_pActionLibWidget);
    m_pCurrentLibPage = m_pActionLibWidget;

    // The download window must exist before InitSyncPage runs, which connects it unconditionally,
    // so this page is built first.
    m_pDownloadWidget = new DownloadWidget(this);
    m_pDownloadWidget->setWindowModality(Qt::ApplicationModal);
    // Comes after the connections above, so any item the manager sends through sigOnAddPromoteItem
    // from now on reaches the library.
    m_pActionLibWidget->requestBusinessPromoteList();

    m_pUploadStep1Dialog = new WidgetUploadAddAction(this);
    m_pUploadStep2Dialog = new WidgetUpload(this);
    // Both upload steps block the whole application while shown, and stay hidden until asked for.
    for (QWidget* dialog : {static_cast<QWidget*>(m_pUploadStep1Dialog), static_cast<QWidget*>(m_pUploadStep2Dialog)}) {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->hide();
    }
    // The two steps hold plain pointers to each other, both owned by this window, so each can hand
    // the user over to the other.
    m_pUploadStep1Dialog->m_pWidgetUpload = m_pUploadStep2Dialog;
    m_pUploadStep2Dialog->m_pWidgetUploadAddAction = m_pUploadStep1Dialog;

    connect(ui->pushButton_actupload, &QPushButton::clicked, this, &MainWindowWidget::OnActionUploadBtnClicked);
    if (g_actupdatemgr)
        connect(g_actupdatemgr, &CActUpdateMangr::SigDownloadProgress, this,
                &MainWindowWidget::onUpdateDownLoadBtnStatus);
}

// The sync page ends in one of three ways. If the factory is missing, fails or gives null, the
// error is logged and there is no page. If the page is made but Connect fails or its widget is not
// a Syncora, the connection is released and the pointer dropped. Otherwise its widget goes into
// the sync row.
void MainWindowWidget::InitSyncPage()
{
    const MainWindowFactories& make = factories();
    if (!make.createSyncora || !make.createSyncora(&m_pSyncora) || !m_pSyncora) {
        NelvotronLog::getInstance()->printError(QStringLiteral("The sync page could not be made"));
        m_pSyncora = nullptr;
    } else if (!m_pSyncora->Connect(this, this) || !syncWidget()) {
        NelvotronLog::getInstance()->printError(QStringLiteral("The sync page could not be connected"));
        m_pSyncora->ReleaseConnection();
        m_pSyncora = nullptr;
    } else {
        // Position 1 of the sync row, with no stretch.
        ui->actSyncHL->insertWidget(1, m_pSyncora->GetWidget(), 0);
    }
    Syncora* sync = syncWidget();
    VEXRobot3DControlWidget* control = controlOf(m_p3DView);

    // Every receiver that may be missing is skipped. The title bar and the robot panel are used
    // without a check, so they must exist before this runs.
    if (control)
        connect(this, &MainWindowWidget::sigOnPortOpenChanged, control, &VEXRobot3DControlWidget::OnPortOpenChanged);
    if (sync)
        connect(this, &MainWindowWidget::sigOnPortOpenChanged, sync, &Syncora::OnPortOpenChanged);
    connect(this, &MainWindowWidget::sigOnPortOpenChanged, m_pTitleBar, &TitleBar::OnPortOpenChanged);
    if (sync) {
        // Opening from the title bar and both connect and disconnect from the robot panel all land
        // on the same slot of the sync page.
        connect(m_pTitleBar, &TitleBar::SigOpenPort, sync, &Syncora::onPortOpenClick);
        connect(m_pRobotControlWidget, &CRobotControlWidget::sigConnectRobot, sync, &Syncora::onPortOpenClick);
        connect(m_pRobotControlWidget, &CRobotControlWidget::sigDisconnectRobot, sync, &Syncora::onPortOpenClick);
        connect(this, &MainWindowWidget::sigOnRcvRobotTFCardStatus, sync, &Syncora::slotOnReceiveRobotTFCardStatus);
    }
    // Needs the download window that InitActionLibrayPage makes.
    connect(this, &MainWindowWidget::sigOnRcvRobotTFCardStatus, m_pDownloadWidget,
            &DownloadWidget::slotOnReceiveRobotTFCardStatus);
    if (sync)
        connect(VEXUpdateAdministrator::getInstance(), &VEXUpdateAdministrator::sigIsSystemEmbedVersionNeedCopyUpdate,
                sync, &Syncora::slotOnIsSystemEmbedVersionNeedCopyUpdate);
}

// Makes the connections that need the sync page, the download window and the robot view all at
// once. It must run after InitSyncPage and InitActionLibrayPage, whose objects it uses.
void MainWindowWidget::connectWindowRelays()
{
    Syncora* sync = syncWidget();
    if (sync) {
        connect(m_pDownloadWidget, &DownloadWidget::SigAddToSyncList, sync, &Syncora::OnSyncingAction);
        connect(sync, &Syncora::SigAddedAction, m_pDownloadWidget, &DownloadWidget::OnAddedAction);
        connect(sync, &Syncora::SigRemoveAction, m_pDownloadWidget, &DownloadWidget::OnRemoveAction);
        // A signal-to-signal relay: each PortOpenChanged from the sync page is emitted again as
        // the window's signal. The robot view's control does the same below, so both port sources
        // feed one set of receivers.
        connect(sync, &Syncora::PortOpenChanged, this, &MainWindowWidget::sigOnPortOpenChanged);
    }
    if (VEXRobot3DControlWidget* control = controlOf(m_p3DView))
        connect(control, &VEXRobot3DControlWidget::PortOpenChanged, this, &MainWindowWidget::sigOnPortOpenChanged);
    // Connected after the receivers in InitSyncPage, so direct connections reach the download
    // window and the window's own slot last.
    connect(this, &MainWindowWidget::sigOnPortOpenChanged, m_pDownloadWidget, &DownloadWidget::OnPortOpenChanged);
    connect(this, &MainWindowWidget::sigOnPortOpenChanged, this, &MainWindowWidget::slotOnPortStatusChanged);
    // Window-level requests turned into the window's own QWidget calls.
    connect(this, &MainWindowWidget::SigFullScreen, this, &QWidget::showFullScreen);
    connect(this, &MainWindowWidget::SigClose, this, &QWidget::close);
    connect(this, &MainWindowWidget::SigNormal, this, &QWidget::showNormal);
}
