/*
 * Implements a timeline layer that owns a CActionBlockDataManager of groups. Each group spans
 * [start, end) in time units and holds frames. Mouse handlers and option-panel callbacks select,
 * merge, insert, delete and retime groups; later groups are then shifted so that the spans stay in
 * step, and the timeline length is recomputed. Changes are pushed to the layer manager with
 * g_IsUpdateUIByData set around those calls. m_selectedGroups holds the selected group ids. Edits
 * that can be undone are bracketed by beginUndoStep and endUndoStep snapshots.
 */
#include "UILayerCommonImpl.h"

#include "ActionBlockDataManager.h"
#include "CMessageBox.h"
#include "DialogBlockDescription.h"
#include "EditorStyle.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"
#include "CModalRunner.h"
#include "Util.h"
#include "VEXUndoRedoManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMimeData>
#include <QWidget>

#include <climits>
#include <cmath>

namespace {

// Used whenever the layer manager reports no positive time scale.
constexpr int DefaultTimeScale = 10;
// Tag stored as a group's extra block data; 540 writes it without the trailing NUL, so 6 bytes.
const char MotionMarker[] = "motion";
// Number of 16-bit units in a description, since each unit takes two bytes.
constexpr int DescriptionUnits = CActionBlockGroupManager::DescriptionBytes / 2;

QString groupDescription(const CActionBlockGroupManager* group)
{
    return WCHARToQString(group->GetDescription(), CActionBlockGroupManager::DescriptionBytes);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("CUILayerCommonImpl", text);
}

} // namespace

