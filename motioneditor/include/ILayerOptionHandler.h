/*
 * Declares the two-way link between a timeline layer and its option panel. Calls into the panel
 * (ILayerOptionHandler) hand it the data model, the selected group and frame, play and music
 * state, and the frame commands. The panel reports its edits, selections and play requests back
 * through ILayerOptionHandler_Event, and the layer then calls SetActionBlockDataManager again so
 * the panel redraws from the model. Only the pure members must be written by every implementer;
 * the others fall back to no-ops or neutral answers.
 */
#pragma once
// A layer's option panel (ILayerOptionHandler) and the calls of a panel back into its
// layer (ILayerOptionHandler_Event). Operations that a panel leaves alone have defaults.
#include <QPoint>
#include <QString>

class QMimeData;
class QWidget;
class CActionBlockDataManager;
class CActionBlockData;
class IVEXRobot3DView;
class IUILayerManager;
class ILayerOptionHandler_Event;

class ILayerOptionHandler
{
public:
    // Public and virtual, so a panel may be deleted through this interface;
    // ILayerOptionHandler_Event declares no destructor and is not deleted through.
    virtual ~ILayerOptionHandler() = default;

    // The panel does not own the layer passed in; the motion panel keeps it as a borrowed pointer.
    virtual bool Connect(QWidget* parent, ILayerOptionHandler_Event* layer) = 0;
    // Detaches and deletes the panel.
    virtual void ReleaseConnection() = 0;
    virtual QWidget* GetWidget() = 0;
    // The manager stays owned by the caller; groupId and frameIndex pick what the panel shows as
    // selected.
    virtual void SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                           int frameIndex) = 0;
    virtual int GetCurrentSelectCol() { return 0; }
    virtual void SetTimeScale(int) {}
    // Overloads: a call with an int and a float reaches this group form, a call with one int the
    // column form below, so UpdateMP3Action(4) never lands here.
    virtual void UpdateMP3Action(int groupId, float time) { (void)groupId; (void)time; }
    virtual void UpdateMP3Action(int column) { (void)column; }
    virtual void SetCellCount(int) {}
    virtual void SetMusicResource(QString path) { (void)path; }
    virtual void HasMotionData(bool) {}
    virtual void MotionPlayStop(int status) { (void)status; }
    // Answers true by default, so a panel that ignores music counts as loaded.
    virtual bool IsMusicLoaded() { return true; }
    virtual void FinishPlayingMusic() {}
    virtual void MusicLoaded(const QString& title, int seconds) { (void)title; (void)seconds; }
    virtual void UpdateMusicPosition(unsigned long long position) { (void)position; }
    virtual void Set3DRobotViewInterface(IVEXRobot3DView*) {}
    virtual void PlayMusic(int startColumn, int end, int status) { (void)startColumn; (void)end; (void)status; }
    // Reserved slots do nothing, and ReservedHandlerOperation2 answers 0 unless a panel overrides
    // them.
    virtual void ReservedHandlerOperation1(int) {}
    virtual int ReservedHandlerOperation2() { return 0; }
    virtual void SetControlState(bool enabled, int layerType) { (void)enabled; (void)layerType; }
    virtual void InsertGroupByMenu(int column) { (void)column; }
    virtual void ReservedHandlerOperation3() {}
    // The frame commands default to no-ops, so a panel without a frame table ignores them instead
    // of failing.
    virtual void copyMotionFrame() {}
    virtual void pasteMotionFrame() {}
    virtual void deleteMotionFrame() {}
    virtual void modifyMotionFrame() {}
    virtual void insertMotionFrame() {}
    virtual void splitInsertMotionFrame() {}
    virtual void addFrameToPreMotionBlock() {}
    virtual void createFrameInNewBlock() {}
    // By default no frame is copied and the data getter gives null, so the two answers agree.
    virtual bool hasCopyFrame() { return false; }
    virtual QMimeData* getCopyFrameData() { return nullptr; }
};

