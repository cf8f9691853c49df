#include "ActionDetailWidget.h"

ActionDetailWidget::ActionDetailWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActionDetailWidget"));
}

ActionDetailWidget::~ActionDetailWidget() = default;

void ActionDetailWidget::SetUserLogIn(bool) {}
void ActionDetailWidget::slotOnActionPreviewClicked(ActItemData) {}
void ActionDetailWidget::OnIsCollectResult(int, int, int) {}
