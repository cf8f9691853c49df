#include "ActionRecommendPage.h"

ActionRecommendPage::ActionRecommendPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActionRecommendPage"));
}

ActionRecommendPage::~ActionRecommendPage() = default;

void ActionRecommendPage::updateData(RecommendActItemData*) {}
