/*
 * Gives each action list a favourite button and a download button over the hovered row. Hovering a
 * new row hides both buttons and queries the action's favourite state. The answer that carries
 * m_nFavourRequestId restyles both buttons and shows them. The favourite button favours or
 * unfavours according to the last answer, and the download button starts the hovered action's
 * download after a login check.
 */
#include "ActionListItemPreview.h"

#include "ActUpdateMangr.h"
#include "ActionDownloadStart.h"
#include "ActionHoverButtons.h"
#include "ActionLibLogin.h"

#include <QPushButton>

ActionListItemPreview::ActionListItemPreview(QWidget* parent)
    : IActionListItemPreview(parent)
    , m_pFavourBtn(getFirstBtn())
    , m_pDownloadBtn(getSecondBtn())
{
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult, this,
                &ActionListItemPreview::OnIsCollectResult);
    }
    // The idle looks of both buttons.
    OnIsCollectResult(-1, -1, -1);
}

ActionListItemPreview::~ActionListItemPreview() = default;

void ActionListItemPreview::onFirstBtn()
{
    OnCollection();
}

void ActionListItemPreview::onSecondBtn()
{
    OnDownload();
}

void ActionListItemPreview::OnCellEntered(int row, int column)
{
    // Moving within the same row sends no new query and leaves the buttons as they are.
    if (row == hoveredRow())
        return;
    m_pFavourBtn->hide();
    m_pDownloadBtn->hide();
    IActionListItemPreview::OnCellEntered(row, column);
    if (g_actupdatemgr)
        m_nFavourRequestId = g_actupdatemgr->QueryActFavour(g_actupdatemgr->GetUserID(), getCurItemData().actionId);
}

void ActionListItemPreview::OnIsCollectResult(int requestID, int nActionID, int nRet)
{
    Q_UNUSED(nActionID);
    if (requestID != m_nFavourRequestId)
        return;
    // Only a result of 1 counts as favoured; any other result, a failure included, shows the
    // not-favoured style.
    m_bFavoured = nRet == 1;
    m_pFavourBtn->setStyleSheet(m_bFavoured ? ActionHoverButtons::favouredStyle()
                                            : ActionHoverButtons::notFavouredStyle());
    m_pDownloadBtn->setStyleSheet(ActionHoverButtons::isDownloadedOrDownloading(getCurItemData())
                                      ? ActionHoverButtons::downloadedStyle()
                                      : ActionHoverButtons::notDownloadedStyle());
    // The buttons appear once the favourite state of the hovered action is known.
    if (hoveredRow() != -1) {
        m_pFavourBtn->show();
        m_pDownloadBtn->show();
    }
}

void ActionListItemPreview::OnCollection()
{
    if (!ActionLibLogin::ensureLoggedIn())
        return;
    const int userId = g_actupdatemgr->GetUserID();
    const int actionId = getCurItemData().actionId;
    // The returned id replaces m_nFavourRequestId, so a SigIsCollectResult answer carrying it
    // restyles the buttons, and the answer to the hover query is then ignored.
    m_nFavourRequestId = m_bFavoured ? g_actupdatemgr->UnfavourAction(userId, actionId)
                                     : g_actupdatemgr->FavourAction(userId, actionId);
}

void ActionListItemPreview::OnDownload()
{
    if (!ActionLibLogin::ensureLoggedIn())
        return;
    // Pressed whether or not a download started (a refused one is downloaded or under way),
    // unless it cannot start (the user is told why).
    if (!ActionDownloadStart::start({getCurItemData()}, this))
        return;
    // Shown as downloaded without waiting for the download to finish.
    m_pDownloadBtn->setStyleSheet(ActionHoverButtons::downloadedStyle());
}
