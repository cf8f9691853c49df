#pragma once
// The motion layer: the groups and frames the user edits. Its option panel, pointer
// handling and menu commands come with the motion panel; for now it keeps and writes back
// its data model.
#include "UILayerCommonImpl.h"

class CUIMotionLayer : public CUILayerCommonImpl
{
public:
    bool Connect(QWidget* parent) override;
    int GetType() override;
    QString GetLayerName() override;
    void GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset) override;
    void GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset, float time);
};
