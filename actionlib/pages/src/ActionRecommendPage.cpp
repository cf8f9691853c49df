/*
 * Shows one recommendation: its picture in a PictureFlow, and its clickForward actions spread over
 * three preview columns, paged by a VEXMultiPage pager. updateData keeps the RecommendActItemData
 * pointer, clears both views, loads the picture, fills page 1 and sizes the pager. Pager signals
 * refill the columns through updatePage. updatePage takes one page's slice from getPageActionItems
 * and fills the columns left to right. Batch download collects the checked rows of all three
 * tables and hands the actions not yet downloaded to ActionDownloadStart. The page subscribes to
 * g_actupdatemgr when built and turns its notifications off in the destructor.
 */
#include "ActionRecommendPage.h"

#include "ActUpdateMangr.h"
#include "ActionDownloadStart.h"
#include "ActionLibLogin.h"
#include "ActionLibResources.h"
#include "ActionListItemPreview.h"
#include "ActionRowRoles.h"
#include "NelvotronLog.h"
#include "PictureFlow.h"
#include "RecommendActItemData.h"
#include "VEXMultiPage.h"
#include "VEXWidget.h"
#include "ui_ActionRecommendPage.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QTableWidget>

ActionRecommendPage::ActionRecommendPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ActionRecommendPage)
{
    // setupUi must run first, because setUpUI adds widgets into the layouts it creates.
    m_ui->setupUi(this);
    setUpUI();
    setDefaultStyle();
    AddSubscribe(g_actupdatemgr, 0, 1);
}

ActionRecommendPage::~ActionRecommendPage()
{
    // The client notifies from its worker threads: no call may reach a page going away.
    // (The subscription itself goes with the observer part; the client may be gone.)
    EnableRecvNotify(0);
    // Runs after notifications are off, so a late notification never reaches a deleted form.
    delete m_ui;
}

void ActionRecommendPage::setUpUI()
{
    // The height and slide size set here last only until the first resize, which recomputes both
    // from the page's height.
    m_pFlow = new PictureFlow(this);
    m_pFlow->setFixedHeight(325);
    m_pFlow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pFlow->setSlideSize(QSize(454, 243));
    m_ui->layoutFlowImage->addWidget(m_pFlow);

    m_pLeftColumn = new ActionListItemPreview(this);
    m_pMiddleColumn = new ActionListItemPreview(this);
    m_pRightColumn = new ActionListItemPreview(this);
    // All three columns get the same table layout: a narrow checkbox column 0, the name in column
    // 1 and a fixed column 2. downLoadItems relies on columns 0 and 1.
    for (ActionListItemPreview* list : {m_pLeftColumn, m_pMiddleColumn, m_pRightColumn}) {
        QTableWidget* table = list->GetTableWidget();
        table->setColumnCount(3);
        table->setColumnWidth(0, 26);
        table->setColumnWidth(2, 65);
        connect(list, &ActionListItemPreview::SigActionPreviewClicked, this,
                &ActionRecommendPage::slotOnActionDetailedClicked);
        connect(list, &ActionListItemPreview::sigCheckBoxClicked, this, &ActionRecommendPage::slotOnItemCheckBoxClicked);
    }

    m_pPager = new VEXMultiPage(this);
    m_ui->horizontalLayoutMultiPage->addWidget(m_pPager);
    connect(m_pPager, &VEXMultiPage::sigPrevPageClicked, this, &ActionRecommendPage::slotOnPreviousPageClicked);
    connect(m_pPager, &VEXMultiPage::sigNextPageClicked, this, &ActionRecommendPage::slotOnNextPageClicked);
    connect(m_pPager, &VEXMultiPage::sigCurrentPageChanged, this, &ActionRecommendPage::slotOnCurrentPageChanged);

    m_ui->horizontalLayoutCol1->addWidget(m_pLeftColumn);
    m_ui->horizontalLayoutCol2->addWidget(m_pMiddleColumn);
    m_ui->horizontalLayoutCol3->addWidget(m_pRightColumn);

    connect(m_ui->pbGoBack, &QPushButton::clicked, this, &ActionRecommendPage::sigGoBack);
}

