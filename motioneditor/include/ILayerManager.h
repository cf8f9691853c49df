#pragma once
// The layer layout (ILayerManager) as the editor layout sees it, the editor layout's side
// of it (ILayerManager_Event), and the play-tools events (ILayoutTools_Event).
#include <QPoint>
#include <QString>

class QWidget;
class CActionBlockDataManager;
class CIVEXSocketSession;
class IDendrix;
class ILayerOptionHandler;
class ILayerUI;
class IVEXRobot3DView;

// Implemented by the editor layout; nobody deletes through it.
class ILayerManager_Event
{
public:
    virtual void ILayerManager_SetLayOptionHandler(ILayerOptionHandler* handler) = 0;
    virtual void ILayerManager_SetMusicLayerSourceHandler(ILayerOptionHandler* handler, int type,
                                                          void* data, int a, int b) = 0;
    virtual void ILayerManager_SetActionBlockDataManager(CActionBlockDataManager* manager,
                                                         int groupId, int frameIndex) = 0;
    virtual void ILayerManager_DeleteMusciFile(ILayerOptionHandler* handler) = 0;
    virtual void ILayerManager_LayerDebugStop(int type) = 0;
    virtual ILayerOptionHandler* ILayerManager_GetOptionHandler() = 0;
    virtual void ILayerManager_OnDeletOptionHandler(ILayerOptionHandler* handler) = 0;
    virtual void ILayerManager_EnablePlay(int type, bool enable) = 0;
};

// Nobody deletes through it: ReleaseConnection destroys the object.
class ILayerManager
{
public:
    virtual bool Connect(QWidget* parent, ILayerManager_Event* event) = 0;
    virtual void ReleaseConnection() = 0;
    virtual QWidget* GetWidget() = 0;
    virtual bool GetData(char** data, int& length) = 0;
    virtual bool SetData(char* data, int length) = 0;
    virtual void AdjustData() = 0;
    // Layer types 0..4 that have no layer, in a new[] array the caller frees.
    virtual void LayerManager_GetUnUseLayers(int** types, int& count) = 0;
    virtual QString LayerManager_GetLayerName(int type) = 0;
    virtual void LayerManager_AddLayer(int type) = 0;
    virtual void LayerManager_AddMusic() = 0;
    virtual void LayerManager_ReleaseMusic() = 0;
    virtual void LayerManager_DeleteLayer(int type) = 0;
    virtual ILayerUI* LayerManager_GetLayer(int type) = 0;
    virtual void LayerManager_Set3DRobotViewInterface(IVEXRobot3DView* view) = 0;
    virtual void LayerManager_SetTimeScale(int scale) = 0;
    virtual int LayerManager_GetTimeScaleValue() = 0;
    virtual void LayerManager_SetTreeView(IDendrix* tree) = 0;
    virtual void LayerManager_TreeToView(char* data, int length, QPoint* position, QString name) = 0;
    virtual void LayerManager_SetMusicResource(QString path) = 0;
    virtual void LayerManager_LayerPlaying(int type, ILayerOptionHandler* handler) = 0;
    virtual void LayerManager_StopLayerDebug() = 0;
    virtual void LayerManager_LayerStop() = 0;
    virtual void LayerManager_SetSocketSession(CIVEXSocketSession* session) = 0;
    virtual void LayerManager_UpdateScrollBar() = 0;
    virtual void LayerManager_setTabWidgetTabText(const QString& path) = 0;
};

// Events of the play-tools widget; nothing sends them.
class ILayoutTools_Event
{
public:
    virtual void OnSrcollChange(int offset) = 0;
    virtual void EnablePlay(int type, bool enable) = 0;
};

// A new layer layout without parent.
bool CreateLayerManager(ILayerManager** out);
