/*
 * A home-page box for one action group. It has five category buttons, a list holding one page of
 * at most kPageSize actions, next and more buttons, and favour/download buttons shown over the
 * hovered row. Checking a category or pressing next clears the list and sends QueryActList, and
 * only answers with m_nListRequestId fill it. Hovering a row asks whether its action is a
 * favourite; the answer restyles the two buttons and shows them, and they then favour, unfavour or
 * download the action recorded at hover time.
 */
#include "HomePageItemPreview.h"

#include "ActUpdateMangr.h"
#include "ActionDownloadStart.h"
#include "ActionHoverButtons.h"
#include "ActionLibLogin.h"
#include "DownLoadItemDelegate.h"
#include "IActionListItemPreview.h"
#include "QueryFailureNotice.h"
#include "VEXLogin.h"
#include "ui_HomePageItemPreview.h"

#include <QPushButton>
#include <QTableWidget>

namespace {

bool isSectionType(int type)
{
    return type >= eTypeDance && type <= eTypeEducation;
}

// The zone code of the logged-in user as the country code of list queries (0: none).
int countryCode()
{
    // Qt's toInt gives 0 for an empty or non-numeric zone code.
    return g_userinfo.m_ZoneCode.toInt();
}

} // namespace

HomePageItemPreview::HomePageItemPreview(emActionGroup group, QWidget* parent)
    : QWidget(parent)
    , m_eGroup(group)
    , ui(new Ui_HomePageItemPreview)
{
    registerActItemDataMetaType();
    ui->setupUi(this);

    connect(ui->pbHomePageDances, &QPushButton::clicked, this, &HomePageItemPreview::SigDancesClicked);
    connect(ui->pbHomePageStory, &QPushButton::clicked, this, &HomePageItemPreview::SigStoriesClicked);
    connect(ui->pbMore, &QPushButton::clicked, this, &HomePageItemPreview::OnMoreBtnClicked);
    connect(ui->pbNext, &QPushButton::clicked, this, &HomePageItemPreview::OnNextBtnClicked);

    m_pList = ui->iActionListItemPreview;
    m_pList->setMinimumHeight(64);
    // The list grows with its rows between these bounds.
    m_pList->setMaximumHeight(550);
    setMaximumWidth(DownLoadItemDelegate::getItemMaxWidth());

    // The hover buttons belong to the list; they stay hidden until OnIsCollectResult shows them.
    m_pFavourBtn = m_pList->getFirstBtn();
    m_pDownloadBtn = m_pList->getSecondBtn();
    m_pFavourBtn->hide();
    // The library style sheet addresses the two buttons by these names.
    m_pFavourBtn->setObjectName(QStringLiteral("pbActionListItemFavor"));
    m_pDownloadBtn->setObjectName(QStringLiteral("pbActionListItemDownLoad"));
    m_pDownloadBtn->hide();

    connect(m_pList, &IActionListItemPreview::SigActionPreviewClicked, this,
            &HomePageItemPreview::SigActionPreviewClicked);
    connect(m_pList, &IActionListItemPreview::sigCellEntered, this, &HomePageItemPreview::OnCellEntered);
    connect(m_pDownloadBtn, &QPushButton::clicked, this, &HomePageItemPreview::OnDownload);
    connect(m_pFavourBtn, &QPushButton::clicked, this, &HomePageItemPreview::OnCollection);

    new QueryFailureNotice(m_pList, [this] { return m_nListRequestId; });
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, this, &HomePageItemPreview::OnItemDate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemUpdate, this, &HomePageItemPreview::OnItemUpdate);
        connect(g_actupdatemgr, &CActUpdateMangr::SigTotalPage, this, &HomePageItemPreview::OnTotalPage);
        connect(g_actupdatemgr, &CActUpdateMangr::SigIsCollectResult, this, &HomePageItemPreview::OnIsCollectResult);
    }

    // Ids eTypeDance to eTypeEducation index this array as types[id - 1], so its order follows the
    // enum's order.
    QPushButton* const types[] = {ui->pbHomePageDances, ui->pbHomePageStory, ui->pbHomePageSports,
                                  ui->pbHomePageMusics, ui->pbHomePageEducation};
    for (int id = eTypeDance; id <= eTypeEducation; ++id)
        m_typeGroup.addButton(types[id - 1], id);
    m_typeGroup.setExclusive(true);
    connect(&m_typeGroup, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), this,
            &HomePageItemPreview::OnButtonToggled);
    // The toggle sends the first query.
    ui->pbHomePageDances->setChecked(true);
}

HomePageItemPreview::~HomePageItemPreview()
{
    delete ui;
}

void HomePageItemPreview::SetTitle(const QString& title)
{
    ui->labelTitle->setText(title);
}

