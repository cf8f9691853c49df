#pragma once
// The body shared by the timeline layers: the layer's data model, its group selection,
// geometry kept by the layer manager, the group-time bookkeeping and the editing of whole
// groups (adding a frame to a group or as a new group, inserting, deleting, the
// description dialog, shift-selection merges, group play), the layer's own group
// clipboard, saving a group as a template and inserting a dropped template.
#include "IGroupDataPlay.h"
#include "ILayerOptionHandler.h"
#include "ILayerUI.h"

#include <QList>

#include <memory>

class IOperation;
class CActionBlockGroupManager;
class QMimeData;

class CUILayerCommonImpl : public ILayerUI, public ILayerOptionHandler_Event, public IGroupDataPlayEvent
{
public:
    CUILayerCommonImpl();
    ~CUILayerCommonImpl() override;

    // ILayerUI
    bool Connect(QWidget* parent) override;
    bool ReleaseConnection() override;
    void SetLayerManager(IUILayerManager* manager) override { m_pLayerManager = manager; }
    IUILayerManager* GetLayerManager() override { return m_pLayerManager; }
    CActionBlockDataManager* GetActionBlockDataManager() override { return m_pDataManager; }
    void ClearSelectState() override { ClearSelectGroupBlock(); }
    void OnLButtonDBClick(int column) override;
    void OnLButtonDown(int column, QPoint point, float time) override;
    void OnLButtonDownAndShift(int column) override;
    void OnLButtonUpAndShift() override;
    void OnLButtonUp(QPoint point) override;
    void OnMouseMove(QPoint) override {}
    void OnRButtonDdown(int) override {}
    void AddBlankBlockInTail() override {}
    void OnDraw() override {}
    bool GetData(char** data, int& length) override;
    bool SetData(char* data, int length) override;
    void AdjustData() override;
    int GetType() override { return 1; }
    void SetPosition(int x, int y) override { m_nPosX = x; m_nPosY = y; }
    void GetPosition(int& x, int& y) override { x = m_nPosX; y = m_nPosY; }
    void SetHScrollOffset(int cells) override;
    void SetScalevalue(int value) override;
    int GetScaleValue() override;
    void GetLayerWidth(int& width) override;
    void SetCellStartIndex(unsigned int index) override { m_nCellStartIndex = index; }
    unsigned int GetCellStartIndex() override { return m_nCellStartIndex; }
    int GetCellCount() override;
    void SetCellWidth(int width) override;
    int GetCellWidth() override;
    void SetCellHeight(int height) override { m_nCellHeight = height; }
    int GetCellHeight() override { return m_nCellHeight; }
    void SetLineThick(int thick) override;
    int GetLineThick() override;
    void CreateOptionHandler() override {}
    ILayerOptionHandler* GetOptionHandler() override { return m_pOptionHandler; }
    int GetMaxTimeCellCount() override;
    void SetLayerMenuState(bool playing) override;
    void onCancelPlayMotionBlock() override;
    void SetTreeView(IDendrix* tree) override { m_pTree = tree; }
    IDendrix* GetTreeView() const { return m_pTree; }
    void TreeToView(char* data, int length, int column, QString name) override;
    void DoMenuCommand(unsigned int code, int column) override;

