/*
 * The motion layer of the timeline turns clicks, playback position and menu commands on a column
 * into a selected group and frame of the action data. It then pushes that selection to the option
 * panels through the layer manager, and the selection helpers raise g_IsUpdateUIByData only while
 * those pushes run. Menu commands first go to the common layer code. Those that edit frames or
 * groups are then dropped while playback runs, and the rest go to the option panel or to layer
 * helpers. CreateOptionHandler makes the option panel and connects it to the parent stored by
 * Connect.
 */
#include "UIMotionLayer.h"

#include "ActionBlockDataManager.h"
#include "COptionsMotionWidget.h"
#include "IUILayerManager.h"
#include "LayerTypes.h"

#include <QCoreApplication>

// The parent is kept because CreateOptionHandler connects each new panel to it.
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

void CUIMotionLayer::CreateOptionHandler()
{
    if (m_pOptionHandler) {
        // The panel deletes itself.
        m_pOptionHandler->ReleaseConnection();
        m_pOptionHandler = nullptr;
    }
    ILayerOptionHandler* panel = nullptr;
    // If the factory fails, the layer is left with no panel.
    if (!CreateMotionLayOptionHandler(&panel) || !panel)
        return;
    m_pOptionHandler = panel;
    panel->Connect(m_pParent, this);
    // The manager may not have the robot view yet.
    if (m_pLayerManager)
        panel->Set3DRobotViewInterface(m_pLayerManager->Get3DRobotViewInterface());
}

// Without a data manager the outputs are left as they are, so callers zero them first.
void CUIMotionLayer::GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset)
{
    if (m_pDataManager)
        m_pDataManager->getSelectGroupFrameArrayIndex(column, groupIndex, frameIndex, offset);
}

// Same lookup, but the click time is passed on as well.
void CUIMotionLayer::GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset,
                                          float time)
{
    if (m_pDataManager)
        m_pDataManager->getSelectGroupFrameArrayIndex(column, time, groupIndex, frameIndex, offset);
}

// Shows the selected group at the frame index and moves the music position to the column, read as
// a time.
void CUIMotionLayer::showSelectionAtColumn(int column, int frameIndex)
{
    if (!m_pLayerManager)
        return;
    g_IsUpdateUIByData = true;
    m_pLayerManager->SetActionDataGroupManagerToOptions(GetActionBlockDataManager(),
                                                        GetSelectGroupBlock(), frameIndex);
    m_pLayerManager->UpdateMP3Action(GetSelectGroupBlock(), float(column));
    g_IsUpdateUIByData = false;
}

// Same push as showSelectionAtColumn, but the music widget gets the data manager, group and frame
// rather than a time.
void CUIMotionLayer::showSelectionInPanels(int frameIndex)
{
    if (!m_pLayerManager)
        return;
    g_IsUpdateUIByData = true;
    m_pLayerManager->SetActionDataGroupManagerToOptions(GetActionBlockDataManager(),
                                                        GetSelectGroupBlock(), frameIndex);
    m_pLayerManager->UpdateMP3Widget(GetActionBlockDataManager(), GetSelectGroupBlock(), frameIndex);
    g_IsUpdateUIByData = false;
}

void CUIMotionLayer::OnLButtonDown(int column, QPoint point, float time)
{
    m_bBlockState = true;
    // The common code handles the click first; the frame is then looked up with the click time.
    CUILayerCommonImpl::OnLButtonDown(column, point, time);
    int groupIndex = 0, frameIndex = 0, offset = 0;
    GetSelectGroupAction(column, groupIndex, frameIndex, offset, time);
    showSelectionAtColumn(column, frameIndex);
}

// A right click replaces the selection with the group at the column, looked up without a time.
void CUIMotionLayer::OnRButtonDdown(int column)
{
    m_bBlockState = true;
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
    int groupIndex = 0, frameIndex = 0, offset = 0;
    GetSelectGroupAction(column, groupIndex, frameIndex, offset);
    showSelectionAtColumn(column, frameIndex);
}

void CUIMotionLayer::SetSelectGroupByOthers(int column)
{
    m_bBlockState = true;
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
    int groupIndex = 0, frameIndex = 0, offset = 0;
    GetSelectGroupAction(column, groupIndex, frameIndex, offset);
    showSelectionInPanels(frameIndex);
}

// Playback position changes look the frame up before changing the selection and leave
// m_bBlockState as it is.
void CUIMotionLayer::PlayEvent_OnSetPosChangeToOptions(int column)
{
    int groupIndex = 0, frameIndex = 0, offset = 0;
    GetSelectGroupAction(column, groupIndex, frameIndex, offset);
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
    showSelectionInPanels(frameIndex);
}