void HomePageItemPreview::queryPage()
{
    // Callers check g_actupdatemgr before calling; this does not.
    m_pList->ClearItems();
    m_nListRequestId = g_actupdatemgr->QueryActList(m_eGroup, m_eType, m_nCurPage, kPageSize, m_nListRequestId,
                                                    countryCode());
}

void HomePageItemPreview::UpdateActionListItems(int type)
{
    QAbstractButton* button = m_typeGroup.button(type);
    if (!isSectionType(type) || !button)
        return;
    // Checking an already checked button emits no toggle, so the query is sent directly.
    if (button->isChecked()) {
        if (!g_actupdatemgr)
            return;
        m_nCurPage = 1;
        m_eType = emActionType(type);
        queryPage();
        return;
    }
    // The toggle sends the query.
    button->setChecked(true);
}

void HomePageItemPreview::OnButtonToggled(int id, bool bChecked)
{
    // The button going off reports too.
    if (!isSectionType(id) || !g_actupdatemgr || !bChecked)
        return;
    m_nCurPage = 1;
    m_eType = emActionType(id);
    queryPage();
}

void HomePageItemPreview::OnNextBtnClicked()
{
    if (!g_actupdatemgr)
        return;
    // From the last page (or while no count is known) back to the first.
    m_nCurPage = m_nCurPage < m_nTotalPage ? m_nCurPage + 1 : 1;
    queryPage();
}

void HomePageItemPreview::OnMoreBtnClicked()
{
    emit SigMoreBtnClicked(m_eGroup, m_eType);
}

void HomePageItemPreview::OnTotalPage(int requestID, int nTotalPage)
{
    // The count from an older query is ignored, so stale totals never drive OnNextBtnClicked.
    if (requestID == m_nListRequestId)
        m_nTotalPage = nTotalPage;
}

void HomePageItemPreview::OnItemDate(int requestID, ActItemData itemData, int nTotalPage)
{
    Q_UNUSED(nTotalPage);
    if (requestID != m_nListRequestId)
        return;
    QTableWidget* table = m_pList->GetTableWidget();
    // A page has five rows; more in one answer are dropped, and so is an action reported
    // again (its preview picture failed).
    if (!table || table->rowCount() >= kPageSize || m_pList->holdsAction(itemData.actionId))
        return;
    m_pList->addItemData(itemData);
}

void HomePageItemPreview::OnItemUpdate()
{
    // A stored thumbnail is picked up at the next paint, which this requests.
    if (QTableWidget* table = m_pList->GetTableWidget())
        table->viewport()->update();
}

void HomePageItemPreview::OnCellEntered(int row, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    // The buttons stay hidden until the answer to this row's favourite query arrives.
    m_pFavourBtn->hide();
    m_pDownloadBtn->hide();
    m_curItemData = m_pList->getCurItemData();
    // Asked for a logged-out user too (user id -1): the answer shows the buttons.
    if (g_actupdatemgr)
        m_nFavourRequestId = g_actupdatemgr->QueryActFavour(g_actupdatemgr->GetUserID(), m_curItemData.actionId);
}

void HomePageItemPreview::OnIsCollectResult(int requestID, int nActionID, int nRet)
{
    Q_UNUSED(nActionID);
    if (requestID != m_nFavourRequestId)
        return;
    // Only 1 counts as favoured; every other result shows the not-favoured style.
    m_bFavoured = nRet == 1;
    m_pFavourBtn->setStyleSheet(m_bFavoured ? ActionHoverButtons::favouredStyle()
                                            : ActionHoverButtons::notFavouredStyle());
    m_pDownloadBtn->setStyleSheet(ActionHoverButtons::isDownloadedOrDownloading(m_curItemData)
                                      ? ActionHoverButtons::downloadedStyle()
                                      : ActionHoverButtons::notDownloadedStyle());
    // The buttons come back once the favourite state of the hovered action is known.
    if (m_pList->hoveredRow() != -1) {
        m_pFavourBtn->show();
        m_pDownloadBtn->show();
    }
}

void HomePageItemPreview::OnCollection()
{
    if (!ActionLibLogin::ensureLoggedIn())
        return;
    const int userId = g_actupdatemgr->GetUserID();
    // The new request id is kept where OnIsCollectResult matches answers, so that answer restyles
    // the favour button.
    m_nFavourRequestId = m_bFavoured ? g_actupdatemgr->UnfavourAction(userId, m_curItemData.actionId)
                                     : g_actupdatemgr->FavourAction(userId, m_curItemData.actionId);
}

void HomePageItemPreview::OnDownload()
{
    if (!ActionLibLogin::ensureLoggedIn())
        return;
    // Pressed whether or not a download started (a refused one is downloaded or under way),
    // unless it cannot start (the user is told why).
    if (!ActionDownloadStart::start({m_curItemData}, this))
        return;
    // Only the style changes; the button stays shown.
    if (m_pDownloadBtn)
        m_pDownloadBtn->setStyleSheet(ActionHoverButtons::downloadedStyle());
}
