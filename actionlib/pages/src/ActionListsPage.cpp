/*
 * Page that lists actions in three lists side by side, eight rows each, 24 actions to a query
 * page. Three button groups pick the source, the category and the order; source and order combine
 * into the action group as source * 3 + order. Each toggle resets the pager to page 1 and calls
 * queryPage, which empties the lists and sends a new QueryActList whose id replaces m_nRequestId.
 * Items and page totals from the client are kept only when they carry that id, so answers to
 * superseded queries are dropped. The row check boxes drive "Select All" and the batch download.
 */
#include "ActionListsPage.h"

#include "ActUpdateMangr.h"
#include "ActionDownloadStart.h"
#include "ActionLibLogin.h"
#include "ActionLibResources.h"
#include "ActionListItemPreview.h"
#include "ActionRowRoles.h"
#include "QueryFailureNotice.h"
#include "VEXLogin.h"
#include "VEXMultiPage.h"
#include "VEXWidget.h"
#include "ui_ActionListsPage.h"

#include <QCheckBox>
#include <QTableWidget>

namespace {

// This must equal kRowsPerList * kListCount: OnItemDate fills at most 8 rows in each of the 3
// lists, and any item beyond them is dropped.
constexpr int kPageSize = 24;
constexpr int kRowsPerList = 8;
constexpr int kListCount = 3;

// Source buttons.
constexpr int kUsersActions = 0;
constexpr int kOfficialActions = 1;

bool isListGroup(int group)
{
    // Only groups in this range are mapped back onto the source and order buttons.
    return group >= eGroupShowLatest && group <= eGroupOfficialComments;
}

bool isActionType(int type)
{
    // Category ids double as the ids of the second-level buttons.
    return type >= eTypeAll && type <= eTypeEducation;
}

} // namespace

ActionListsPage::ActionListsPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ActionListsPage)
{
    initActionLibResources();
    registerActItemDataMetaType();
    ui->setupUi(this);

    m_pMultiPage = new VEXMultiPage(this);
    ui->horizontalLayoutMultiPage->addWidget(m_pMultiPage);
    connect(m_pMultiPage, &VEXMultiPage::sigPrevPageClicked, this, &ActionListsPage::OnPrevPageClicked);
    connect(m_pMultiPage, &VEXMultiPage::sigNextPageClicked, this, &ActionListsPage::OnNextPageClicked);
    connect(m_pMultiPage, &VEXMultiPage::sigCurrentPageChanged, this, &ActionListsPage::onCurrentPageChanged);
    connect(ui->pbBatchDownload, &QPushButton::clicked, this, &ActionListsPage::OnBatchDownload);
    connect(ui->checkBoxSelectAll, &QCheckBox::clicked, this, &ActionListsPage::OnSelAllCheckBoxClicked);

    QHBoxLayout* columns[kListCount] = {ui->horizontalLayoutCol1, ui->horizontalLayoutCol2, ui->horizontalLayoutCol3};
    for (int i = 0; i < kListCount; ++i) {
        auto* list = new ActionListItemPreview(this);
        m_pLists[i] = list;
        connect(list, &IActionListItemPreview::SigActionPreviewClicked, this, &ActionListsPage::SigActionPreviewClicked);
        // "Select All" follows the rows' own ticks.
        connect(list, &IActionListItemPreview::sigCheckBoxClicked, this, [this] { OnItemCheckBoxClicked(true); });
        QTableWidget* table = list->GetTableWidget();
        // Column 0 holds each row's check box and column 1 the action item, and OnBatchDownload
        // reads both.
        table->setColumnCount(3);
        table->setColumnWidth(0, 26);
        table->setColumnWidth(2, 65);
        list->setCheckVisual(true);
        columns[i]->addWidget(list);
    }

    VEXWidget::setDefaultStyle(this, ActionLibStyle::pagesStyleSheet());

    // The notice gets a getter for m_nRequestId instead of a copy, so it always sees the id of the
    // latest query.
    new QueryFailureNotice(ui->scrollAreaItemPreview, [this] { return m_nRequestId; });
    if (g_actupdatemgr) {
        AddSubscribe(g_actupdatemgr, 0, 1);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, this, &ActionListsPage::OnItemDate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemUpdate, this, &ActionListsPage::OnItemUpdate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigTotalPage, this, &ActionListsPage::OnTotalPage);
    }

    // Each level's initial check runs a query; each query supersedes the one before, so
    // only the answer to the last (official, all categories, newest, page 1) is shown.
    m_firstLevelGroup.addButton(ui->pbAllActions, kUsersActions);
    m_firstLevelGroup.addButton(ui->pbOfficialActions, kOfficialActions);
    connect(&m_firstLevelGroup, &QButtonGroup::idToggled, this,
            &ActionListsPage::OnFirstLevelButtonToggled);
    // The button is connected before it is checked, so checking it runs the handler and a query.
    ui->pbOfficialActions->setChecked(true);

    QPushButton* categories[] = {ui->pbActionPageAll, ui->pbActionPageDances, ui->pbActionPageStories,
                                 ui->pbActionPageSports, ui->pbActionPageMusics, ui->pbActionPageEducation};
    for (int id = eTypeAll; id <= eTypeEducation; ++id)
        m_secondLevelGroup.addButton(categories[id], id);
    connect(&m_secondLevelGroup, &QButtonGroup::idToggled, this,
            &ActionListsPage::OnSencondLevelButtonToggled);
    ui->pbActionPageAll->setChecked(true);

    // Ids 0 to 2 are the order part of getActionGroup; pbDownloads gets no id and stays hidden.
    m_thirdLevelGroup.addButton(ui->pbLatest, 0);
    m_thirdLevelGroup.addButton(ui->pbHottest, 1);
    m_thirdLevelGroup.addButton(ui->pbComments, 2);
    ui->pbDownloads->hide();
    connect(&m_thirdLevelGroup, &QButtonGroup::idToggled, this,
            &ActionListsPage::OnThreeLevelButtonToggled);
    connect(ui->pbPrevPage, &QPushButton::clicked, this, &ActionListsPage::OnPrevPageClicked);
    connect(ui->pbNextPage, &QPushButton::clicked, this, &ActionListsPage::OnNextPageClicked);
    ui->pbLatest->setChecked(true);
}

