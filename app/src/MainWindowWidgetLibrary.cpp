// The main window's navigation in the "Action Library" tab: one library page at a time
// below the tab's tool strip. The home page is built with the window; the lists,
// favourites, my uploads, the detail page, the recommended topic, the promotion page and
// its pop-up are built on first use, connected once, and kept until the window goes.
// "Back" returns to the page the detail page was opened from (a topic or a promotion
// returns to the home page from there). The download window and the upload dialogs ask for
// a login first; the download button plays its animation while downloads make progress.
#include "MainWindowWidget.h"

#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "ActionLibWidget.h"
#include "ActionListsPage.h"
#include "ActionRecommendPage.h"
#include "BusinessPromoteWidget.h"
#include "CPromotePopUpWidget.h"
#include "DownloadWidget.h"
#include "FavoritesPage.h"
#include "MovieButton.h"
#include "MyUploadPage.h"
#include "TitleBar.h"
#include "VEXLogin.h"
#include "VEXWidget.h"
#include "WidgetUploadAddAction.h"
#include "wqObserver.h"
#include "ui_MainWindowWidget.h"

namespace {

// Page ids of the library button group and of "back".
enum LibraryPageId {
    kHomePage = 0,
    kListsPage = 1,
    kFavoritesPage = 2,
    kMyUploadPage = 3,
    kRecommendPage = 4,
    kPromotionPage = 5,
};

const int kDownloadButtonRestoreMs = 1500;

bool loggedIn()
{
    return g_actupdatemgr && g_actupdatemgr->GetUserID() != -1;
}

} // namespace

void MainWindowWidget::swapInLibraryPage(QWidget* page, bool showNow)
{
    if (!page)
        return;
    if (m_pCurrentLibPage) {
        ui->tabActionsVL->removeWidget(m_pCurrentLibPage);
        m_pCurrentLibPage->hide();
    }
    ui->tabActionsVL->addWidget(page, 0);
    m_pCurrentLibPage = page;
    if (showNow)
        page->show();
}

void MainWindowWidget::OnActionLibBGToggled(int id, bool checked)
{
    // The exclusive group reports the button going off as well.
    if (!checked)
        return;
    switch (id) {
    case kHomePage:
        swapInLibraryPage(m_pActionLibWidget);
        m_nLastLibPageId = kHomePage;
        break;
    case kListsPage:
        if (!m_pActionListsPage) {
            m_pActionListsPage = new ActionListsPage(nullptr);
            m_pActionListsPage->SetUserLogIn(loggedIn());
            connect(m_pActionListsPage, &ActionListsPage::SigActionPreviewClicked, this,
                    &MainWindowWidget::OnActionPreviewClicked);
        }
        swapInLibraryPage(m_pActionListsPage);
        m_nLastLibPageId = kListsPage;
        break;
    case kFavoritesPage:
        if (!m_pFavoritesPage) {
            m_pFavoritesPage = new FavoritesPage(nullptr);
            connect(m_pFavoritesPage, &FavoritesPage::SigActionPreviewClicked, this,
                    &MainWindowWidget::OnActionPreviewClicked);
        }
        swapInLibraryPage(m_pFavoritesPage);
        // Asked again each time the page is shown, on the category it shows.
        m_pFavoritesPage->requestFavouiteActions(m_pFavoritesPage->currentActionType());
        m_nLastLibPageId = kFavoritesPage;
        break;
    case kMyUploadPage:
        if (!m_pMyUploadPage) {
            m_pMyUploadPage = new MyUploadPage(nullptr);
            connect(m_pMyUploadPage, &MyUploadPage::SigActionPreviewClicked, this,
                    &MainWindowWidget::OnActionPreviewClicked);
        }
        swapInLibraryPage(m_pMyUploadPage);
        m_pMyUploadPage->requestUploadActions(m_pMyUploadPage->currentActionType());
        m_nLastLibPageId = kMyUploadPage;
        break;
    // The topic and the promotion are reached only through "back", once they exist.
    case kRecommendPage:
        if (!m_pActionRecommendPage)
            return;
        swapInLibraryPage(m_pActionRecommendPage);
        m_nLastLibPageId = kHomePage;
        break;
    case kPromotionPage:
        if (!m_pBusinessPromoteWidget)
            return;
        swapInLibraryPage(m_pBusinessPromoteWidget);
        m_pBusinessPromoteWidget->requestRankActionList();
        m_nLastLibPageId = kHomePage;
        break;
    default:
        break;
    }
}

void MainWindowWidget::OnGoBack()
{
    OnActionLibBGToggled(m_nLastLibPageId, true);
}

void MainWindowWidget::OnMoreBtnClicked(emActionGroup actGroup, emActionType actType)
{
    // When the button was off, its toggle shows the lists (made on first use).
    ui->pbActions->setChecked(true);
    if (m_pActionListsPage)
        m_pActionListsPage->SetQueryAction(actGroup, actType);
}

void MainWindowWidget::slotOnDetailedWidgetMoreClicked(emActionGroup eGroup, emActionType eType)
{
    QAbstractButton* actions = m_libPageGroup.button(kListsPage);
    if (!actions)
        return;
    actions->setChecked(true);
    // With "Actions" on already no toggle comes: the lists must be shown here.
    OnActionLibBGToggled(kListsPage, true);
    if (m_pActionListsPage)
        m_pActionListsPage->setButtonCurrentChecked(eGroup, eType);
}

void MainWindowWidget::OnActionPreviewClicked(ActItemData itemData)
{
    showActionDetailedPage(itemData);
}

void MainWindowWidget::onFlowCoverActionPreviewClicked(int nPageId, ActItemData itemData)
{
    // "Back" from the detail page returns to the topic or the promotion it came from.
    m_nLastLibPageId = nPageId;
    showActionDetailedPage(itemData);
}

