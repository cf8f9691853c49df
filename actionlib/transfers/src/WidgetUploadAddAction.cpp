#include "WidgetUploadAddAction.h"

WidgetUploadAddAction::WidgetUploadAddAction(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetUploadAddAction"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    hide();
}

WidgetUploadAddAction::~WidgetUploadAddAction() = default;

void WidgetUploadAddAction::ClearContents()
{
    m_nSchemId = -1;
}

void WidgetUploadAddAction::setSchemId(int nSchemId)
{
    m_nSchemId = nSchemId;
}
