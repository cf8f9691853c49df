// Commands of the main window that are connected but not built yet: each leaves one log
// line and does nothing else.
#include "MainWindowWidget.h"

#include "ShellPending.h"

// --- action library navigation --------------------------------------------------------------

void MainWindowWidget::OnActionLibBGToggled(int, bool) { notAvailableYet("MainWindowWidget::OnActionLibBGToggled"); }
// Each stub passes notAvailableYet its own qualified name as a string literal, so the name given
// is always that of the command that was triggered. Its arguments are left unnamed, so none of
// them is ever read.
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