int CUILayerCommonImpl::truncUnits(float value)
{
    // value != value holds only for NaN, which maps to 0.
    if (value != value)
        return 0;
    // 2147483647.0f rounds up to 2^31 as a float, so anything at or above it is out of int range
    // and is capped. Otherwise the value truncates toward zero: 12.9 gives 12 and -3.7 gives -3.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

void CUILayerCommonImpl::markAsMotion(CActionBlockGroupManager* group)
{
    group->SetExtBlockData(MotionMarker, int(sizeof MotionMarker) - 1);
}

void CUILayerCommonImpl::setGroupDescription(CActionBlockGroupManager* group, const QString& text)
{
    // The zeroed buffer leaves shorter text NUL-padded, and longer text is cut to DescriptionUnits
    // units first.
    ushort units[DescriptionUnits] = {};
    QStringToWCHAR(units, text.left(DescriptionUnits));
    group->SetDescription(units);
}

CUILayerCommonImpl::CUILayerCommonImpl()
    : m_pGroupClipboard(new QMimeData)
{
}

CUILayerCommonImpl::~CUILayerCommonImpl()
{
    m_selectedGroups.clear();
    if (m_pDataManager) {
        m_pDataManager->ReleaseBlockData();
        delete m_pDataManager;
        m_pDataManager = nullptr;
    }
}

// Most methods return early while m_pDataManager is null, so Connect must run before data is set
// or edited.
bool CUILayerCommonImpl::Connect(QWidget* parent)
{
    m_pDataManager = new CActionBlockDataManager;
    m_pDataManager->InitBlockData();
    m_pParent = parent;
    CreateOptionHandler();
    return true;
}

// The option handler is disconnected and forgotten, not deleted here. The selection is cleared so
// that it holds no ids of the freed groups.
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

void CUILayerCommonImpl::OnLButtonDBClick(int column)
{
    editGroupDescription(column);
}

// A plain click replaces the selection with the group under the column, if any.
void CUILayerCommonImpl::OnLButtonDown(int column, QPoint, float)
{
    m_bPressed = true;
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
}

// Extends the selection from the currently selected group. Example: the first group spans [10,20).
// A shift-click at 35 selects every group starting in [10,35], and one at 5 selects every group
// ending in [5,20]. Both sets include the first group itself. A click inside [10,20] selects only
// the group under it.
void CUILayerCommonImpl::OnLButtonDownAndShift(int column)
{
    const int firstId = GetSelectGroupBlock();
    const CActionBlockGroupManager* first =
        firstId != -1 && m_pDataManager ? m_pDataManager->FindBlockData(firstId) : nullptr;
    ClearSelectGroupBlock();
    if (!first) {
        SetSelectGroupBlock(column);
        return;
    }
    const float t = float(column);
    const float start = first->GetStartTime();
    const float end = first->GetEndTime();
    if (t > end) {
        // The range runs right from the first group: every group starting in it.
        for (int i = 0; i < m_pDataManager->GetCount(); ++i) {
            const CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
            if (group->GetStartTime() >= start && group->GetStartTime() <= t)
                m_selectedGroups.append(group->GetID());
        }
    } else if (t < start) {
        for (int i = 0; i < m_pDataManager->GetCount(); ++i) {
            const CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
            if (group->GetEndTime() >= t && group->GetEndTime() <= end)
                m_selectedGroups.append(group->GetID());
        }
    } else {
        SetSelectGroupBlock(column);
    }
}

// Merges all selected groups into the first selected one. Each other group's frames are copied in
// with fresh ids from the first group, that group is deleted, and the first group's end becomes
// the end of the last merged group. The gaps that deleted groups leave are not closed here. Fewer
// than two ids do nothing.
void CUILayerCommonImpl::OnLButtonUpAndShift()
{
    m_bPressed = false;
    if (!m_pDataManager || m_selectedGroups.size() < 2)
        return;
    const int firstId = m_selectedGroups.first();
    CActionBlockGroupManager* first = m_pDataManager->FindBlockData(firstId);
    if (!first)
        return;
    bool merged = false;
    float end = first->GetEndTime();
    for (int n = 1; n < m_selectedGroups.size(); ++n) {
        CActionBlockGroupManager* other = m_pDataManager->FindBlockData(m_selectedGroups.at(n));
        if (!other || other == first)
            continue;
        for (const CActionBlockData* source : other->GetAllBlockData()) {
            auto* copy = new CActionBlockData;
            char* bytes = nullptr;
            int length = 0;
            // GetData allocates the bytes, and this caller frees them with delete[].
            source->GetData(&bytes, length);
            if (bytes && length > 0) {
                copy->SetData(bytes, length);
                copy->SetID(first->GetUnUserID());
            }
            delete[] bytes;
            first->AddBlockData(copy);
        }
        end = other->GetEndTime();
        if (m_pLayerManager)
            m_pLayerManager->IUILayerManager_SetModifiedState(true);
        m_pDataManager->DeleteBlockData(other->GetID());
        merged = true;
    }
    if (!merged)
        return;
    first->SetEndTime(end);
    g_IsModifyGroup = true;
    if (m_pLayerManager) {
        g_IsUpdateUIByData = true;
        m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, firstId, 0);
        m_pLayerManager->UpdateMP3Widget(m_pDataManager, firstId, 0);
        g_IsUpdateUIByData = false;
    }
}

void CUILayerCommonImpl::OnLButtonUp(QPoint)
{
    m_bPressed = false;
}

// Always returns true; without a manager, data and length stay untouched.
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
    // Existing groups are cleared before loading. The result of the manager's SetData is not
    // checked, so true is returned whatever it gives.
    m_pDataManager->ClearBlockData();
    m_pDataManager->SetData(data, length);
    return true;
}

// Packs the groups back to back from 0, each as long as its frames' total time. Example: totals 5
// and 3 give [0,5) and [5,8).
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

// The truncated end of the last group, or 0 for an empty layer.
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
    // Playing also locks the layer's menus until playback stops.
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

// The command id is ignored; any menu command only selects the group under the column.
void CUILayerCommonImpl::DoMenuCommand(unsigned int, int column)
{
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
}

