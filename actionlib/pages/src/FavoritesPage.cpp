/*
 * Lists the user's favourite actions across preview columns, with paging and category buttons.
 * Checking "All", or any category while the local store is empty, sends one favourites query. Its
 * answers fill the visible column through OnItemDate and also fill m_store, keyed by action id,
 * whatever category is shown. Later page turns and category changes are served from m_store by
 * SearchItem, which replays one page through OnItemDate. m_nRequestId drops answers to older
 * queries, and the store is emptied on a user change, on each full query, and item by item when a
 * collect check shows the item is no longer a favourite.
 */
#include "FavoritesPage.h"

#include "ActUpdateMangr.h"
#include "ActionColumnsPage.h"
#include "ActionLibResources.h"
#include "ActionListItemPreview.h"
#include "CMessageBox.h"
#include "QueryFailureNotice.h"
#include "VEXMultiPage.h"
#include "VEXWidget.h"
#include "ui_FavoritesPage.h"

#include <QPainter>
#include <QStyleOption>
#include <QTableWidget>

#include <algorithm>

using namespace ActionColumnsPage;

FavoritesPage::FavoritesPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_FavoritesPage)
{
    m_pPager = buildFormAndPager(this, ui, &FavoritesPage::OnPrevPageClicked, &FavoritesPage::OnNextPageClicked,
                                 &FavoritesPage::onCurrentPageChanged);
    // The notice reads m_nRequestId through the lambda, so it always sees the current query.
    new QueryFailureNotice(ui->scrollAreaItemPreview, [this] { return m_nRequestId; });
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::SigTotalFavorites, this, &FavoritesPage::OnTotalFavorites);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, this, &FavoritesPage::OnItemDate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemUpdate, this, &FavoritesPage::OnItemUpdate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult, this, &FavoritesPage::OnIsCollectResult);
    }
    // Checking "All Actions" sends the first favourites query.
    finishPage<ActionListItemPreview>(this, ui, m_pColumns, m_categoryGroup, &FavoritesPage::OnBtnsButtonToggled);
}

FavoritesPage::~FavoritesPage()
{
    delete ui;
}

ActionListItemPreview* FavoritesPage::column(int index) const
{
    // Out-of-range indexes give null instead of reading past m_pColumns.
    return index >= 0 && index < kColumnCount ? static_cast<ActionListItemPreview*>(m_pColumns[index]) : nullptr;
}

void FavoritesPage::requestFavouiteActions(emActionType eType)
{
    // Behaves exactly like checking that category's button.
    OnBtnsButtonToggled(eType, true);
}

void FavoritesPage::ClearItems()
{
    clearColumns(m_pColumns, m_shownIds);
}

void FavoritesPage::forgetOtherUsersFavourites()
{
    // With no manager the id is -1, which still differs from any real user id.
    const int userId = g_actupdatemgr ? g_actupdatemgr->GetUserID() : -1;
    if (userId == m_nStoreUserId)
        return;
    m_store.clear();
    m_nStoreUserId = userId;
}

void FavoritesPage::OnBtnsButtonToggled(int id, bool bChecked)
{
    // The exclusive group reports the button going off too.
    if (!bChecked)
        return;
    // The page is disabled while its columns are rebuilt and re-enabled on both paths below.
    setEnabled(false);
    m_pPager->setCurrentPage(1);
    ClearItems();
    m_eActionType = emActionType(id);
    forgetOtherUsersFavourites();
    // A category is served from the store when it holds anything. "All" and out-of-range ids
    // always send a new query.
    if (id >= eTypeDance && id <= eTypeEducation && !m_store.isEmpty()) {
        SearchItem(m_eActionType, m_pPager->getCurrentPage());
        setEnabled(true);
        return;
    }
    // Unknown ids are shown as "All".
    if (id < eTypeAll || id > eTypeEducation)
        m_eActionType = eTypeAll;
    // A fresh list: what the store held may have been given up elsewhere meanwhile.
    m_store.clear();
    if (g_actupdatemgr)
        m_nRequestId = g_actupdatemgr->QueryFavorites(m_nRequestId);
    setEnabled(true);
}