ActionListsPage::~ActionListsPage()
{
    // No observer call may reach a page being destroyed.
    EnableRecvNotify(0);
    delete ui;
}

void ActionListsPage::SetQueryAction(emActionGroup eGroup, emActionType eType)
{
    // Only buttons that change state run a query, and the last one to change decides the page
    // shown. For example, switching both the source and the category sends two queries, and only
    // the category's query is displayed.
    setFirstLevelButtonCurrentChecked(eGroup);
    setThirdLevelButtonCurrentChecked(eGroup);
    setSecondLevelButtonCurrentChecked(eType);
}

void ActionListsPage::setButtonCurrentChecked(emActionGroup eGroup, emActionType eType)
{
    setFirstLevelButtonCurrentChecked(eGroup);
    setSecondLevelButtonCurrentChecked(eType);
    setThirdLevelButtonCurrentChecked(eGroup);
}

void ActionListsPage::SetUserLogIn(bool bLogin)
{
    Q_UNUSED(bLogin);
    ui->pbBatchDownload->setVisible(true);
    // Calling the handler directly re-queries page 1 even though no button changed.
    OnThreeLevelButtonToggled(m_nThirdLevel, true);
}

void ActionListsPage::setFirstLevelButtonCurrentChecked(emActionGroup eGroup)
{
    if (!isListGroup(eGroup))
        return;
    (eGroup >= eGroupOfficialLatest ? ui->pbOfficialActions : ui->pbAllActions)->setChecked(true);
}

void ActionListsPage::setSecondLevelButtonCurrentChecked(emActionType eType)
{
    if (QAbstractButton* button = isActionType(eType) ? m_secondLevelGroup.button(eType) : nullptr)
        button->setChecked(true);
}

void ActionListsPage::setThirdLevelButtonCurrentChecked(emActionGroup eGroup)
{
    if (!isListGroup(eGroup))
        return;
    // For example, official hottest is 1 * 3 + 1 = 4, and 4 % 3 = 1 checks the Hottest button.
    m_thirdLevelGroup.button(eGroup % 3)->setChecked(true);
}

emActionGroup ActionListsPage::getActionGroup() const
{
    // For example, official (1) with comments (2) gives group 5.
    return emActionGroup(m_nFirstLevel * 3 + m_nThirdLevel);
}

ActionListItemPreview* ActionListsPage::getItemPreview(int index) const
{
    return index >= 0 && index < kListCount ? m_pLists[index] : nullptr;
}

QTableWidget* ActionListsPage::getTableWidget(int index) const
{
    ActionListItemPreview* list = getItemPreview(index);
    return list ? list->GetTableWidget() : nullptr;
}

void ActionListsPage::ClearItems()
{
    // Each list empties itself, so that no hover button stays over an emptied table and
    // acts on an action of the page before.
    for (ActionListItemPreview* list : m_pLists)
        list->ClearItems();
    ui->checkBoxSelectAll->setChecked(false);
}

void ActionListsPage::queryPage(int page)
{
    ClearItems();
    if (!g_actupdatemgr)
        return;
    m_nRequestId = g_actupdatemgr->QueryActList(m_eActionGroup, m_eActionType, page, kPageSize, m_nRequestId,
                                                g_userinfo.m_ZoneCode.toInt());
}

void ActionListsPage::OnFirstLevelButtonToggled(int id, bool bChecked)
{
    if (!bChecked || (id != kUsersActions && id != kOfficialActions))
        return;
    m_nFirstLevel = id;
    // The pager is reset before the query so that it shows the page being loaded.
    m_pMultiPage->setCurrentPage(1);
    m_eActionGroup = getActionGroup();
    queryPage(1);
}

void ActionListsPage::OnSencondLevelButtonToggled(int id, bool bChecked)
{
    if (!bChecked || !isActionType(id))
        return;
    m_eActionType = emActionType(id);
    // "Story " carries its trailing blank, unlike the button's text.
    const QString names[] = {tr("All"), tr("Dance"), tr("Story "), tr("Sport"), tr("Chant"), tr("Education")};
    // The id was checked by isActionType, so it always indexes names.
    ui->labelSelWhat->setText(names[id]);
    m_pMultiPage->setCurrentPage(1);
    queryPage(1);
}

