/*
 * A column that lists the user's own uploads with their approval status, where the first button
 * appears on hover and deletes the current row's action.
 */
#include "MyUploadListItemPreview.h"

#include "ActUpdateMangr.h"
#include "ActionLibLogin.h"
#include "DownLoadItemDelegate.h"

#include <QPushButton>

MyUploadListItemPreview::MyUploadListItemPreview(QWidget* parent)
    : IActionListItemPreview(parent)
{
    getFirstBtn()->setObjectName(QStringLiteral("pbMyUploadDelete"));
    getItemDelegate()->setShowAppoveStatus(true);
}

void MyUploadListItemPreview::OnCellEntered(int row, int column)
{
    IActionListItemPreview::OnCellEntered(row, column);
    getFirstBtn()->show();
}

void MyUploadListItemPreview::onFirstBtn()
{
    // Without a login the delete is not sent.
    if (!ActionLibLogin::ensureLoggedIn())
        return;
    g_actupdatemgr->DeleteCreateActions(getCurItemData().actionId);
}