// The layer takes the frame: it ends up in a group or is deleted.
void CUILayerCommonImpl::ILayerOptionHandler_OnAddActionBlock(int groupId, CActionBlockData* frame,
                                                              QString name, bool updateTimeline)
{
    if (!frame)
        return;
    if (!m_pDataManager) {
        delete frame;
        return;
    }
    CActionBlockGroupManager* group = nullptr;
    if (groupId != -1) {
        group = m_pDataManager->FindBlockData(groupId);
        if (!group) {
            qDebug("can't find *pGroupManager point");
            delete frame;
            return;
        }
        // A frame with zero time gets the distance from the group's end to the selected column,
        // clamped. Example: scale 10, end 40, column 45 gives 5, raised to the lower bound 20. A
        // nonzero frame time is kept as it is, unclamped. The group grows by that amount, and the
        // groups after it are shifted by the same amount.
        const float end = group->GetEndTime();
        float all = frame->GetAllTime();
        if (all == 0)
            all = clampFrameTime(float(m_pLayerManager ? m_pLayerManager->GetCurrentSelectCol() : 0) - end);
        frame->SetRunTime(all);
        frame->SetAllTime(all);
        group->SetEndTime(end + all);
        // An id of -1 means unassigned; frames that already have an id keep it.
        if (frame->GetID() == -1)
            frame->SetID(group->GetUnUserID());
        group->AddBlockData(frame);
        AdjustAllGroupTime(group, all);
    } else {
        // Without a group id, a new group is built after the last one.
        const CActionBlockGroupManager* last = m_pDataManager->GetFinalBlockData();
        const float start = last ? last->GetEndTime() : 0.0f;
        // A new group goes after the last one: a selected time before its end is refused.
        if (last && start > float(m_pLayerManager ? m_pLayerManager->GetCurrentSelTime() : 0)) {
            delete frame;
            return;
        }
        // The new frame's time is always taken from the column here, never from the frame.
        const float all =
            clampFrameTime(float(m_pLayerManager ? m_pLayerManager->GetCurrentSelectCol() : 0) - start);
        group = new CActionBlockGroupManager;
        group->SetID(m_pDataManager->GetUnUserID());
        setGroupDescription(group, name.isEmpty() ? m_pDataManager->GetUnUseDescription() : name);
        markAsMotion(group);
        group->SetStartTime(start);
        group->SetEndTime(start + all);
        m_pDataManager->AddBlockData(group);
        if (frame->GetID() == -1)
            frame->SetID(group->GetUnUserID());
        frame->SetRunTime(all);
        frame->SetAllTime(all);
        group->AddBlockData(frame);
        // One unit past the start falls inside the new group's half-open span, so it is the group
        // selected.
        SetSelectGroupBlock(truncUnits(start + 1.0f));
        if (m_pLayerManager)
            m_pLayerManager->SetHScrollPos(truncUnits(start + all));
        // With zero delta no group moves; this only recomputes the timeline length from the last
        // group's end.
        AdjustAllGroupTime(group, 0);
        if (m_pLayerManager) {
            g_IsUpdateUIByData = true;
            m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, group->GetID(),
                                                                group->GetActionCount() - 1);
            g_IsUpdateUIByData = false;
        }
    }
    if (!m_pLayerManager)
        return;
    m_pLayerManager->IUILayerManager_SetModifiedState(true);
    if (updateTimeline) {
        m_pLayerManager->UpdateMP3Widget(m_pDataManager, group->GetID(), group->GetActionCount() - 1);
        // The playhead goes one unit before the group's end, onto its last frame.
        m_pLayerManager->UpdateMP3Action(group->GetID(), group->GetEndTime() - 1.0f);
    }
}

// The selection is replaced by this id even when no such group exists. The playhead moves only
// when the group is found.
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
    // The frame must belong to the group; a changed frame time lengthens the group and shifts all
    // later groups by delta.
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
    // The group's times are recomputed from its frames. The later groups are shifted only when a
    // layer manager is present.
    group->RecalculateTime();
    if (!m_pLayerManager)
        return;
    AdjustAllGroupTime(group, delta);
    int groupIndex = -1, frameIndex = -1, offset = 0;
    m_pDataManager->getSelectGroupFrameArrayIndex(m_pLayerManager->GetCurrentSelectCol(), groupIndex,
                                                  frameIndex, offset);
    // When no frame lies under the current column, the group's last frame is shown.
    if (frameIndex < 0)
        frameIndex = group->GetActionCount() - 1;
    if (updateTimeline)
        m_pLayerManager->UpdateMP3Widget(m_pDataManager, groupId, frameIndex);
    m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, groupId, frameIndex);
    m_pLayerManager->IUILayerManager_SetModifiedState(true);
}

