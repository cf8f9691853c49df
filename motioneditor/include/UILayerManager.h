#pragma once
// The layer manager: owns the timeline layers (time, music, motion), reads and writes the
// project data, keeps the timeline's common values and the modified flags, follows the
// undo and playback messages of the observer bus and hands the motion layer's data model
// to the option panels.
#include "IGroupDataPlay.h"
#include "IUILayerManager.h"
#include "ThreadWaker.h"
#include "wqObserver.h"

#include <QList>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class QVBoxLayout;
struct STMotionData;

class CUILayerManager : public QWidget,
                        public IUILayerManager,
                        public IGroupDataPlayEvent,
                        public wqLib::wqObserverBaseEx
{
    Q_OBJECT
public:
    CUILayerManager();
    ~CUILayerManager() override;

    bool Connect(QWidget* parent, IUILayerManager_Event* event) override;
    void ReleaseConnection() override;
    QWidget* GetWidget() override { return this; }
    bool SetData(char* data, int length) override;
    void AdjustData() override;
    bool GetData(char** data, int& length) override;
    void setMotionLayerData(char* payload, int length) override;
    void AddMusic() override {}
    void ReleaseMusic() override {}
    bool AddActionLayer(ILayerUI* layer) override;
    bool AddAcionLayer(int type) override;
    ILayerUI* FindLayer(int type) override;
    bool DeleteActionLayer(int type) override;
    void DeleteAllLayer() override;
    int GetLayerCount() override { return m_layers.size(); }
    ILayerUI* FindLayerByIndex(int index) override;
    void SetHScrollOffset(unsigned int) override {}
    void SetHScrollPos(int) override {}
    QString GetLayerName(int type) override;
    int GetCurrentSelTime() override { return GetCurrentSelectCol(); }
    int SetCurrentSelectCol(int) override { return 0; }
    void SetActionDataGroupManagerToOptions(CActionBlockDataManager* manager, int groupId,
                                            int frameIndex) override;
    void Set3DRobotViewInterface(IVEXRobot3DView* view) override { m_p3DView = view; }
    IVEXRobot3DView* Get3DRobotViewInterface() override { return m_p3DView; }
    void SetTreeView(IDendrix* tree) override;
    void TreeToView(char*, int, QPoint*, QString) override {}
    void UpdateScrollBar() override;
    int GetNewMaxCellCount(int cells) override;
    void SetTimeScaleValues(int scale) override;
    void FreshTimeScaleValues(int scale) override;
    int GetTimeScaleValues() override { return m_nTimeScale; }
    int GetLineThick() override { return m_nLineThick; }
    void SetLineThick(int thick) override { m_nLineThick = thick; }
    int GetCellWidth() override { return m_nCellWidth; }
    void SetCellWidth(int width) override { m_nCellWidth = width; }
    int GetCellCount() override { return m_nCellCount; }
    void SetCellCount(int count) override;
    int GetCurrentSelectCol() override;
    void LayerPlaying(int type, ILayerOptionHandler* handler) override;
    void StopLayerDebug() override;
    void PauseLayerDebug() override;
    void LayerStop() override;
    void TotalLayerPlaying() override;
    void StopTotalLayerDebug() override;
    void PauseTotalLayerDebug() override;
    void SetMusicBeatsTime(int msPerBeat) override;
    void SetOriginPos(int column) override { PlayEvent_OnSetPos(column); }
    ILayerOptionHandler* GetOptionHandler() override;
    void IUILayerManager_SetSocketSession(CIVEXSocketSession* session) override { m_pSocketSession = session; }
    void IUILayerManager_SwitchLayer(int type) override;
    void IUILayerManager_SetMusicFile(int type, void* data, int a, int b) override;
    void IUILayerManager_DeleteMusicFile(int type) override;
    void IUILayerManager_SetModifiedState(bool modified) override;
    bool IUILayerManager_GetModifiedState() override { return m_bProjectModified; }
    bool IUILayerManager_IsRobotDebuging() override { return m_bMotionPlaying; }
    bool IUILayerManager_IsSimulating() override { return m_bMusicPlaying || m_bMotionPlaying; }
    bool IUILayerManager_IsPlaybackRunning() override;
    void IUILayerManager_SingleBlockPlaying(int type, CActionBlockData* frame) override;
    void IUILayerManager_SingleGroupPlaying(int type, CActionBlockGroupManager* group) override;
    void IUILayerManager_SingleBlockPlayingStop(int) override { StopLayerDebug(); }
    void IUILayerManager_SetTabWidgetTabText(QWidget* page, const QString& path) override;
    void IUILayerManager_SetMusicModifiedState(bool modified) override;
    bool IUILayerManager_GetMusicModifiedState() override { return m_bMusicModified; }
    void UpdateMP3Widget(CActionBlockDataManager* manager, int groupId, int frameIndex) override;
    void UpdateMP3Action(int groupId, float time) override;
    void HasMotionData(bool hasData) override;
    void updateMotionWidget(int column) override;
    int IUILayerManager_GetCurPlayType() override { return m_nCurPlayType; }
    void FinishMusicPlaying() override;
    void PauseMusicPlaying() override { m_bMusicPlaying = false; }
    void StartMusicPlaying() override { m_bMusicPlaying = true; }

    // IGroupDataPlayEvent (called from the playback thread too)
    void PlayEvent_OnDebugStop(int layerType, int status) override;
    void PlayEvent_OnSetPos(int column) override;
    void PlayEvent_OnSetPosChangeToOptions(int, int second) override;
    void PlayEvent_OnEnableCtrl(int type, bool enable) override;
    void PlayEvent_SetDebugType(int type) override { m_nDebugType = type; }
    int PlayEvent_GetDebugType() override { return m_nDebugType.load(); }

    void OnNotify(int msg, uint context, uint wParam, long lParam) override;

    // Restores the motion layer from an undo record {column; data-model copy}.
    void updateMotionData(STMotionData* record);
    // Applies the play-type rule of a playback message.
    void doProcessSimMsg(int msg, int status);

    // Layer operations beyond the interface.
    // The layer added last; null without layers.
    ILayerUI* GetLastLayer();
    // Empties the group selection of every layer.
    void ClearSelectState();
    // Releases what every layer holds (data model, option panel) while the layers stay
    // listed; the option host forgets each panel first, and a playback reading the data
    // ends before it goes.
    void DeleteLayerData();
    // Puts the layers from list index 2 on below each other: layer i keeps its x and gets
    // y = i x its own cell height (as after removing a layer).
    void AdjustLayerPosition();
    // The timeline column (cell) under pixel x of the layer area, counted from the first
    // cell the layers show; -1 left of the area.
    int GetColIndexByPosX(int x);
    // The list index of the layer whose band holds pixel y; -1 for none.
    int GetRowIndexByPosY(int y);
    // Hands a scroll position to the layer layout's scroll bar.
    void SetScrollPos(int pos);
    // Scrolls every layer back to the timeline's first cell, and the scroll bar to 0.
    void ResetHScroll();
    // The module's own folder: none.
    QString GetModuleDir();

    QString fileName() const { return m_strFileName; }
    // The playback thread to use instead of making one at the first playback (owned from
    // now on, released with the manager).
    void setGroupDataPlayer(IGroupDataPlay* player);

signals:
    void sigOnMotionPosChanged(int column);

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A new, unconnected layer of the type; nullptr for a type the manager has no layer of.
    virtual ILayerUI* NewLayer(int type);

private slots:
    void slotOnMotionPosChanged(int column);
    // Runs the oldest queued playback work.
    void runQueuedPlayWork();

private:
    void setupForm();
    void parseProjectData(const char* data, int length);
    void refreshTabText();
    ILayerOptionHandler* musicPanel();
    // Runs work on the GUI thread, in call order, whatever thread reports.
    template <typename Work>
    void onGuiThread(Work work);
    // Runs all queued playback work now (GUI thread).
    void drainPlayWork();
    // The waker's call: the playback thread queued work.
    void onPlayWorkWaiting();
    // Stops or pauses the player; the reports of the run it ended land before returning.
    void haltPlayer(bool pause);
    // Stops a playback that is reading the layers' data before that data changes.
    void endPlaybackBeforeDataChange();
    enum PlayMode { PlayLayer = 0, PlayGroup = 1, PlayFrame = 2 };
    void startPlaying(int type, PlayMode mode, CActionBlockGroupManager* group,
                      CActionBlockData* frame);
    // Connects the player (made at the first playback) for a new run of the layer.
    void connectPlayer(ILayerUI* layer, PlayMode mode);
    // Start position of a layer run: the group, frame and offset under the music cursor.
    void setStartFromCursor(ILayerUI* layer);

    int m_nCellCount = 10;
    int m_nLineThick = 1;
    int m_nCellWidth = 99;
    int m_nTimeScale = 10;
    std::atomic<int> m_nDebugType{1}; // set by the playback thread too
    // Playback work queued for the GUI thread and not yet run, oldest first.
    std::mutex m_playWorkMutex;
    std::deque<std::function<void()>> m_playWork;
    CThreadWaker m_playWorkWaker;
    QList<ILayerUI*> m_layers;
    IUILayerManager_Event* m_pEvent = nullptr;
    IGroupDataPlay* m_pPlayer = nullptr;
    CIVEXSocketSession* m_pSocketSession = nullptr;
    int m_nLayerSwitchCol = 100;
    IVEXRobot3DView* m_p3DView = nullptr;
    QString m_strFileName;
    int m_nCurPlayType = 0;
    bool m_bMusicPlaying = false;
    bool m_bMotionPlaying = false;
    bool m_bProjectModified = false;
    bool m_bMusicModified = false;
    QVBoxLayout* m_pLayout = nullptr;
};
