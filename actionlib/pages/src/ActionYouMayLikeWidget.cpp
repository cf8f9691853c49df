/*
 * Lists up to eight actions related to the one being shown, asked of g_actupdatemgr one query at a
 * time. Answers arrive one action at a time through slotOnItemDate. Only answers for the newest
 * request id are kept, and the shown action and repeats are skipped. A QueryFailureNotice on the
 * list reads the pending id through a lambda, so it always sees the newest request.
 */
#include "ActionYouMayLikeWidget.h"

#include "ActUpdateMangr.h"
#include "ActionListItemPreview.h"
#include "DownLoadItemDelegate.h"
#include "NelvotronLog.h"
#include "QueryFailureNotice.h"
#include "VEXLogin.h"
#include "VEXWidget.h"
#include "ui_ActionYouMayLikeWidget.h"

#include <QScrollBar>
#include <QTableWidget>

namespace {
// One more than the rows shown, so that eight remain when the shown action is among them.
constexpr int kRequestedActions = 9;
// The most rows the list ever holds; slotOnItemDate stops adding at this count.
constexpr int kMaxRows = 8;
} // namespace

ActionYouMayLikeWidget::ActionYouMayLikeWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_ActionYouMayLikeWidget)
{
    ui->setupUi(this);
    initUI();
}

ActionYouMayLikeWidget::~ActionYouMayLikeWidget()
{
    delete ui;
}

void ActionYouMayLikeWidget::initUI()
{
    m_pListPreview = new ActionListItemPreview(this);
    QTableWidget* table = m_pListPreview->GetTableWidget();
    table->setColumnCount(3);
    table->setColumnWidth(0, 26);
    // The checkbox column is hidden, since this list offers no batch selection.
    table->setColumnHidden(0, true);
    table->setColumnWidth(2, 65);
    connect(m_pListPreview, &IActionListItemPreview::SigActionPreviewClicked, this,
            &ActionYouMayLikeWidget::sigOnActionPreviewClicked);
    connect(ui->pbMore, &QPushButton::clicked, this, &ActionYouMayLikeWidget::slotOnMoreClicked);
    ui->verticalLayoutActList->addWidget(m_pListPreview);
    ui->verticalLayoutActList->addStretch(1);
    m_pListPreview->ClearItems();
    // The lambda reads the member on each call, so a later request's id replaces the earlier one
    // it watches.
    new QueryFailureNotice(m_pListPreview, [this] { return m_nPendingRequestId; });
}

void ActionYouMayLikeWidget::requestForYouMayLikeAction(emActionGroup eGroup, emActionType eType)
{
    if (!g_actupdatemgr)
        return;
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("[requestForYouMayLikeAction]request for action list: action group: %1, action type: %2, "
                       "page: %3, action/page: %4, request ID: %5, zone: %6")
            .arg(eGroup)
            .arg(eType)
            .arg(1)
            .arg(kMaxRows)
            .arg(m_nPendingRequestId)
            .arg(g_userinfo.m_ZoneCode));
    // The returned id becomes the pending one. Answers still arriving for an earlier request then
    // fail the check in slotOnItemDate.
    m_nPendingRequestId = g_actupdatemgr->QueryActList(eGroup, eType, 1, kRequestedActions, m_nPendingRequestId,
                                                       g_userinfo.m_ZoneCode.toInt());
}

void ActionYouMayLikeWidget::setCurrentItemData(const ActItemData& itemData)
{
    // Only its actionId is used, to keep the shown action out of the list. It should be set before
    // answers arrive.
    m_currentItem = itemData;
}

void ActionYouMayLikeWidget::resetUI()
{
    m_pListPreview->ClearItems();
}

void ActionYouMayLikeWidget::slotOnItemDate(int requestID, ActItemData itemData, int nTotalPage)
{
    Q_UNUSED(nTotalPage);
    // Stale answers and the shown action itself are dropped.
    if (requestID != m_nPendingRequestId || itemData.actionId == m_currentItem.actionId)
        return;
    // An action reported again (its preview picture failed) is shown already.
    if (m_pListPreview->GetTableWidget()->rowCount() >= kMaxRows || m_pListPreview->holdsAction(itemData.actionId))
        return;
    m_pListPreview->addItemData(itemData);
    // Hides the checkboxes again after each row is added.
    m_pListPreview->setCheckVisual(false);
}

void ActionYouMayLikeWidget::slotOnMoreClicked()
{
    emit sigOnMoreClicked();
}

void ActionYouMayLikeWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    VEXWidget::paintEvent(this);
}

void ActionYouMayLikeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list fits inside the scroll area, beside its vertical bar: as wide as this widget
    // it would stick out by the left margin and the bar, and the area would scroll sideways.
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right() - 2 * ui->scrollArea->frameWidth()
                     - ui->scrollArea->verticalScrollBar()->sizeHint().width();
    // Clamped between 0 and the delegate's item width. A 400-pixel widget with 10-pixel margins,
    // 1-pixel frame and 12-pixel bar gives 400 - 20 - 2 - 12 = 366.
    m_pListPreview->setFixedWidth(qBound(0, room, DownLoadItemDelegate::getItemMaxWidth()));
}