void FavoritesPage::OnTotalFavorites(int requestID, int nTotals)
{
    if (requestID != m_nRequestId)
        return;
    const int pages = pageCount(nTotals);
    showPageCount(ui, m_pPager, pages);
    m_pPager->UpdatePages(pages);
    // Shown only for the answer to the current query, when it reports no favourites.
    if (nTotals < 1) {
        CMessageBox::information(this, QString(), tr("You have not collected any actions."), QMessageBox::Ok,
                                 QMessageBox::NoButton);
    }
}

void FavoritesPage::OnItemDate(int requestID, ActItemData itemData, int nTotalPage)
{
    Q_UNUSED(nTotalPage);
    // -1 means no query has been sent yet.
    if (m_nRequestId == -1 || requestID != m_nRequestId)
        return;
    IActionListItemPreview* target = targetColumn(m_pColumns);
    const unsigned long long id = (unsigned long long)itemData.actionId;
    // An action already shown is skipped, and only "All" or a matching sub-type is added. The
    // store is still filled either way.
    if (target && !m_shownIds.contains(id)
        && (m_eActionType == eTypeAll || m_eActionType == itemData.actionSonType)) {
        m_shownIds.append(id);
        target->addItemData(itemData);
    }
    // The store keeps the first record of each favourite.
    if (!m_store.contains(itemData.actionId))
        m_store.insert(itemData.actionId, itemData);
}

void FavoritesPage::SearchItem(emActionType type, int page)
{
    QList<ActItemData> kept;
    for (const ActItemData& item : qAsConst(m_store)) {
        if (type == eTypeAll || item.actionSonType == type)
            kept.append(item);
    }
    const int count = kept.size();
    const int pages = pageCount(count);
    m_pPager->UpdatePages(pages);
    // With N actions per page, page 2 shows kept items N up to min(2N, count) - 1. A page beyond
    // the last shows nothing.
    if (page >= 1 && page <= pages && (page - 1) * kActionsPerPage < count) {
        const int end = std::min(page * kActionsPerPage, count);
        for (int i = (page - 1) * kActionsPerPage; i < end; ++i)
            OnItemDate(m_nRequestId, kept.at(i), 0);
    }
    showPageCount(ui, m_pPager, pages);
}

void FavoritesPage::OnItemUpdate()
{
    // A thumbnail was stored: the column still filling reads it at its next paint.
    if (IActionListItemPreview* target = targetColumn(m_pColumns))
        target->GetTableWidget()->viewport()->update();
}

void FavoritesPage::OnPrevPageClicked()
{
    const int page = m_pPager->getCurrentPage();
    // The pager has already moved to the new page when this runs; page 0 is ignored.
    if (page < 1)
        return;
    ClearItems();
    SearchItem(m_eActionType, page);
}

void FavoritesPage::OnNextPageClicked()
{
    const int page = m_pPager->getCurrentPage();
    if (page > m_pPager->getTotalPage())
        return;
    ClearItems();
    SearchItem(m_eActionType, page);
}

void FavoritesPage::onCurrentPageChanged(int nCurPage)
{
    if (nCurPage < 0 || nCurPage > m_pPager->getTotalPage())
        return;
    ClearItems();
    SearchItem(m_eActionType, nCurPage);
}

void FavoritesPage::OnIsCollectResult(int requestID, int nActionID, int nRet)
{
    Q_UNUSED(requestID);
    // 1: a favourite; -1: the request failed and tells nothing about the favourite.
    if (nRet == 1 || nRet == -1)
        return;
    // Answers about actions not in the store change nothing.
    if (!m_store.contains(nActionID))
        return;
    m_store.remove(nActionID);
    ClearItems();
    // The current page is kept. If removing the item left that page past the last one, it comes up
    // empty.
    SearchItem(m_eActionType, m_pPager->getCurrentPage());
}

void FavoritesPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget lets a style sheet background apply to this plain QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void FavoritesPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