void ActionRecommendPage::setDefaultStyle()
{
    initActionLibResources();
    VEXWidget::setDefaultStyle(this, ActionLibStyle::pagesStyleSheet());
}

// Maps 0, 1 and 2 to the left, middle and right column; any other index yields nullptr, so callers
// must check the result.
ActionListItemPreview* ActionRecommendPage::column(int index) const
{
    switch (index) {
    case 0: return m_pLeftColumn;
    case 1: return m_pMiddleColumn;
    case 2: return m_pRightColumn;
    default: return nullptr;
    }
}

// Rounds up, and an empty list still counts as one page. With a page size of 9, 18 actions give 2
// pages, 19 give 3 and 0 give 1. Without a recommendation it returns -1, which rejects every page
// in the callers' checks.
int ActionRecommendPage::getTotalPageCount() const
{
    if (!m_pRecommendItem)
        return -1;
    const int count = m_pRecommendItem->clickForward.size();
    if (count > 0 && count % kActionsPerPage == 0)
        return count / kActionsPerPage;
    return count / kActionsPerPage + 1;
}

void ActionRecommendPage::updateData(RecommendActItemData* pRecommendItem)
{
    if (!pRecommendItem)
        return;
    m_pRecommendItem = pRecommendItem;
    // Clears before loading, so the flow holds only this recommendation's slide and the columns
    // hold none of the previous one's actions.
    resetUI();
    setImage(m_pRecommendItem->image);
    updatePage(1);
    m_pPager->setCurrentPage(1);
    // Uses the count of the stored recommendation, so it must follow the assignment above.
    m_pPager->UpdatePages(getTotalPageCount());
}

void ActionRecommendPage::resetUI()
{
    m_pFlow->clear();
    clearActionItems();
}

void ActionRecommendPage::clearActionItems()
{
    for (ActionListItemPreview* list : {m_pLeftColumn, m_pMiddleColumn, m_pRightColumn})
        list->ClearItems();
}

void ActionRecommendPage::setImage(const QString& path)
{
    const QImage image(path);
    if (image.isNull()) {
        NelvotronLog::getInstance()->printError(QStringLiteral("Failed to load image file %1").arg(path));
        return;
    }
    m_pFlow->addSlide(image);
    // After the reset there is one slide, so the centre index is 1 / 2 = 0.
    m_pFlow->setCenterIndex(m_pFlow->slideCount() / 2);
    m_pFlow->setBackgroundColor(QColor(QStringLiteral("#404040")));
}

QList<ActItemData*> ActionRecommendPage::getPageActionItems(int page)
{
    QList<ActItemData*> items;
    if (!m_pRecommendItem)
        return items;
    // Pages are 1-based. Page 1 covers indices 0 to kActionsPerPage - 1.
    if (page < 1 || page > getTotalPageCount()) {
        NelvotronLog::getInstance()->printError(QStringLiteral("Input invalid page number: %1").arg(page));
        return items;
    }
    const QList<ActItemData*>& actions = m_pRecommendItem->clickForward;
    // Clamped to the list size, so the last page may be short.
    const int end = qMin(page * kActionsPerPage, int(actions.size()));
    for (int i = (page - 1) * kActionsPerPage; i < end; ++i) {
        ActItemData* action = actions.at(i);
        // Null and repeated pointers are skipped, so a page can hold fewer actions than its slice.
        if (action && !items.contains(action))
            items.append(action);
    }
    return items;
}

void ActionRecommendPage::updatePage(int page)
{
    // Page 0 and negative pages leave the columns untouched, rather than empty.
    if (page <= 0)
        return;
    clearActionItems();
    for (ActItemData* action : getPageActionItems(page)) {
        ActionListItemPreview* target = nullptr;
        // The first column with fewer than kRowsPerColumn rows takes the action: left fills, then
        // middle, then right.
        for (ActionListItemPreview* list : {m_pLeftColumn, m_pMiddleColumn, m_pRightColumn}) {
            if (list->GetTableWidget()->rowCount() < kRowsPerColumn) {
                target = list;
                break;
            }
        }
        // All three columns are full, so the rest of the page's actions are dropped.
        if (!target)
            break;
        target->addItemData(*action);
    }
}

