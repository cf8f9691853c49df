#include "UILayerCommonImpl.h"

#include "ActionBlockDataManager.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"

#include <climits>

namespace {

// Whole units of a group time; data may carry NaN or huge floats.
int truncUnits(float value)
{
    if (value != value)
        return 0;
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

} // namespace

CUILayerCommonImpl::CUILayerCommonImpl() = default;

CUILayerCommonImpl::~CUILayerCommonImpl()
{
    m_selectedGroups.clear();
    if (m_pDataManager) {
        m_pDataManager->ReleaseBlockData();
        delete m_pDataManager;
        m_pDataManager = nullptr;
    }
}

bool CUILayerCommonImpl::Connect(QWidget* parent)
{
    m_pDataManager = new CActionBlockDataManager;
    m_pDataManager->InitBlockData();
    m_pParent = parent;
    CreateOptionHandler();
    return true;
}

bool CUILayerCommonImpl::ReleaseConnection()
{
    if (m_pDataManager) {
        m_pDataManager->ReleaseBlockData();
        delete m_pDataManager;
        m_pDataManager = nullptr;
    }
    if (m_pOptionHandler) {
        m_pOptionHandler->ReleaseConnection();
        m_pOptionHandler = nullptr;
    }
    m_selectedGroups.clear();
    return true;
}

void CUILayerCommonImpl::OnLButtonDBClick(int) {}

void CUILayerCommonImpl::OnLButtonDown(int column, QPoint, float)
{
    m_bPressed = true;
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
}

void CUILayerCommonImpl::OnLButtonDownAndShift(int) {}

void CUILayerCommonImpl::OnLButtonUpAndShift()
{
    m_bPressed = false;
}

void CUILayerCommonImpl::OnLButtonUp(QPoint)
{
    m_bPressed = false;
}

bool CUILayerCommonImpl::GetData(char** data, int& length)
{
    if (m_pDataManager)
        m_pDataManager->GetData(data, length);
    return true;
}

bool CUILayerCommonImpl::SetData(char* data, int length)
{
    if (!m_pDataManager)
        return true;
    m_pDataManager->ClearBlockData();
    m_pDataManager->SetData(data, length);
    return true;
}

void CUILayerCommonImpl::AdjustData()
{
    if (!m_pDataManager)
        return;
    float t = 0;
    for (int i = 0; i < m_pDataManager->GetCount(); ++i) {
        CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        group->SetStartTime(t);
        t += group->GetActionAllTimeSum();
        group->SetEndTime(t);
    }
}

void CUILayerCommonImpl::SetHScrollOffset(int cells)
{
    m_nScrollOffset = cells * (GetCellWidth() + GetLineThick());
}

void CUILayerCommonImpl::SetScalevalue(int value)
{
    if (m_pLayerManager)
        m_pLayerManager->FreshTimeScaleValues(value);
}

int CUILayerCommonImpl::GetScaleValue()
{
    return m_pLayerManager ? m_pLayerManager->GetTimeScaleValues() : 0;
}

void CUILayerCommonImpl::GetLayerWidth(int& width)
{
    width = (GetCellWidth() + GetLineThick()) * GetCellCount();
}

int CUILayerCommonImpl::GetCellCount()
{
    return m_pLayerManager ? m_pLayerManager->GetCellCount() : 0;
}

void CUILayerCommonImpl::SetCellWidth(int width)
{
    if (m_pLayerManager)
        m_pLayerManager->SetCellWidth(width);
}

int CUILayerCommonImpl::GetCellWidth()
{
    return m_pLayerManager ? m_pLayerManager->GetCellWidth() : 0;
}

void CUILayerCommonImpl::SetLineThick(int thick)
{
    if (m_pLayerManager)
        m_pLayerManager->SetLineThick(thick);
}

int CUILayerCommonImpl::GetLineThick()
{
    return m_pLayerManager ? m_pLayerManager->GetLineThick() : 0;
}

int CUILayerCommonImpl::GetMaxTimeCellCount()
{
    if (!m_pDataManager)
        return 0;
    const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
    return last ? truncUnits(last->GetEndTime()) : 0;
}

void CUILayerCommonImpl::SetLayerMenuState(bool playing)
{
    m_bPlaying = playing;
    m_bMenuLocked = playing;
}

void CUILayerCommonImpl::onCancelPlayMotionBlock()
{
    if (!m_pLayerManager)
        return;
    m_pLayerManager->IUILayerManager_SingleBlockPlayingStop(GetType());
    m_bPlaying = false;
    m_bMenuLocked = false;
}

void CUILayerCommonImpl::TreeToView(char*, int, int, QString) {}

void CUILayerCommonImpl::DoMenuCommand(unsigned int, int column)
{
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
}

void CUILayerCommonImpl::ILayerOptionHandler_OnAddActionBlock(int, CActionBlockData*, QString, bool) {}

void CUILayerCommonImpl::ILayerOptionHandler_OnSelectGroupManageChange(int groupId, int)
{
    if (!m_pLayerManager)
        return;
    ClearSelectGroupBlock();
    m_selectedGroups.append(groupId);
    const CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(groupId) : nullptr;
    if (group)
        m_pLayerManager->UpdateMP3Action(groupId, float(truncUnits(group->GetStartTime())));
}

void CUILayerCommonImpl::ILayerOptionHandler_OnSelectActionManageChange(int groupId, int frameIndex)
{
    if (m_pLayerManager)
        m_pLayerManager->UpdateMP3Action(groupId, float(frameIndex));
}

void CUILayerCommonImpl::ILayerOptionHandler_OnActionBlockDataChange(int groupId, int frameId, float delta)
{
    CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(groupId) : nullptr;
    if (!group || !group->FindBlockData(frameId))
        return;
    group->SetEndTime(group->GetEndTime() + delta);
    AdjustAllGroupTime(group, delta);
    if (m_pLayerManager) {
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
        m_pLayerManager->UpdateMP3Action(groupId, float(m_pLayerManager->GetCurrentSelectCol()));
    }
}

void CUILayerCommonImpl::ILayerOptionHandler_OnGroupManagerChange(int groupId, float delta, bool updateTimeline)
{
    CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(groupId) : nullptr;
    if (!group)
        return;
    group->RecalculateTime();
    if (!m_pLayerManager)
        return;
    AdjustAllGroupTime(group, delta);
    int groupIndex = -1, frameIndex = -1, offset = 0;
    m_pDataManager->getSelectGroupFrameArrayIndex(m_pLayerManager->GetCurrentSelectCol(), groupIndex,
                                                  frameIndex, offset);
    if (frameIndex < 0)
        frameIndex = group->GetActionCount() - 1;
    if (updateTimeline)
        m_pLayerManager->UpdateMP3Widget(m_pDataManager, groupId, frameIndex);
    m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, groupId, frameIndex);
    m_pLayerManager->IUILayerManager_SetModifiedState(true);
}

