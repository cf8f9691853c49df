/*
 * Declares the layer manager, which holds the timeline layers and shares the scroll offset, cell
 * geometry and time scale among them. It passes the data model and selection on to the current
 * option panel, and it starts, pauses and stops playback of one layer, frame or group, or of all
 * layers together. Layers and the layout above call it through IUILayerManager, and it reports
 * upward through the IUILayerManager_Event handed in at Connect. ILayerTabLabel is a separate
 * small interface for naming the pages of the tab widget.
 */
#pragma once
// The layer manager as its layers and the layer layout above it see it, and the layer
// layout's side (IUILayerManager_Event).
#include <QString>

class QPoint;
class QWidget;
class CActionBlockData;
class CActionBlockDataManager;
class CActionBlockGroupManager;
class CIVEXSocketSession;
class IDendrix;
class ILayerOptionHandler;
class ILayerUI;
class IVEXRobot3DView;

// An empty base that IUILayerManager derives from; it adds no members.
class LayerUI_Event
{
};

class IUILayerManager : public LayerUI_Event
{
public:
    // The class keyword in the parameter also declares IUILayerManager_Event at namespace scope,
    // so the type can be used here before its definition below.
    virtual bool Connect(QWidget* parent, class IUILayerManager_Event* event) = 0;
    virtual void ReleaseConnection() = 0;
    virtual QWidget* GetWidget() = 0;
    virtual bool SetData(char* data, int length) = 0;
    virtual void AdjustData() = 0;
    virtual bool GetData(char** data, int& length) = 0;
    virtual void setMotionLayerData(char* payload, int length) = 0;
    virtual void AddMusic() = 0;
    virtual void ReleaseMusic() = 0;
    // Layers are added either as a ready object or by type number; callers must use each name
    // exactly as spelled.
    virtual bool AddActionLayer(ILayerUI* layer) = 0;
    virtual bool AddAcionLayer(int type) = 0;
    virtual ILayerUI* FindLayer(int type) = 0;
    virtual bool DeleteActionLayer(int type) = 0;
    virtual void DeleteAllLayer() = 0;
    virtual int GetLayerCount() = 0;
    // FindLayerByIndex takes a position among the layers and FindLayer takes a layer type, so the
    // two are not interchangeable.
    virtual ILayerUI* FindLayerByIndex(int index) = 0;
    virtual void SetHScrollOffset(unsigned int offset) = 0;
    virtual void SetHScrollPos(int pos) = 0;
    virtual QString GetLayerName(int type) = 0;
    virtual int GetCurrentSelTime() = 0;
    virtual int SetCurrentSelectCol(int column) = 0;
    virtual void SetActionDataGroupManagerToOptions(CActionBlockDataManager* manager, int groupId,
                                                    int frameIndex) = 0;
    virtual void Set3DRobotViewInterface(IVEXRobot3DView* view) = 0;
    virtual IVEXRobot3DView* Get3DRobotViewInterface() = 0;
    virtual void SetTreeView(IDendrix* tree) = 0;
    virtual void TreeToView(char* data, int length, QPoint* point, QString name) = 0;
    virtual void UpdateScrollBar() = 0;
    virtual int GetNewMaxCellCount(int cells) = 0;
    virtual void SetTimeScaleValues(int scale) = 0;
    virtual void FreshTimeScaleValues(int scale) = 0;
    virtual int GetTimeScaleValues() = 0;
    virtual int GetLineThick() = 0;
    virtual void SetLineThick(int thick) = 0;
    virtual int GetCellWidth() = 0;
    virtual void SetCellWidth(int width) = 0;
    virtual int GetCellCount() = 0;
    virtual void SetCellCount(int count) = 0;
    virtual int GetCurrentSelectCol() = 0;
    // These four drive one layer's run; the Total variants below drive all layers together.
    virtual void LayerPlaying(int type, ILayerOptionHandler* handler) = 0;
    virtual void StopLayerDebug() = 0;
    virtual void PauseLayerDebug() = 0;
    virtual void LayerStop() = 0;
    virtual void TotalLayerPlaying() = 0;
    virtual void StopTotalLayerDebug() = 0;
    virtual void PauseTotalLayerDebug() = 0;
    virtual void SetMusicBeatsTime(int) {}
    virtual void SetOriginPos(int) {}
    virtual ILayerOptionHandler* GetOptionHandler() = 0;
    virtual void IUILayerManager_SetSocketSession(CIVEXSocketSession* session) = 0;
    virtual void IUILayerManager_SwitchLayer(int type) = 0;
    virtual void IUILayerManager_SetMusicFile(int type, void* data, int a, int b) = 0;
    virtual void IUILayerManager_DeleteMusicFile(int type) = 0;
    virtual void IUILayerManager_SetModifiedState(bool modified) = 0;
    virtual bool IUILayerManager_GetModifiedState() = 0;
    virtual bool IUILayerManager_IsRobotDebuging() = 0;
    // The default IsPlaybackRunning below returns IsRobotDebuging, so a manager that does not
    // override it locks editing exactly while that call answers true.
    virtual bool IUILayerManager_IsSimulating() = 0;
    // True while a playback may be reading the motion data (from a start until its run
    // has ended or been stopped): editing commands refuse to change the data meanwhile.
    virtual bool IUILayerManager_IsPlaybackRunning() { return IUILayerManager_IsRobotDebuging(); }
    // Single frame and single group runs are started by layer type and stopped by layer type
    // through SingleBlockPlayingStop.
    virtual void IUILayerManager_SingleBlockPlaying(int type, CActionBlockData* frame) = 0;
    virtual void IUILayerManager_SingleGroupPlaying(int type, CActionBlockGroupManager* group) = 0;
    virtual void IUILayerManager_SingleBlockPlayingStop(int type) = 0;
    virtual void IUILayerManager_SetTabWidgetTabText(QWidget* page, const QString& path) = 0;
    virtual void IUILayerManager_SetMusicModifiedState(bool modified) = 0;
    virtual bool IUILayerManager_GetMusicModifiedState() = 0;
    // Takes the same manager, group and frame triple as the option panels'
    // SetActionBlockDataManager.
    virtual void UpdateMP3Widget(CActionBlockDataManager* manager, int groupId, int frameIndex) = 0;
    virtual void UpdateMP3Action(int groupId, float time) = 0;
    virtual void HasMotionData(bool) {}
    virtual void updateMotionWidget(int) {}
    virtual int IUILayerManager_GetCurPlayType() = 0;
    virtual void FinishMusicPlaying() = 0;
    virtual void PauseMusicPlaying() = 0;
    virtual void StartMusicPlaying() = 0;
};