void ActionRecommendPage::slotOnCurrentPageChanged(int nCurPage)
{
    // A page beyond the total is ignored. No recommendation gives a total of -1, so every page is
    // ignored then.
    if (getTotalPageCount() >= nCurPage)
        updatePage(nCurPage);
}

void ActionRecommendPage::slotOnPreviousPageClicked()
{
    // Refills with whatever page the pager now reports.
    const int page = m_pPager->getCurrentPage();
    if (page > 0)
        updatePage(page);
}

void ActionRecommendPage::slotOnNextPageClicked()
{
    const int page = m_pPager->getCurrentPage();
    if (getTotalPageCount() >= page)
        updatePage(page);
}

void ActionRecommendPage::slotOnActionDetailedClicked(ActItemData itemData)
{
    // Tags the action with this page's id, so the receiver knows which page asked for details.
    emit sigActionDetailedClicked(kPageId, itemData);
}

void ActionRecommendPage::slotOnItemCheckBoxClicked()
{
}

// Sets every row's checkbox in all three columns, so a batch download then takes every shown
// action.
void ActionRecommendPage::slotOnSelectAll(bool checked)
{
    for (ActionListItemPreview* list : {m_pLeftColumn, m_pMiddleColumn, m_pRightColumn})
        list->setAllCheckStatus(checked);
}

void ActionRecommendPage::slotOnBatchDownloadClicked()
{
    if (!g_actupdatemgr)
        return;
    // A user id of -1 asks for a login instead of downloading anything.
    if (g_actupdatemgr->GetUserID() == -1) {
        ActionLibLogin::requestLogin();
        return;
    }
    for (ActionListItemPreview* list : {m_pLeftColumn, m_pMiddleColumn, m_pRightColumn})
        downLoadItems(list->GetTableWidget());
}

void ActionRecommendPage::downLoadItems(QTableWidget* table)
{
    if (!table || !g_actupdatemgr)
        return;
    QMap<int, ActItemData> downloaded;
    CActUpdateMangr::GetDownloadedActList(downloaded);
    QList<ActItemData> checked;
    for (int row = 0; row < table->rowCount(); ++row) {
        // A row counts only when column 0 holds a checked QCheckBox and column 1 holds an item.
        // The action is read from column 1's model index.
        const auto* check = qobject_cast<QCheckBox*>(table->cellWidget(row, 0));
        const QTableWidgetItem* item = table->item(row, 1);
        if (!check || !check->isChecked() || !item)
            continue;
        const ActItemData action = ActionRow::action(table->model()->index(row, 1));
        // The client itself refuses actions being downloaded.
        if (!downloaded.contains(action.actionId))
            checked << action;
    }
    // Runs even when nothing is checked; the table is passed along with the list.
    ActionDownloadStart::start(checked, table);
}

void ActionRecommendPage::OnNotify(wqLib::wqObserverSubjectBase* subject, int msg, uint context, uint wParam,
                                   long lParam)
{
    Q_UNUSED(subject);
    Q_UNUSED(context);
    // Forwards to the observer base with this page as target; subject and context are dropped.
    wqLib::wqObserverBase::OnNotify(this, nullptr, 1, msg, 0, wParam, lParam);
}

void ActionRecommendPage::paintEvent(QPaintEvent* event)
{
    // The VEXWidget painting comes first, then the plain widget's.
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}

void ActionRecommendPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_pFlow)
        return;
    // The flow is 32% of the page's height, and slides are a quarter of its width and three
    // quarters of its height. A 1000-pixel-high page gives a 320-pixel flow with 240-pixel-high
    // slides.
    m_pFlow->setFixedHeight(int(float(height()) * 0.32f));
    m_pFlow->setSlideSize(QSize(int(float(m_pFlow->width()) * 0.25f), int(float(m_pFlow->height()) * 0.75f)));
}