// Implemented by the layers only; nobody deletes through it.
class ILayerOptionHandler_Event
{
public:
    virtual void ILayerOptionHandler_OnAddActionBlock(int groupId, CActionBlockData* frame,
                                                      QString name, bool updateTimeline) = 0;
    virtual void ILayerOptionHandler_OnAddWave(QString) {}
    virtual void ILayerOptionHandler_OnSelectGroupManageChange(int groupId, int n) = 0;
    virtual void ILayerOptionHandler_OnSelectActionManageChange(int groupId, int frameIndex) = 0;
    virtual void ILayerOptionHandler_SetActionBlockState(bool) {}
    virtual void ILayerOptionHandler_SetBPMValue(int) {}
    virtual void ILayerOptionHandler_OnActionBlockDataChange(int groupId, int frameId,
                                                             float delta) = 0;
    virtual void ILayerOptionHandler_OnGroupManagerChange(int groupId, float delta,
                                                          bool updateTimeline) = 0;
    virtual void ILayerOptionHandler_OnDeleteDataBlock(int) {}
    virtual int ILayerOptionHandler_GetScaleValue() = 0;
    virtual void ILayerOptionHandler_SetScaleValue(int value) = 0;
    virtual void ILayerOptionHandler_OnDeleteGroupBlock(bool recordUndo) = 0;
    virtual void ILayerOptionHandler_OnDataBlockPlaying(CActionBlockData* frame) = 0;
    // Group commands name the group by its timeline column, not by group id.
    virtual void ILayerOptionHandler_ModifyGroupName(int column) = 0;
    virtual void ILayerOptionHandler_CopyGroup() = 0;
    virtual void ILayerOptionHandler_PasteGroup(int column) = 0;
    virtual void ILayerOptionHandler_SetSelectGroupBlock(int column) = 0;
    virtual void ILayerOptionHandler_SetModifiedState(bool modified) = 0;
    virtual void ILayerOptionHandler_InsertGroupByMenu(CActionBlockData* frame, int column) = 0;
    // These names must be copied exactly as spelled here (Optin, Hanlder, lower-case
    // Ilayeroptionhandler). An override spelled otherwise fails to compile when marked override;
    // without that keyword it adds a new function that calls through this interface never reach.
    virtual void ILayerOptionHandler_OnLButtonDown(int, QPoint, float) {}
    virtual void ILayerOptinHandler_OnLButtonDBClick(int) {}
    virtual void ILayerOptionHandler_OnRButtonDown(int, QPoint) {}
    virtual void ILayerOptionHanlder_OnStopPlay() {}
    virtual void ILayerOptionHanlder_LayerPlaying() {}
    virtual void ILayerOptionHanlder_LayerPause() {}
    virtual void ILayerOptinHandler_FinishMusicPlaying() {}
    virtual void ILayerOptionHandler_MusicLoaded(const QString&, const QString&, int) {}
    virtual void ILayerOptionHandler_UpdateMusicPosition(unsigned long long) {}
    virtual void ILayerOptionHandler_DeleteMusic() {}
    // Starting, pausing and stopping the united simulation are pure, so every layer must implement
    // them.
    virtual void ILayerOptionHanlder_UnitedSimulation() = 0;
    virtual void ILayerOptionHanlder_PauseUnitedSimulation() = 0;
    virtual void ILayerOptionHanlder_StopUnitedSimulation() = 0;
    virtual void ILayerOptionHandler_HasMotionData(bool hasData) = 0;
    virtual void Ilayeroptionhandler_MotionlayerActionCommand(unsigned int, int) {}
    virtual bool ILayerOptionHandler_IsPlaying() = 0;
    virtual void Ilayeroptionhandler_TreeToView(char*, int, int, QString) {}
    virtual void ILayerOptionHandler_SetMusicModifiedState(bool modified) = 0;
    virtual bool ILayerOptionHandler_GetMusicModifiedState() = 0;
    virtual IUILayerManager* ILayerOptionHandler_GetLayerManager() = 0;
    virtual int ILayerOptionHandler_GetPlayType() = 0;
    virtual bool ILayerOptionHandler_hasCopyFrame() { return false; }
};
