/*
 * A frameless tools widget built from its designer form; it starts hidden, so its owner has to
 * show it.
 */
#include "UIMainLayerLayoutToolsWidget.h"

#include "ui_UIMainLayerLayoutToolsWidget.h"

CUIMainLayerLayoutToolsWidget::CUIMainLayerLayoutToolsWidget(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui_CUIMainLayerLayoutToolsWidget)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    hide();
}

CUIMainLayerLayoutToolsWidget::~CUIMainLayerLayoutToolsWidget()
{
    delete m_pUi;
}