void CUILayerCommonImpl::ILayerOptionHandler_SetScaleValue(int value)
{
    // A scale of 0 is ignored.
    if (value != 0)
        SetScalevalue(value);
}

void CUILayerCommonImpl::ILayerOptionHandler_OnDeleteGroupBlock(bool recordUndo)
{
    deleteSelectMotionBlock(recordUndo);
}

void CUILayerCommonImpl::ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData* frame)
{
    if (frame && m_pLayerManager)
        m_pLayerManager->IUILayerManager_SingleBlockPlaying(GetType(), frame);
}

void CUILayerCommonImpl::ILayerOptionHandler_ModifyGroupName(int column)
{
    editGroupDescription(column);
}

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

// The layer takes the frame: it becomes the new group's frame or is deleted.
void CUILayerCommonImpl::ILayerOptionHandler_InsertGroupByMenu(CActionBlockData* frame, int column)
{
    if (!frame)
        return;
    if (!m_pDataManager) {
        delete frame;
        return;
    }
    // Each visited group's end is laid to its frames on the way.
    const float t = float(column);
    CActionBlockGroupManager* found = nullptr;
    float start = 0;
    for (int i = 0; i < m_pDataManager->GetCount(); ++i) {
        CActionBlockGroupManager* group = m_pDataManager->GetAt(i);
        const float end = group->GetStartTime() + group->GetActionAllTimeSum();
        group->SetEndTime(end);
        // The new group starts where the previous group's frames end, or at 0 before the first
        // group. Example: with [0,10) and [10,25), column 12 hits the second group, so start = 0 +
        // 10.
        if (group->GetStartTime() <= t && t < end) {
            if (i > 0) {
                const CActionBlockGroupManager* previous = m_pDataManager->GetAt(i - 1);
                start = previous->GetStartTime() + previous->GetActionAllTimeSum();
            }
            found = group;
            break;
        }
    }
    // A column past every group inserts nothing, and the frame is deleted.
    if (!found) {
        delete frame;
        return;
    }
    // The new group is exactly as long as the frame's own time, unclamped.
    const float all = frame->GetAllTime();
    auto* inserted = new CActionBlockGroupManager;
    inserted->SetID(m_pDataManager->GetUnUserID());
    setGroupDescription(inserted, m_pDataManager->GetUnUseDescription());
    inserted->SetStartTime(start);
    inserted->SetEndTime(start + all);
    markAsMotion(inserted);
    m_pDataManager->MoveGroup(found, all);
    m_pDataManager->AddBlockData(inserted);
    if (frame->GetID() == -1)
        frame->SetID(inserted->GetUnUserID());
    inserted->AddBlockData(frame);
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SetModifiedState(true);
    SetSelectGroupBlock(truncUnits(start));
    // GetFinalBlockData cannot be null here because a group was just added.
    UpdateTimelineLength(truncUnits(m_pDataManager->GetFinalBlockData()->GetEndTime()));
}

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
    // Ends of debug playback re-enable the panel controls and unlock the menus.
    m_bMenuLocked = false;
    if (m_pOptionHandler)
        m_pOptionHandler->SetControlState(true, 1);
    m_bPlaying = false;
}

void CUILayerCommonImpl::onInsertMotionBlock(int column)
{
    if (!m_pLayerManager || !m_pDataManager)
        return;
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
    int groupIndex = -1, frameIndex = -1, offset = 0;
    GetSelectGroupAction(column, groupIndex, frameIndex, offset);
    // Nothing is inserted unless a frame lies under the column.
    if (groupIndex == -1 || frameIndex == -1)
        return;
    IOperation* step = beginUndoStep();
    // The panel makes a frame of the shown pose and hands it back as a new group.
    if (m_pOptionHandler)
        m_pOptionHandler->InsertGroupByMenu(column);
    ClearSelectGroupBlock();
    // Selects whatever group now sits at the index the clicked group had before the insert.
    if (const CActionBlockGroupManager* inserted = m_pDataManager->GetAt(groupIndex))
        SetSelectGroupBlock(truncUnits(inserted->GetStartTime() + 1.0f));
    g_IsUpdateUIByData = true;
    m_pLayerManager->SetActionDataGroupManagerToOptions(GetActionBlockDataManager(), GetSelectGroupBlock(), 0);
    m_pLayerManager->UpdateMP3Widget(GetActionBlockDataManager(), GetSelectGroupBlock(), 0);
    g_IsUpdateUIByData = false;
    endUndoStep(step);
}

