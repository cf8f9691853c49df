/*
 * Lists the logged-in user's uploaded actions in category columns with a pager. Category toggles
 * and pager moves lead to queryPage, which clears the columns and sends a query through the global
 * update manager, keeping the request id it returns. The manager's signals then bring the record
 * count and the items, and only replies carrying the latest id are used. A delete result other
 * than -1 reloads the current page.
 */
#include "MyUploadPage.h"

#include "ActUpdateMangr.h"
#include "ActionColumnsPage.h"
#include "ActionLibLogin.h"
#include "ActionLibResources.h"
#include "MyUploadListItemPreview.h"
#include "QueryFailureNotice.h"
#include "VEXMultiPage.h"
#include "VEXWidget.h"
#include "ui_FavoritesPage.h"

#include <QTableWidget>

using namespace ActionColumnsPage;

MyUploadPage::MyUploadPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_FavoritesPage)
{
    m_pPager = buildFormAndPager(this, ui, &MyUploadPage::OnPrevPageClicked, &MyUploadPage::OnNextPageClicked,
                                 &MyUploadPage::onCurrentPageChanged);
    // The lambda hands the notice the latest request id each time it asks, not the id held at
    // construction.
    new QueryFailureNotice(ui->scrollAreaItemPreview, [this] { return m_nRequestId; });
    if (g_actupdatemgr) {
        // The record count ("count") sizes the pager; the client's page count is not used.
        connect(g_actupdatemgr, &CActUpdateMangr::sigRecordCount, this, &MyUploadPage::OnTotalMyUpload);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, this, &MyUploadPage::OnItemDate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemUpdate, this, &MyUploadPage::OnItemUpdate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigCancelMyUpload, this, &MyUploadPage::onCancelMyUpload);
    }
    // Checking "All Actions" runs the login test and the first query.
    finishPage<MyUploadListItemPreview>(this, ui, m_pColumns, m_categoryGroup, &MyUploadPage::OnBtnsButtonToggled);
}

MyUploadPage::~MyUploadPage()
{
    delete ui;
}

MyUploadListItemPreview* MyUploadPage::column(int index) const
{
    return index >= 0 && index < kColumnCount ? static_cast<MyUploadListItemPreview*>(m_pColumns[index]) : nullptr;
}

void MyUploadPage::requestUploadActions(emActionType eType)
{
    // Takes the same path as checking a category button: a login check, the pager back to page 1
    // and a fresh query.
    OnBtnsButtonToggled(eType, true);
}

void MyUploadPage::ClearItems()
{
    clearColumns(m_pColumns, m_shownIds);
}

void MyUploadPage::queryPage(int page)
{
    ClearItems();
    // Logged out, the query would name no user and list everyone's actions as the user's.
    if (!g_actupdatemgr || g_actupdatemgr->GetUserID() == -1) {
        ActionLibLogin::requestLogin();
        return;
    }
    // The previous id goes in and the new one is kept, so the slots below drop replies tagged with
    // an older id.
    m_nRequestId = g_actupdatemgr->QueryCreateActions(m_nRequestId, m_eActionType, page, kActionsPerPage);
}

void MyUploadPage::OnBtnsButtonToggled(int id, bool bChecked)
{
    if (!bChecked)
        return;
    if (!g_actupdatemgr || g_actupdatemgr->GetUserID() == -1) {
        // The uploads of whoever was logged in before go out of sight.
        ClearItems();
        ActionLibLogin::requestLogin();
        return;
    }
    setEnabled(false);
    // Ids outside eTypeAll to eTypeEducation fall back to eTypeAll, so an unknown button lists
    // every category.
    m_eActionType = id >= eTypeAll && id <= eTypeEducation ? emActionType(id) : eTypeAll;
    m_pPager->setCurrentPage(1);
    queryPage(1);
    setEnabled(true);
}

void MyUploadPage::OnTotalMyUpload(int requestID, int nRecordCount)
{
    // Stale replies to an earlier query, and any reply while the id is -1, change nothing.
    if (m_nRequestId == -1 || requestID != m_nRequestId)
        return;
    const int pages = pageCount(nRecordCount);
    showPageCount(ui, m_pPager, pages);
    m_pPager->UpdatePages(pages);
}

void MyUploadPage::OnItemDate(int requestID, ActItemData itemData, int nTotalPage)
{
    Q_UNUSED(nTotalPage);
    if (m_nRequestId == -1 || requestID != m_nRequestId)
        return;
    IActionListItemPreview* target = targetColumn(m_pColumns);
    const unsigned long long id = (unsigned long long)itemData.actionId;
    // m_shownIds holds one entry per shown action, so the same action arriving twice adds only one
    // row.
    if (!target || m_shownIds.contains(id))
        return;
    // Items outside the chosen category are skipped; eTypeAll takes them all.
    if (m_eActionType != eTypeAll && m_eActionType != itemData.actionSonType)
        return;
    m_shownIds.append(id);
    target->addItemData(itemData);
}

void MyUploadPage::OnItemUpdate()
{
    // Repaints the target column's table only; no query is sent.
    if (IActionListItemPreview* target = targetColumn(m_pColumns))
        target->GetTableWidget()->viewport()->update();
}

void MyUploadPage::OnPrevPageClicked()
{
    const int page = m_pPager->getCurrentPage();
    // Page numbers start at 1, as the toggle sets them; 0 or below loads nothing.
    if (page <= 0)
        return;
    queryPage(page);
}

void MyUploadPage::OnNextPageClicked()
{
    const int page = m_pPager->getCurrentPage();
    // A page past the pager's total is not queried; the last page still is.
    if (page > m_pPager->getTotalPage())
        return;
    queryPage(page);
}

void MyUploadPage::onCurrentPageChanged(int nCurPage)
{
    if (nCurPage < 0 || nCurPage > m_pPager->getTotalPage())
        return;
    queryPage(nCurPage);
}

void MyUploadPage::onCancelMyUpload(int requestID, int nActionID, int nRet)
{
    // The delete was the row's request, not the page's: its ids are not compared.
    Q_UNUSED(requestID);
    Q_UNUSED(nActionID);
    // An nRet of -1 keeps the list as it is; any other result reloads the page the pager shows.
    if (nRet == -1)
        return;
    queryPage(m_pPager->getCurrentPage());
}

void MyUploadPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
}

void MyUploadPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