void CUILayerCommonImpl::ILayerOptionHandler_SetScaleValue(int value)
{
    if (value != 0)
        SetScalevalue(value);
}

void CUILayerCommonImpl::ILayerOptionHandler_OnDeleteGroupBlock(bool) {}

void CUILayerCommonImpl::ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData* frame)
{
    if (frame && m_pLayerManager)
        m_pLayerManager->IUILayerManager_SingleBlockPlaying(GetType(), frame);
}

void CUILayerCommonImpl::ILayerOptionHandler_ModifyGroupName(int) {}

void CUILayerCommonImpl::ILayerOptionHandler_CopyGroup() {}

void CUILayerCommonImpl::ILayerOptionHandler_PasteGroup(int) {}

void CUILayerCommonImpl::ILayerOptionHandler_SetSelectGroupBlock(int column)
{
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
}

void CUILayerCommonImpl::ILayerOptionHandler_SetModifiedState(bool modified)
{
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(modified);
}

void CUILayerCommonImpl::ILayerOptionHandler_InsertGroupByMenu(CActionBlockData*, int) {}

void CUILayerCommonImpl::ILayerOptionHanlder_UnitedSimulation()
{
    if (m_pLayerManager)
        m_pLayerManager->TotalLayerPlaying();
}

void CUILayerCommonImpl::ILayerOptionHanlder_PauseUnitedSimulation()
{
    if (m_pLayerManager)
        m_pLayerManager->PauseTotalLayerDebug();
}

void CUILayerCommonImpl::ILayerOptionHanlder_StopUnitedSimulation()
{
    if (m_pLayerManager)
        m_pLayerManager->StopTotalLayerDebug();
}

void CUILayerCommonImpl::ILayerOptionHandler_HasMotionData(bool hasData)
{
    if (m_pLayerManager)
        m_pLayerManager->HasMotionData(hasData);
}

void CUILayerCommonImpl::ILayerOptionHandler_SetMusicModifiedState(bool modified)
{
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetMusicModifiedState(modified);
}

bool CUILayerCommonImpl::ILayerOptionHandler_GetMusicModifiedState()
{
    return m_pLayerManager ? m_pLayerManager->IUILayerManager_GetMusicModifiedState() : false;
}

int CUILayerCommonImpl::ILayerOptionHandler_GetPlayType()
{
    return m_pLayerManager ? m_pLayerManager->IUILayerManager_GetCurPlayType() : 0;
}

void CUILayerCommonImpl::PlayEvent_OnDebugStop(int, int)
{
    m_bMenuLocked = false;
    if (m_pOptionHandler)
        m_pOptionHandler->SetControlState(true, 1);
    m_bPlaying = false;
}

void CUILayerCommonImpl::SetSelectGroupBlock(int column)
{
    if (!m_pDataManager)
        return;
    const float t = float(column);
    for (int i = m_pDataManager->FirstGroupIndex(t); i < m_pDataManager->EndIndex(); ++i) {
        const CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        if (group && group->GetStartTime() <= t && t < group->GetEndTime()) {
            if (!m_selectedGroups.contains(group->GetID()))
                m_selectedGroups.append(group->GetID());
            return;
        }
    }
}

void CUILayerCommonImpl::AdjustAllGroupTime(CActionBlockGroupManager* group, float delta)
{
    if (!m_pDataManager || !group)
        return;
    const int index = m_pDataManager->GetIndexByID(group->GetID());
    if (index >= 0 && index < m_pDataManager->GetCount() - 1) {
        for (int i = index + 1; i < m_pDataManager->GetCount(); ++i) {
            CActionBlockGroupManager* later = m_pDataManager->GetAt(i);
            later->SetStartTime(later->GetStartTime() + delta);
            later->SetEndTime(later->GetEndTime() + delta);
        }
        const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
        UpdateTimelineLength(truncUnits(last->GetEndTime()));
    } else {
        UpdateTimelineLength(truncUnits(group->GetEndTime()));
    }
}

void CUILayerCommonImpl::MoveAllGourpTime(CActionBlockGroupManager* group, float delta)
{
    if (!group)
        return;
    group->SetStartTime(group->GetStartTime() + delta);
    group->SetEndTime(group->GetEndTime() + delta);
    AdjustAllGroupTime(group, delta);
}

void CUILayerCommonImpl::UpdateTimelineLength(int time)
{
    if (!m_pLayerManager)
        return;
    const int longest = m_pLayerManager->GetNewMaxCellCount(time);
    int cells = longest / 100 + 5;
    if (longest % 100 != 0)
        cells += 1;
    m_pLayerManager->SetCellCount(cells);
}