void MainWindowWidget::showActionDetailedPage(const ActItemData& itemData)
{
    if (!m_pActionDetailWidget) {
        m_pActionDetailWidget = new ActionDetailWidget(nullptr);
        connect(m_pActionDetailWidget, &ActionDetailWidget::SigGoBack, this, &MainWindowWidget::OnGoBack);
        connect(m_pActionDetailWidget, &ActionDetailWidget::sigOnDetailedWidgetMoreClicked, this,
                &MainWindowWidget::slotOnDetailedWidgetMoreClicked);
    }
    swapInLibraryPage(m_pActionDetailWidget);
    m_pActionDetailWidget->slotOnActionPreviewClicked(itemData);
}

void MainWindowWidget::slotOnRecommendFlowImageClicked(RecommendActItemData* pRecommendItem)
{
    if (!m_pActionRecommendPage) {
        m_pActionRecommendPage = new ActionRecommendPage(nullptr);
        connect(m_pActionRecommendPage, &ActionRecommendPage::sigGoBack, this, &MainWindowWidget::OnGoBack);
        // Direct: the detail page opens inside the topic page's call.
        connect(m_pActionRecommendPage, &ActionRecommendPage::sigActionDetailedClicked, this,
                &MainWindowWidget::onFlowCoverActionPreviewClicked, Qt::DirectConnection);
    }
    // The topic is filled in before the page appears, so it never shows the one before.
    swapInLibraryPage(m_pActionRecommendPage, false);
    m_pActionRecommendPage->updateData(pRecommendItem);
    m_pActionRecommendPage->show();
}

void MainWindowWidget::slotOnBusinessPromoteImageClicked(BusinessPromoteData* pPromoteItem)
{
    if (!m_pBusinessPromoteWidget) {
        m_pBusinessPromoteWidget = new BusinessPromoteWidget(this);
        connect(m_pBusinessPromoteWidget, &BusinessPromoteWidget::sigOnGoBackClicked, this, &MainWindowWidget::OnGoBack);
        connect(m_pBusinessPromoteWidget, &BusinessPromoteWidget::sigOnActionUpload, this,
                &MainWindowWidget::slotOnActionUpload);
        if (g_actupdatemgr)
            connect(g_actupdatemgr, &CActUpdateMangr::sigOnUpdatePromoteData, m_pBusinessPromoteWidget,
                    &BusinessPromoteWidget::slotUpdateData);
        connect(m_pBusinessPromoteWidget, &BusinessPromoteWidget::sigDetailedActionPreviewClicked, this,
                &MainWindowWidget::onFlowCoverActionPreviewClicked);
    }
    swapInLibraryPage(m_pBusinessPromoteWidget, false);
    m_pBusinessPromoteWidget->slotUpdateData(pPromoteItem);
    m_pBusinessPromoteWidget->requestRankActionList();
    m_pBusinessPromoteWidget->show();
}

void MainWindowWidget::slotOnUpdatePopUp(QString strImageFile)
{
    if (!m_pPromotePopUp) {
        m_pPromotePopUp = new CPromotePopUpWidget(this);
        connect(m_pPromotePopUp, &CPromotePopUpWidget::sigOnImageClicked, m_pActionLibWidget,
                &ActionLibWidget::slotOnClickPopUpPage);
        connect(m_pPromotePopUp, &CPromotePopUpWidget::sigSwitchTab, m_pTitleBar, &TitleBar::slotOnSwitchTab);
    }
    m_pPromotePopUp->updateImage(strImageFile);
    VEXWidget::execByAppModal(m_pPromotePopUp);
}

void MainWindowWidget::OnDownloadBtnClicked()
{
    if (!g_userinfo.m_bLogin) {
        onUserLogin();
        if (!g_userinfo.m_bLogin)
            return;
    }
    if (m_pDownloadWidget) {
        m_pDownloadWidget->show();
        m_pDownloadWidget->raise();
        m_pDownloadWidget->activateWindow();
    }
}

void MainWindowWidget::onUpdateDownLoadBtnStatus()
{
    if (!m_downloadBtnTimer.isActive()) {
        ui->pbDownLoads->setFixedSize(20, 20);
        ui->pbDownLoads->setStyleSheet(QStringLiteral(
            "border-image: url(:/res/images/btn_nav_hl.png);qproperty-iconSize: 20px 20px;font:12pt;color: #cfcfcf;"));
    }
    ui->pbDownLoads->setMovie(QStringLiteral(":/res/images/btn_download.gif"));
    m_downloadBtnTimer.start(kDownloadButtonRestoreMs);
}

void MainWindowWidget::onRestoreDownLoadBtn()
{
    // Once only: a timer left running would keep the next download's progress from
    // restyling the button.
    m_downloadBtnTimer.stop();
    ui->pbDownLoads->setMovie(false);
    ui->pbDownLoads->setStyleSheet(m_strDownloadBtnStyle);
}

void MainWindowWidget::OnActionUploadBtnClicked()
{
    slotOnActionUpload(-1);
}

void MainWindowWidget::slotOnActionUpload(int nSchemId)
{
    if (!g_actupdatemgr)
        return;
    if (g_actupdatemgr->GetUserID() == -1) {
        // The window answers at once with its login dialog; look again afterwards.
        wqLib::NotifyObservers(NOTIFY_MSG_LOGIN_REQUEST, 0, 0, 0);
        if (g_actupdatemgr->GetUserID() == -1)
            return;
    }
    if (m_pUploadStep1Dialog) {
        m_pUploadStep1Dialog->ClearContents();
        m_pUploadStep1Dialog->setSchemId(nSchemId);
        m_pUploadStep1Dialog->show();
    }
}