void ActionListsPage::OnThreeLevelButtonToggled(int id, bool bChecked)
{
    if (!bChecked || id < 0 || id > 2)
        return;
    m_nThirdLevel = id;
    m_pMultiPage->setCurrentPage(1);
    m_eActionGroup = getActionGroup();
    queryPage(1);
}

// The pager has moved its current page before it signals, so these load the page it shows
// now; "<" and ">" of the form reload the page shown.
void ActionListsPage::OnPrevPageClicked()
{
    const int page = m_pMultiPage->getCurrentPage();
    // A page below 1 loads nothing.
    if (page >= 1)
        queryPage(page);
}

void ActionListsPage::OnNextPageClicked()
{
    const int page = m_pMultiPage->getCurrentPage();
    if (page <= m_pMultiPage->getTotalPage())
        queryPage(page);
}

void ActionListsPage::onCurrentPageChanged(int nCurPage)
{
    if (nCurPage >= 0 && nCurPage <= m_pMultiPage->getTotalPage())
        queryPage(nCurPage);
}

void ActionListsPage::OnItemDate(int requestID, ActItemData itemData, int nTotalPage)
{
    Q_UNUSED(nTotalPage);
    // A request id of -1 is never accepted, even if m_nRequestId is also -1.
    if (requestID == -1 || requestID != m_nRequestId)
        return;
    // An action reported again (its preview picture failed) is shown already.
    for (ActionListItemPreview* list : m_pLists) {
        if (list->holdsAction(itemData.actionId))
            return;
    }
    // Columns fill top to bottom, one after the other, in the order the items arrive.
    for (ActionListItemPreview* list : m_pLists) {
        // For example, the 10th item goes to the second row of the second list, and a 25th item
        // finds every list full and is dropped.
        if (list->GetTableWidget()->rowCount() < kRowsPerList) {
            list->addItemData(itemData);
            return;
        }
    }
}

void ActionListsPage::OnItemUpdate()
{
    // A thumbnail was stored: the rows read it at their next paint.
    for (ActionListItemPreview* list : m_pLists)
        list->GetTableWidget()->viewport()->update();
}

void ActionListsPage::OnTotalPage(int requestID, int nTotalPage)
{
    if (requestID != m_nRequestId)
        return;
    // For example, the label reads "3/12" on page 3 of 12.
    ui->labelPages->setText(QStringLiteral("%1/%2").arg(m_pMultiPage->getCurrentPage()).arg(nTotalPage));
    m_pMultiPage->hide();
    m_pMultiPage->UpdatePages(nTotalPage);
    m_pMultiPage->show();
}

void ActionListsPage::OnItemCheckBoxClicked(bool checked)
{
    Q_UNUSED(checked);
    // One list that is not fully checked clears "Select All".
    bool all = true;
    for (ActionListItemPreview* list : m_pLists) {
        if (!list->isAllCheck()) {
            all = false;
            break;
        }
    }
    ui->checkBoxSelectAll->setChecked(all);
}

void ActionListsPage::OnSelAllCheckBoxClicked(bool checked)
{
    // The new state applies to every row of all three lists.
    for (ActionListItemPreview* list : m_pLists)
        list->setAllCheckStatus(checked);
}

void ActionListsPage::OnBatchDownload()
{
    if (!g_actupdatemgr)
        return;
    if (g_actupdatemgr->GetUserID() == -1) {
        ActionLibLogin::requestLogin();
        // The main window may have logged the user in while answering the request.
        if (g_actupdatemgr->GetUserID() == -1)
            return;
    }
    QList<ActItemData> checked;
    for (ActionListItemPreview* list : m_pLists) {
        QTableWidget* table = list->GetTableWidget();
        for (int row = 0; row < table->rowCount(); ++row) {
            // Rows that have no check box widget or no action item in column 1 are skipped.
            const auto* check = qobject_cast<QCheckBox*>(table->cellWidget(row, 0));
            const QTableWidgetItem* item = table->item(row, 1);
            if (check && check->isChecked() && item)
                checked << item->data(ActionRow::ActionRole).value<ActItemData>();
        }
    }
    // With nothing checked, start has nothing to request and shows no box.
    ActionDownloadStart::start(checked, this);
}

void ActionListsPage::onUserLoginStatusChanged(bool bLogin)
{
    Q_UNUSED(bLogin);
    // A change in login state re-queries page 1 for the current choices.
    OnThreeLevelButtonToggled(m_nThirdLevel, true);
}

void ActionListsPage::OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam, long lParam)
{
    wqLib::wqObserverBase::OnNotify(this, subject, 1, msg, context, wParam, lParam);
}

void ActionListsPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    VEXWidget::paintEvent(this);
}

void ActionListsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void ActionListsPage::customEvent(QEvent* event)
{
    // The client's notifications have no effect on this page.
    Q_UNUSED(event);
}
