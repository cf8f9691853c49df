// Commands of the main window that are connected but not built yet: each leaves one log
// line and does nothing else.
#include "MainWindowWidget.h"

#include "ShellPending.h"

// --- action library navigation --------------------------------------------------------------

void MainWindowWidget::OnActionLibBGToggled(int, bool) { notAvailableYet("MainWindowWidget::OnActionLibBGToggled"); }
void MainWindowWidget::OnGoBack() { notAvailableYet("MainWindowWidget::OnGoBack"); }
void MainWindowWidget::OnMoreBtnClicked(emActionGroup, emActionType) { notAvailableYet("MainWindowWidget::OnMoreBtnClicked"); }
void MainWindowWidget::slotOnDetailedWidgetMoreClicked(emActionGroup, emActionType) { notAvailableYet("MainWindowWidget::slotOnDetailedWidgetMoreClicked"); }
void MainWindowWidget::OnActionPreviewClicked(ActItemData) { notAvailableYet("MainWindowWidget::OnActionPreviewClicked"); }
void MainWindowWidget::onFlowCoverActionPreviewClicked(int, ActItemData) { notAvailableYet("MainWindowWidget::onFlowCoverActionPreviewClicked"); }
void MainWindowWidget::slotOnRecommendFlowImageClicked(RecommendActItemData*) { notAvailableYet("MainWindowWidget::slotOnRecommendFlowImageClicked"); }
void MainWindowWidget::slotOnBusinessPromoteImageClicked(BusinessPromoteData*) { notAvailableYet("MainWindowWidget::slotOnBusinessPromoteImageClicked"); }
void MainWindowWidget::slotOnUpdatePopUp(QString) { notAvailableYet("MainWindowWidget::slotOnUpdatePopUp"); }
void MainWindowWidget::OnDownloadBtnClicked() { notAvailableYet("MainWindowWidget::OnDownloadBtnClicked"); }
void MainWindowWidget::onUpdateDownLoadBtnStatus() { notAvailableYet("MainWindowWidget::onUpdateDownLoadBtnStatus"); }
void MainWindowWidget::onRestoreDownLoadBtn() { notAvailableYet("MainWindowWidget::onRestoreDownLoadBtn"); }
void MainWindowWidget::OnActionUploadBtnClicked() { notAvailableYet("MainWindowWidget::OnActionUploadBtnClicked"); }
void MainWindowWidget::slotOnActionUpload(int) { notAvailableYet("MainWindowWidget::slotOnActionUpload"); }

// --- login, observer messages and the edit buttons ---------------------------------------------

void MainWindowWidget::onUserLogin() { notAvailableYet("MainWindowWidget::onUserLogin"); }
void MainWindowWidget::onUserLogout() { notAvailableYet("MainWindowWidget::onUserLogout"); }
void MainWindowWidget::onUserMessageEdit() { notAvailableYet("MainWindowWidget::onUserMessageEdit"); }
void MainWindowWidget::SetUserLoginStatus(QString, QString, bool) { notAvailableYet("MainWindowWidget::SetUserLoginStatus"); }
void MainWindowWidget::setUserNickName(const QString&) { notAvailableYet("MainWindowWidget::setUserNickName"); }
void MainWindowWidget::OnNotify(int, uint, uint, long) { notAvailableYet("MainWindowWidget::OnNotify"); }
void MainWindowWidget::doProcessUTFCardMsg(uint, long) { notAvailableYet("MainWindowWidget::doProcessUTFCardMsg"); }
void MainWindowWidget::doProcessSimulateMsg(int, emPlayStatus) { notAvailableYet("MainWindowWidget::doProcessSimulateMsg"); }
void MainWindowWidget::setButtonStatus(bool) { notAvailableYet("MainWindowWidget::setButtonStatus"); }
void MainWindowWidget::slotOnUndo() { notAvailableYet("MainWindowWidget::slotOnUndo"); }
void MainWindowWidget::slotOnRedo() { notAvailableYet("MainWindowWidget::slotOnRedo"); }
void MainWindowWidget::slotOnUndoListSizeChanged(int) { notAvailableYet("MainWindowWidget::slotOnUndoListSizeChanged"); }
void MainWindowWidget::slotOnRedoListSizeChanged(int) { notAvailableYet("MainWindowWidget::slotOnRedoListSizeChanged"); }

// --- window buttons and the title bar --------------------------------------------------------

void MainWindowWidget::onClickTab(int) { notAvailableYet("MainWindowWidget::onClickTab"); }
void MainWindowWidget::onClose() { notAvailableYet("MainWindowWidget::onClose"); }
void MainWindowWidget::onMin() { notAvailableYet("MainWindowWidget::onMin"); }
void MainWindowWidget::onMax() { notAvailableYet("MainWindowWidget::onMax"); }
void MainWindowWidget::onRestore() { notAvailableYet("MainWindowWidget::onRestore"); }
void MainWindowWidget::slotAbout() { notAvailableYet("MainWindowWidget::slotAbout"); }
void MainWindowWidget::slotOnDoubleClicked() { notAvailableYet("MainWindowWidget::slotOnDoubleClicked"); }

// --- menus and help commands -------------------------------------------------------------------

void MainWindowWidget::slotOnSetting() { notAvailableYet("MainWindowWidget::slotOnSetting"); }
void MainWindowWidget::slotOnOpenHelpDoc() { notAvailableYet("MainWindowWidget::slotOnOpenHelpDoc"); }
void MainWindowWidget::slotOnVideoTutorial() { notAvailableYet("MainWindowWidget::slotOnVideoTutorial"); }
void MainWindowWidget::slotOnCheckUpdateSysEmbedVersion() { notAvailableYet("MainWindowWidget::slotOnCheckUpdateSysEmbedVersion"); }
void MainWindowWidget::onRefreshSystemEmbedVersionIcon(int) { notAvailableYet("MainWindowWidget::onRefreshSystemEmbedVersionIcon"); }
void MainWindowWidget::onRefreshVersionIcon() { notAvailableYet("MainWindowWidget::onRefreshVersionIcon"); }
void MainWindowWidget::slotOnShowSystemPCSoftVersion() { notAvailableYet("MainWindowWidget::slotOnShowSystemPCSoftVersion"); }
