#include "CPromotePopUpWidget.h"

CPromotePopUpWidget::CPromotePopUpWidget(QWidget* parent)
    : VEXWidget(parent)
{
    setObjectName(QStringLiteral("CPromotePopUpWidget"));
    applyVEXWinFlags(this);
    hide();
}

CPromotePopUpWidget::~CPromotePopUpWidget() = default;

void CPromotePopUpWidget::updateImage(const QString&) {}
