#pragma once
// The motion layer: the groups and frames the user edits, plays and saves. Besides the
// common layer it makes the motion panel and hands it the robot view, keeps the panels in
// step with the group and frame under the pointer, and carries out the commands of the
// timeline's menus.
#include "UILayerCommonImpl.h"

class CUIMotionLayer : public CUILayerCommonImpl
{
public:
    // The timeline menu's command codes.
    enum MenuCommand : unsigned int {
        CmdModifyFrame = 1,
        CmdInsertFrame = 2,
        CmdSplitInsertFrame = 3,
        CmdFrameMark = 4,
        CmdCopyFrame = 5,
        CmdPasteFrame = 6,
        CmdPasteFramesAsGroup = 7,
        CmdDeleteFrame = 8,
        CmdGroupMark = 9,
        CmdAddFrameToLastGroup = 10,
        CmdAddFrameAsGroup = 11,
        CmdCopyGroup = 12,
        CmdPasteGroup = 13,
        CmdCutGroup = 14,
        CmdDeleteGroup = 15,
        CmdPlayGroup = 16,
        CmdCancelGroupPlay = 17,
        CmdInsertPoseGroup = 18,
        CmdSaveTemplate = 19,
        CmdGroupDescription = 20,
    };

    bool Connect(QWidget* parent) override;
    int GetType() override;
    QString GetLayerName() override;
    void CreateOptionHandler() override;
    void OnLButtonDown(int column, QPoint point, float time) override;
    void OnRButtonDdown(int column) override;
    void OnLButtonDBClick(int column) override;
    void SetSelectGroupByOthers(int column) override;
    void AddGroupFromMenu() override;
    void DoMenuCommand(unsigned int code, int column) override;
    void ILayerOptionHandler_OnSelectActionManageChange(int groupId, int frameIndex) override;
    void ILayerOptionHandler_SetActionBlockState(bool state) override { m_bBlockState = state; }
    void GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset) override;
    void GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset, float time);
    // The panels follow the group and frame that a playback reached.
    void PlayEvent_OnSetPosChangeToOptions(int column);
    void PlayEvent_OnSetPosChangeToOptions(int, int column) override { PlayEvent_OnSetPosChangeToOptions(column); }
    void DrawBlockAction() {}

    bool blockState() const { return m_bBlockState; }
    // Commands that change frames or groups; they are refused while a playback reads the
    // data.
    static bool isEditingCommand(unsigned int code);

private:
    // The motion panel shows the first selected group at frameIndex; the music timeline
    // moves its cursor to the column.
    void showSelectionAtColumn(int column, int frameIndex);
    // The motion panel and the music timeline show the first selected group at frameIndex.
    void showSelectionInPanels(int frameIndex);
    bool isPlaybackRunning();

    bool m_bBlockState = false;
};
