#pragma once
// The playback thread's interfaces: IGroupDataPlay drives it, IGroupDataPlayEvent receives
// its reports (positions, control state, end of a run).
class ILayerUI;
class IVEXRobot3DView;
class CActionBlockGroupManager;
class CActionBlockData;

class IGroupDataPlayEvent
{
public:
    // The run has ended: layerType 1, status emPlayStatus 2 (paused), 3 (stopped), 4 (ended).
    virtual void PlayEvent_OnDebugStop(int layerType, int status) = 0;
    virtual void PlayEvent_OnSetPos(int column) { (void)column; }
    virtual void PlayEvent_OnSetPosChangeToOptions(int, int) {}
    virtual void PlayEvent_OnEnableCtrl(int layerType, bool enable) { (void)layerType; (void)enable; }
    virtual void PlayEvent_SetDebugType(int type) { (void)type; }
    virtual int PlayEvent_GetDebugType() { return -1; }
};

class IGroupDataPlay
{
public:
    virtual bool Connect(ILayerUI* layer, int mode, int timeScale, IGroupDataPlayEvent* event) = 0;
    virtual void ReleaseConnection() = 0;
    virtual void StartPlay(CActionBlockGroupManager* group, IVEXRobot3DView* view) = 0;
    virtual void StartBlockPlay(CActionBlockData* frame, IVEXRobot3DView* view) = 0;
    virtual void PausePlay() = 0;
    virtual void StopPlay() = 0;
    virtual void SetCurrentPos(int group, int frame, int offsetMs) = 0;
    // True while a run is going on, i.e. while the motion data are being read by the
    // playback thread.
    virtual bool IsPlaying() = 0;

protected:
    // Released through ReleaseConnection, never deleted through the interface.
    virtual ~IGroupDataPlay() = default;
};

// Makes a new playback thread (CMotionDataPlay); false when out is null.
bool CreateGroupDataPlayer(IGroupDataPlay** out);
