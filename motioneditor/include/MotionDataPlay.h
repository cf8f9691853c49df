#pragma once
// The playback thread: plays a motion layer from a start position, one group or one frame
// on the robot view in real time. Every frame becomes timed steps (moves longer than
// 5000 ms are cut into interpolated segments); each step's pose goes to the view and the
// step's time is waited out on a condition variable against a plan counted from the
// beginning of the run, so that time spent in the view and in the callbacks does not add
// up. Positions, the play controls and the end of a run are reported through
// IGroupDataPlayEvent from the playback thread.
//
// The GUI thread connects, starts, pauses and stops; each of these returns only after a
// running run has ended.
#include "IGroupDataPlay.h"
#include "PlaybackClock.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CActionBlockData;
class CActionBlockGroupManager;
class ILayerUI;
class IVEXRobot3DView;

class CMotionDataPlay : public QThread, public IGroupDataPlay
{
public:
    enum PlayMode { ModeLayer = 0, ModeGroup = 1, ModeFrame = 2 };
    // Longest step handed to the view; longer moves are cut into segments.
    static constexpr int MaxSegmentMs = 5000;

    // Real time; the motor count from the robot model description.
    CMotionDataPlay();
    // The given clock (real time when null); the motor count from the robot model
    // description when motorCount is negative.
    explicit CMotionDataPlay(std::shared_ptr<IPlaybackClock> clock, int motorCount = -1);
    ~CMotionDataPlay() override;

    // IGroupDataPlay
    bool Connect(ILayerUI* layer, int mode, int timeScale, IGroupDataPlayEvent* event) override;
    void ReleaseConnection() override;
    void StartPlay(CActionBlockGroupManager* group, IVEXRobot3DView* view) override;
    void StartBlockPlay(CActionBlockData* frame, IVEXRobot3DView* view) override;
    void PausePlay() override;
    void StopPlay() override;
    void SetCurrentPos(int group, int frame, int offsetMs) override;
    bool IsPlaying() override { return isRunning(); }

    // The lengths a move of totalMs is cut into: segments of MaxSegmentMs, the last two
    // sharing the rest; empty for totalMs <= 0.
    static std::vector<int> cutIntoSegments(int totalMs);
    // A step frame whose pose lies between previous and target, elapsedMs into the
    // target's run; null when a frame is missing or elapsedMs is negative. The caller
    // deletes it.
    CActionBlockData* CaculateActionData(const CActionBlockData* previous,
                                         const CActionBlockData* target, int elapsedMs) const;

    int motorCount() const { return m_nMotorCount; }

protected:
    void run() override;

private:
    // Plays one step; the step is freed after the call.
    using StepSink = std::function<void(const CActionBlockData* step)>;

    // Ends a running run (without touching the status it will report) and waits for it.
    void endRun();
    // Sets the flags and wakes the worker, under the playback mutex.
    void requestEnd(bool stop, bool pause);
    // Pause and stop: end the run with the given status.
    void finishRun(bool pause, int status);
    void startRun();
    bool flagged() const { return m_bStop.load() || m_bPause.load(); }

    void OnAllDataPlaying(const CActionBlockData* startFrame);
    void OnGroupDataPlaying(const CActionBlockData* startFrame);
    void OnSingleDataPLaying(const CActionBlockData* startFrame, const CActionBlockData* frame);
    // The steps of a frame entered offsetMs into its run, handed to play one at a time
    // (made just before and freed just after), until a flag is set.
    void SplitActionData(const CActionBlockData* previous, const CActionBlockData* target,
                         int offsetMs, const StepSink& play) const;
    void OnPlaying(const CActionBlockData* step);
    // Waits until the run's clock reads deadlineMs, or until a flag is set.
    void waitUntil(qint64 deadlineMs);
    CActionBlockData* newStepFrame() const;
    int toMs(float units) const;

    std::shared_ptr<IPlaybackClock> m_clock;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bPause{false};
    std::atomic<int> m_nStatus{4};
    std::atomic<int> m_nStartGroup{0};
    std::atomic<int> m_nStartFrame{0};
    std::atomic<int> m_nStartOffset{0};
    // Written by the worker as its last act; read after the join so that everything the
    // worker did is ordered before what the caller does next.
    std::atomic<unsigned> m_nRunsEnded{0};

    // Written by the caller only while no run goes on; read by the worker.
    IVEXRobot3DView* m_pView = nullptr;
    int m_nMode = ModeLayer;
    int m_nTimeScale = 500;
    CActionBlockGroupManager* m_pGroup = nullptr;
    CActionBlockData* m_pFrame = nullptr;
    IGroupDataPlayEvent* m_pEvent = nullptr;
    ILayerUI* m_pLayer = nullptr;
    int m_nMotorCount = 0;

    QMutex m_mutex;
    QWaitCondition m_condition;
};