void CUILayerCommonImpl::deleteSelectMotionBlock(bool recordUndo)
{
    // Without recordUndo no step is made, and endUndoStep(nullptr) does nothing.
    IOperation* step = recordUndo ? beginUndoStep() : nullptr;
    int nextId = -1;
    const QList<int> selected = m_selectedGroups;
    for (int id : selected) {
        // An id that is gone (deleted earlier) changes nothing.
        const CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(id) : nullptr;
        if (!group)
            continue;
        // The length is taken, and the next group fetched, before the deletion, because indices
        // shift afterwards.
        const float length = group->GetEndTime() - group->GetStartTime();
        const int index = m_pDataManager->GetIndexByID(id);
        CActionBlockGroupManager* next = m_pDataManager->GetAt(index + 1);
        if (m_pLayerManager)
            m_pLayerManager->IUILayerManager_SetModifiedState(true);
        m_pDataManager->DeleteBlockData(id);
        // Closes the gap. Example: with [0,10), [10,25), [25,30), deleting the middle group moves
        // the next one to [10,15) and shifts every later group by -15.
        if (next) {
            next->SetStartTime(next->GetStartTime() - length);
            next->SetEndTime(next->GetEndTime() - length);
            AdjustAllGroupTime(next, -length);
            nextId = next->GetID();
        } else if (index > 0) {
            // The deleted group was the last, so the previous group is now last and only the
            // timeline length is recomputed from its end.
            AdjustAllGroupTime(m_pDataManager->GetAt(index - 1), -length);
            nextId = -1;
        } else {
            UpdateTimelineLength(0);
            nextId = -1;
        }
    }
    // The selection ends on the group after the last one deleted, or on none.
    ClearSelectGroupBlock();
    if (nextId != -1)
        m_selectedGroups.append(nextId);
    if (m_pLayerManager) {
        g_IsUpdateUIByData = true;
        m_pLayerManager->SetActionDataGroupManagerToOptions(GetActionBlockDataManager(), nextId, 0);
        m_pLayerManager->UpdateMP3Widget(GetActionBlockDataManager(), nextId, 0);
        g_IsUpdateUIByData = false;
    }
    endUndoStep(step);
}

// Plays the selected group alone and disables the panel controls and menus until playback is
// stopped.
void CUILayerCommonImpl::onPlaySelectMotionBlock()
{
    CActionBlockGroupManager* group =
        m_pDataManager ? m_pDataManager->FindBlockData(GetSelectGroupBlock()) : nullptr;
    if (!group)
        return;
    if (m_pLayerManager)
        m_pLayerManager->IUILayerManager_SingleGroupPlaying(GetType(), group);
    if (m_pOptionHandler)
        m_pOptionHandler->SetControlState(false, 1);
    m_bPlaying = true;
    m_bMenuLocked = true;
}

// Shifts the selected group and every later group right by one unit; the column is ignored.
void CUILayerCommonImpl::InsertBlankTime(int)
{
    if (!m_pDataManager)
        return;
    if (CActionBlockGroupManager* group = m_pDataManager->FindBlockData(GetSelectGroupBlock()))
        MoveAllGourpTime(group, 1.0f);
}

