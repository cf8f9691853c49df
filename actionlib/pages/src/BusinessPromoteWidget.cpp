#include "BusinessPromoteWidget.h"

BusinessPromoteWidget::BusinessPromoteWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BusinessPromoteWidget"));
}

BusinessPromoteWidget::~BusinessPromoteWidget() = default;

void BusinessPromoteWidget::requestRankActionList() {}
void BusinessPromoteWidget::slotUpdateData(BusinessPromoteData*) {}
