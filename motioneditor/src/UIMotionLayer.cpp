#include "UIMotionLayer.h"

#include "ActionBlockDataManager.h"
#include "LayerTypes.h"

#include <QCoreApplication>

bool CUIMotionLayer::Connect(QWidget* parent)
{
    m_pParent = parent;
    return CUILayerCommonImpl::Connect(parent);
}

int CUIMotionLayer::GetType()
{
    return ACTION_LAYER_MOTION;
}

QString CUIMotionLayer::GetLayerName()
{
    return QCoreApplication::translate("CUIMotionLayer", "");
}

void CUIMotionLayer::GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset)
{
    if (m_pDataManager)
        m_pDataManager->getSelectGroupFrameArrayIndex(column, groupIndex, frameIndex, offset);
}

void CUIMotionLayer::GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset,
                                          float time)
{
    if (m_pDataManager)
        m_pDataManager->getSelectGroupFrameArrayIndex(column, time, groupIndex, frameIndex, offset);
}