// Implemented by the layer layout; nobody deletes through it.
class IUILayerManager_Event
{
public:
    // The manager's upward calls into the layer layout, which must implement every one of them.
    virtual void LayerUIEvent_SelectChanger(int, int) = 0;
    virtual void LayerUIEvent_AddLayerControl(int type) = 0;
    virtual void LayerUIEvent_SetLayOptionHandler(ILayerOptionHandler* handler) = 0;
    // The layout receives the music panel and its source details; type, data, a and b are passed
    // on without being read here.
    virtual void LayerUIEvent_SetMusicLayerSourceHandler(ILayerOptionHandler* handler, int type,
                                                         void* data, int a, int b) = 0;
    virtual void LayerUIEvent_SetScaleValue(int scale) = 0;
    virtual void LayerUIEvent_DeleteMusciFile(ILayerOptionHandler* handler) = 0;
    virtual void LayerUIEvent_SetActionBlockDataManager(CActionBlockDataManager* manager,
                                                        int groupId, int frameIndex) = 0;
    virtual void LayerUIEvent_UpdateScrollBar() = 0;
    virtual void LayerUIEvent_SetScrollBarPos(int pos) = 0;
    virtual void LayerUIEvent_OnDeletOptionHandler(ILayerOptionHandler* handler) = 0;
    // Reports by layer type that a layer's debug run has stopped.
    virtual void LayerDebugStop(int type) = 0;
    virtual void EnablePlay(int type, bool enable) = 0;
    virtual ILayerOptionHandler* LayerUIEvent_GetOptionHandler() = 0;
};

// The tab labelling the layer layout offers the manager (the manager finds it on the page
// it is given and on its event).
class ILayerTabLabel
{
public:
    // Virtual, so a tab labeller may be deleted through this interface.
    virtual ~ILayerTabLabel() = default;
    virtual void setTabWidgetTabName(QWidget* page, const QString& text) = 0;
    virtual void setTabWidgetTabToolTip(QWidget* page, const QString& text) = 0;
};

// Fills manager with a new layer manager; the bool reports success.
bool CreateUILayerManager(IUILayerManager** manager);
