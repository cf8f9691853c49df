#pragma once
// The music layer: its groups are the music blocks of the project data. Its option panel
// (the music timeline) and music loading come with the music panel; for now it keeps and
// writes back its data model.
#include "UILayerCommonImpl.h"

class CUIMusicLayer : public CUILayerCommonImpl
{
public:
    int GetType() override;
    QString GetLayerName() override;
    int GetCellHeight() override { return 100; }
};
