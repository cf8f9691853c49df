#include "ActionLibWidget.h"

#include "PromotionRecords.h"
#include "RecommendActItemData.h"

ActionLibWidget::ActionLibWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActionLibWidget"));
}

ActionLibWidget::~ActionLibWidget()
{
    qDeleteAll(m_banners);
    qDeleteAll(m_schemes);
}

void ActionLibWidget::requestBusinessPromoteList() {}
void ActionLibWidget::requestRecommendActionList() {}
void ActionLibWidget::UpdatePreviewItemList() {}

void ActionLibWidget::slotOnAddRecommendAction(RecommendActItemData* pRecommendItem)
{
    if (pRecommendItem && !m_banners.contains(pRecommendItem))
        m_banners.append(pRecommendItem);
}

void ActionLibWidget::slotOnAddBusinessPromoteData(BusinessPromoteData* pPromoteItem)
{
    if (pPromoteItem && !m_schemes.contains(pPromoteItem))
        m_schemes.append(pPromoteItem);
}

void ActionLibWidget::slotOnClickPopUpPage() {}