    // ILayerOptionHandler_Event
    void ILayerOptionHandler_OnAddActionBlock(int groupId, CActionBlockData* frame, QString name,
                                              bool updateTimeline) override;
    void ILayerOptionHandler_OnSelectGroupManageChange(int groupId, int n) override;
    void ILayerOptionHandler_OnSelectActionManageChange(int groupId, int frameIndex) override;
    void ILayerOptionHandler_OnActionBlockDataChange(int groupId, int frameId, float delta) override;
    void ILayerOptionHandler_OnGroupManagerChange(int groupId, float delta, bool updateTimeline) override;
    int ILayerOptionHandler_GetScaleValue() override { return GetScaleValue(); }
    void ILayerOptionHandler_SetScaleValue(int value) override;
    void ILayerOptionHandler_OnDeleteGroupBlock(bool recordUndo) override;
    void ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData* frame) override;
    void ILayerOptionHandler_ModifyGroupName(int column) override;
    void ILayerOptionHandler_CopyGroup() override;
    void ILayerOptionHandler_PasteGroup(int column) override;
    void ILayerOptionHandler_SetSelectGroupBlock(int column) override;
    void ILayerOptionHandler_SetModifiedState(bool modified) override;
    void ILayerOptionHandler_InsertGroupByMenu(CActionBlockData* frame, int column) override;
    void ILayerOptionHanlder_UnitedSimulation() override;
    void ILayerOptionHanlder_PauseUnitedSimulation() override;
    void ILayerOptionHanlder_StopUnitedSimulation() override;
    void ILayerOptionHandler_HasMotionData(bool hasData) override;
    bool ILayerOptionHandler_IsPlaying() override { return m_bPlaying; }
    void ILayerOptionHandler_SetMusicModifiedState(bool modified) override;
    bool ILayerOptionHandler_GetMusicModifiedState() override;
    IUILayerManager* ILayerOptionHandler_GetLayerManager() override { return m_pLayerManager; }
    int ILayerOptionHandler_GetPlayType() override;

    // IGroupDataPlayEvent
    void PlayEvent_OnDebugStop(int layerType, int status) override;

    // Selection of groups by id.
    void SetSelectGroupBlock(int column);
    void ClearSelectGroupBlock() { m_selectedGroups.clear(); }
    int GetSelectGroupBlock() const { return m_selectedGroups.isEmpty() ? -1 : m_selectedGroups.first(); }
    const QList<int>& selectedGroups() const { return m_selectedGroups; }

    // Later groups follow a group whose length changed by delta; then the timeline length.
    void AdjustAllGroupTime(CActionBlockGroupManager* group, float delta);
    void MoveAllGourpTime(CActionBlockGroupManager* group, float delta);
    // Sets the timeline's cell count from the largest group end of all layers.
    void UpdateTimelineLength(int time);

    bool isMenuLocked() const { return m_bMenuLocked; }

    // Timeline menu commands on groups (undoable where they record a step).
    // Inserts a frame of the current pose as a new group before the group at column.
    void onInsertMotionBlock(int column);
    // Deletes the selected groups; later groups close the gap.
    void deleteSelectMotionBlock(bool recordUndo);
    void onPlaySelectMotionBlock();
    // Moves the first selected group and all later ones one unit to the right.
    void InsertBlankTime(int column);

    // Group clipboard ("GroupCopyData": int32 layer type, then the group record). It is the
    // layer's own, never the system clipboard, and lives as long as the layer.
    static QString groupClipboardMimeType() { return QStringLiteral("GroupCopyData"); }
    QMimeData* groupClipboard() const { return m_pGroupClipboard.get(); }
    // Copies the first selected group.
    void onCopyMotionBlock();
    // Pastes the copied group before the group at column, or after the last group. False
    // when the copied bytes do not read as a group: then nothing changes and no undo step
    // is recorded.
    bool onPasteMotionBlock(int column);
    // Appends the motion panel's copied frames as a new group after the last one.
    void pasteActionFrameToNewGroup();
    // Saves the group of the last selected id as a custom template under a name the user
    // types.
    void onSaveMotionBlockToTemplate();

protected:
    // One undo step (code 0) of this layer's data model around an edit: null when there
    // is no data model or the undo manager gives no operation.
    IOperation* beginUndoStep();
    void endUndoStep(IOperation* step);
    // A frame's all time derived from a column: 200 ms to 600000 ms in time units.
    float clampFrameTime(float units);
    // Milliseconds per time unit; the default 10 while the manager has none.
    int timeScale();
    // Edits the description of the group at column in the description dialog.
    void editGroupDescription(int column);
    // The first group, by index, with start <= column < end; null when none (needs the
    // data model).
    CActionBlockGroupManager* groupAtColumn(int column) const;
    // Appends a new group after the last one and shows it selected (paste, frame paste).
    void appendPastedGroup(CActionBlockGroupManager* group);
    // Selects a group just inserted at start and pushes the data model to the panels.
    void showInsertedGroup(float start, int groupId, int frameIndex);
    // The copied group read from the clipboard; null when nothing of this layer's type was
    // copied, or (with malformed set) when the copied bytes do not read as a group.
    std::unique_ptr<CActionBlockGroupManager> readCopiedGroup(bool& malformed);
    // The refusal message for a template name, empty when the name can be saved.
    static QString templateNameRefusal(const QString& name);

    // Whole units of a group time; data may carry NaN or huge floats.
    static int truncUnits(float value);
    // A stored description: at most 30 UTF-16 units, zero-padded.
    static void setGroupDescription(CActionBlockGroupManager* group, const QString& text);
    // Gives a group the kind marker "motion".
    static void markAsMotion(CActionBlockGroupManager* group);

protected:
    QWidget* m_pParent = nullptr;
    CActionBlockDataManager* m_pDataManager = nullptr;
    ILayerOptionHandler* m_pOptionHandler = nullptr;
    IUILayerManager* m_pLayerManager = nullptr;
    IDendrix* m_pTree = nullptr;
    bool m_bPlaying = false;
    bool m_bMenuLocked = false;
    bool m_bPressed = false;

private:
    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nCellHeight = 20;
    int m_nScrollOffset = 0;
    unsigned int m_nCellStartIndex = 0;
    QList<int> m_selectedGroups;
    std::unique_ptr<QMimeData> m_pGroupClipboard;
};
