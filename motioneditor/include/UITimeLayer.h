#pragma once
// The time layer: carries the timeline's time scale and cell count through the project
// data. It has no groups, no option panel and draws nothing.
#include "UILayerCommonImpl.h"

class CUITimeLayer : public CUILayerCommonImpl
{
public:
    CUITimeLayer();
    ~CUITimeLayer() override;

    bool Connect(QWidget* parent) override;
    bool ReleaseConnection() override;
    void OnDraw() override {}
    // 8 bytes: int32 time scale, int32 cell count (the layer manager's).
    bool GetData(char** data, int& length) override;
    // 8 bytes as written; 4 bytes (old projects): scale 20, cells = value / 20.
    bool SetData(char* data, int length) override;
    int GetType() override;
    QString GetLayerName() override;
    void SetPosition(int x, int y) override;
    void SetHScrollOffset(int cells) override;

    void SetCurrentSelectCol(int column) { m_nCurrentCol = column; }
    int GetCurrentSelectCol() const { return m_nCurrentCol; }
    int GetScrollOffset() const { return m_nScrollOffset; }

private:
    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nLineThick = 1;
    int m_nCellWidth = 99;
    int m_nScrollOffset = 0;
    int m_nCurrentCol = 100;
};
