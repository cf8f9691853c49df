#include "UITimeLayer.h"

#include "ByteRecordReader.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"

#include <QCoreApplication>

namespace {
// The timeline's default time scale (ms per unit): a scale of 0 or less would be used as a
// divisor by the first frame operation.
constexpr int DefaultTimeScale = 10;
}

CUITimeLayer::CUITimeLayer() = default;

CUITimeLayer::~CUITimeLayer() = default;

bool CUITimeLayer::Connect(QWidget* parent)
{
    m_pParent = parent;
    return true;
}

bool CUITimeLayer::ReleaseConnection()
{
    return true;
}

bool CUITimeLayer::GetData(char** data, int& length)
{
    if (!data)
        return false;
    std::vector<char> out;
    ByteRecordWriter::appendInt32(out, m_pLayerManager ? m_pLayerManager->GetTimeScaleValues() : DefaultTimeScale);
    ByteRecordWriter::appendInt32(out, m_pLayerManager ? m_pLayerManager->GetCellCount() : 0);
    length = int(out.size());
    *data = ByteRecordWriter::toNewBuffer(out);
    return true;
}

bool CUITimeLayer::SetData(char* data, int length)
{
    CByteRecordReader reader(data, length);
    int scale = 0, cells = 0;
    if (length == 4) {
        int value = 0;
        reader.readInt32(value);
        scale = 20;
        cells = value / 20;
    } else if (!reader.readInt32(scale) || !reader.readInt32(cells)) {
        // 1 to 3 or 5 to 7 bytes: not a time block; the timeline keeps its values.
        return true;
    }
    if (!m_pLayerManager)
        return true;
    m_pLayerManager->SetTimeScaleValues(scale > 0 ? scale : DefaultTimeScale);
    m_pLayerManager->SetCellCount(cells);
    return true;
}

int CUITimeLayer::GetType()
{
    return ACTION_LAYER_TIME;
}

QString CUITimeLayer::GetLayerName()
{
    return QCoreApplication::translate("CUITimeLayer", "");
}

void CUITimeLayer::SetPosition(int x, int y)
{
    m_nPosX = x;
    m_nPosY = y;
}

void CUITimeLayer::SetHScrollOffset(int cells)
{
    m_nScrollOffset = cells * (m_nLineThick + m_nCellWidth);
}