void CUILayerCommonImpl::editGroupDescription(int column)
{
    qDebug("dbCLick\n");
    if (m_bPlaying || !m_pLayerManager)
        return;
    DialogBlockDescription dialog(nullptr, tr(""));
    QString sheet;
    if (EditorStyle::readStyleSheet(EditorStyle::motionStyleSheetPath(), sheet))
        dialog.setStyleSheet(sheet);

    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
    const int scale = timeScale();
    const int groupId = GetSelectGroupBlock();
    CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(groupId) : nullptr;
    if (group) {
        // The dialog shows times multiplied by the scale and rounded up. Example: scale 10 and
        // start 2.35 give 24, which is saved back as 2.4.
        dialog.SetStartTime(std::ceil(group->GetStartTime() * float(scale)));
        dialog.SetEndTime(std::ceil(group->GetEndTime() * float(scale)));
        dialog.SetDescription(groupDescription(group));
    }
    if (CModalRunner::exec(dialog) != QDialog::Accepted)
        return;
    if (dialog.GetDescription().isEmpty()) {
        CMessageBox::warning(nullptr, QString(), tr("the name of the bolck can't be empty!"),
                             QMessageBox::Ok);
        return;
    }
    // The dialog may outlive the group only if something deleted it meanwhile.
    group = m_pDataManager ? m_pDataManager->FindBlockData(groupId) : nullptr;
    if (!group)
        return;
    // Only this group's times change; no other group is moved.
    group->SetStartTime(dialog.GetStartTime() / float(scale));
    group->SetEndTime(dialog.GetEndTime() / float(scale));
    setGroupDescription(group, dialog.GetDescription());
    g_IsUpdateUIByData = true;
    g_IsModifyGroup = true;
    m_pLayerManager->SetActionDataGroupManagerToOptions(m_pDataManager, groupId, 0);
    if (QWidget* widget = m_pLayerManager->GetWidget())
        widget->update();
    m_pLayerManager->UpdateMP3Widget(m_pDataManager, groupId, 0);
    g_IsUpdateUIByData = false;
    m_pLayerManager->IUILayerManager_SetModifiedState(true);
}

IOperation* CUILayerCommonImpl::beginUndoStep()
{
    if (!m_pDataManager)
        return nullptr;
    // Snapshots the whole manager before an edit, paired with the snapshot taken after it in
    // endUndoStep. Without a manager, or if no operation is created, this returns null.
    IOperation* step = VEXUndoRedoManager::getInstance()->createOperation(Constants::eOperateMotionData);
    if (step)
        step->cloneDataBeforeChanged(m_pDataManager, m_pLayerManager ? m_pLayerManager->GetCurrentSelectCol() : 0);
    return step;
}

void CUILayerCommonImpl::endUndoStep(IOperation* step)
{
    if (step && m_pDataManager)
        step->cloneDataAfterChanged(m_pDataManager, m_pLayerManager ? m_pLayerManager->GetCurrentSelectCol() : 0);
}

int CUILayerCommonImpl::timeScale()
{
    const int scale = GetScaleValue();
    return scale > 0 ? scale : DefaultTimeScale;
}

float CUILayerCommonImpl::clampFrameTime(float units)
{
    const int scale = timeScale();
    // The bounds use integer division. Scale 10 gives [20, 60000], and scale 3 gives [66, 200000].
    // timeScale keeps the divisor positive.
    const float lower = float(200 / scale);
    const float upper = float(600000 / scale);
    if (units > upper)
        return upper;
    if (units < lower)
        return lower;
    return units;
}

// Adds the id of the group whose half-open span holds the column, without duplicates and without
// clearing; callers clear first. A column equal to a group's end matches the next group.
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
    // A group that is last or not found (index -1) moves nothing, and the timeline length follows
    // its own end. Otherwise every later group shifts by delta and the length follows the final
    // group's end.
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
    // Moves the group itself as well, then every group after it by the same delta.
    group->SetStartTime(group->GetStartTime() + delta);
    group->SetEndTime(group->GetEndTime() + delta);
    AdjustAllGroupTime(group, delta);
}

void CUILayerCommonImpl::UpdateTimelineLength(int time)
{
    if (!m_pLayerManager)
        return;
    const int longest = m_pLayerManager->GetNewMaxCellCount(time);
    // Rounds the longest length up to hundreds and adds 5 spare cells. Example: 250 gives 2 + 5 +
    // 1 = 8, and 300 gives 3 + 5 = 8.
    int cells = longest / 100 + 5;
    if (longest % 100 != 0)
        cells += 1;
    m_pLayerManager->SetCellCount(cells);
}