// m_bBlockState is set even when the call returns early. The cursor time is the group's start plus
// the all times of the frames before frameIndex, capped at the frame count. For example, a group
// starting at 100 with frames of 20 and 30 gives 150 for frameIndex 2, and also for frameIndex 5.
void CUIMotionLayer::ILayerOptionHandler_OnSelectActionManageChange(int groupId, int frameIndex)
{
    m_bBlockState = true;
    if (frameIndex < 0 || !m_pLayerManager || groupId <= 0)
        return;
    // The common selection of a group: clear, append the id, cursor to the group's start;
    // the cursor then goes on to the frame's start.
    ILayerOptionHandler_OnSelectGroupManageChange(groupId, 0);
    const CActionBlockGroupManager* group = m_pDataManager ? m_pDataManager->FindBlockData(groupId) : nullptr;
    if (!group)
        return;
    float time = group->GetStartTime();
    for (int i = 0; i < frameIndex && i < group->GetActionCount(); ++i)
        time += group->GetAt(i)->GetAllTime();
    m_pLayerManager->UpdateMP3Action(groupId, time);
}

void CUIMotionLayer::OnLButtonDBClick(int column)
{
    ClearSelectGroupBlock();
    SetSelectGroupBlock(column);
    // The selection changes even during playback; only the play of the single frame is skipped
    // then.
    if (m_bPlaying || !m_pDataManager)
        return;
    int groupIndex = 0, frameIndex = 0, offset = 0;
    GetSelectGroupAction(column, groupIndex, frameIndex, offset);
    if (groupIndex == -1 || frameIndex == -1)
        return;
    const CActionBlockGroupManager* group = m_pDataManager->GetAt(groupIndex);
    CActionBlockData* frame = group ? group->GetAt(frameIndex) : nullptr;
    if (frame)
        ILayerOptionHandler_OnDataBlockPlaying(frame);
}

void CUIMotionLayer::AddGroupFromMenu()
{
    if (!m_pOptionHandler)
        return;
    ClearSelectGroupBlock();
    m_pOptionHandler->ReservedHandlerOperation3();
}

// Commands that change frames or groups. Copying, playing, cancelling play and saving a template
// are not listed, so they still run during playback.
bool CUIMotionLayer::isEditingCommand(unsigned int code)
{
    switch (code) {
    case CmdModifyFrame:
    case CmdInsertFrame:
    case CmdSplitInsertFrame:
    case CmdPasteFrame:
    case CmdPasteFramesAsGroup:
    case CmdDeleteFrame:
    case CmdAddFrameToLastGroup:
    case CmdAddFrameAsGroup:
    case CmdPasteGroup:
    case CmdCutGroup:
    case CmdDeleteGroup:
    case CmdInsertPoseGroup:
    case CmdGroupDescription:
        return true;
    default:
        return false;
    }
}

bool CUIMotionLayer::isPlaybackRunning()
{
    return m_pLayerManager && m_pLayerManager->IUILayerManager_IsPlaybackRunning();
}

void CUIMotionLayer::DoMenuCommand(unsigned int code, int column)
{
    // The common handler always runs, even for an edit that is then dropped during playback.
    CUILayerCommonImpl::DoMenuCommand(code, column);
    // The playback thread reads the frames and groups while it runs.
    if (isEditingCommand(code) && isPlaybackRunning())
        return;
    ILayerOptionHandler* panel = m_pOptionHandler;
    switch (code) {
    case CmdModifyFrame:
        if (panel)
            panel->modifyMotionFrame();
        break;
    case CmdInsertFrame:
        if (panel)
            panel->insertMotionFrame();
        break;
    case CmdSplitInsertFrame:
        if (panel)
            panel->splitInsertMotionFrame();
        break;
    case CmdCopyFrame:
        if (panel)
            panel->copyMotionFrame();
        break;
    case CmdPasteFrame:
        if (panel)
            panel->pasteMotionFrame();
        break;
    case CmdPasteFramesAsGroup:
        pasteActionFrameToNewGroup();
        break;
    case CmdDeleteFrame:
        if (panel)
            panel->deleteMotionFrame();
        break;
    case CmdAddFrameToLastGroup:
        if (panel)
            panel->addFrameToPreMotionBlock();
        break;
    case CmdAddFrameAsGroup:
        if (panel)
            panel->createFrameInNewBlock();
        break;
    case CmdCopyGroup:
        onCopyMotionBlock();
        break;
    case CmdPasteGroup:
        onPasteMotionBlock(column);
        break;
    case CmdCutGroup:
        // Cut is a copy of the block followed by deleting the selected blocks.
        onCopyMotionBlock();
        deleteSelectMotionBlock(true);
        break;
    case CmdDeleteGroup:
        deleteSelectMotionBlock(true);
        break;
    case CmdPlayGroup:
        onPlaySelectMotionBlock();
        break;
    case CmdCancelGroupPlay:
        onCancelPlayMotionBlock();
        break;
    case CmdInsertPoseGroup:
        onInsertMotionBlock(column);
        break;
    case CmdSaveTemplate:
        onSaveMotionBlockToTemplate();
        break;
    case CmdGroupDescription:
        editGroupDescription(column);
        break;
    default:
        // The marks (4, 9) are the timeline's own; nothing more here.
        break;
    }
    // Reached by every command not dropped above, unknown codes included, but only while the layer
    // is not playing.
    if (!m_bPlaying)
        OnLButtonDownDebug(column);
}
