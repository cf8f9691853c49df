/*
 * Plays motion frames on a worker thread. It interpolates motor angles from a start pose toward
 * each frame, cuts long frames into segments, sends each step to the 3D view, and waits on a clock
 * until the step's planned time. Connect sets the layer, mode and time scale. StartPlay or
 * StartBlockPlay then store the source and start run(), which picks whole-layer, group or
 * single-frame playback by mode. Pause and stop set flags under a mutex, wake the waiting worker
 * and block until the thread ends.
 */
#include "MotionDataPlay.h"

#include "ActionBlockData.h"
#include "ActionBlockDataManager.h"
#include "ActionBlockGroupManager.h"
#include "ILayerUI.h"
#include "IVEXRobot3DView.h"
#include "LayerTypes.h"
#include "RobotModel.h"
#include "Util.h"

#include <QDebug>
#include <QMutexLocker>
#include <QObject>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Project data may carry NaN or huge times; out-of-range float to int is undefined.
int clampToInt(double value)
{
    // NaN is the only value unequal to itself.
    if (value != value)
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

// Bytes of a pose buffer before its first motor entry, and of one entry.
constexpr int PoseHeadBytes = 4;
// Motor i's angle is written little-endian at head + i*8 + 4, the second four bytes of its entry.
constexpr int PoseEntryBytes = 8;

// The thread plays the motion layer and reports as that layer.
constexpr int ActionLayerMotion = ACTION_LAYER_MOTION;

} // namespace

// The new player belongs to the caller and is freed through ReleaseConnection.
bool CreateGroupDataPlayer(IGroupDataPlay** out)
{
    if (!out)
        return false;
    *out = new CMotionDataPlay;
    return true;
}

CMotionDataPlay::CMotionDataPlay() : CMotionDataPlay(nullptr, -1) {}

// No clock means a steady clock; a negative motor count asks getMotorCount.
CMotionDataPlay::CMotionDataPlay(std::shared_ptr<IPlaybackClock> clock, int motorCount)
    : m_clock(clock ? std::move(clock) : std::make_shared<CSteadyPlaybackClock>()),
      m_nMotorCount(motorCount >= 0 ? motorCount : getMotorCount())
{
}

CMotionDataPlay::~CMotionDataPlay()
{
    // A QThread must not be destroyed while it runs; the worker ends as soon as it sees
    // the flag, so waiting for it is bounded by one view or receiver call.
    requestEnd(true, m_bPause.load());
    wait();
    (void)m_nRunsEnded.load(std::memory_order_acquire);
}

bool CMotionDataPlay::Connect(ILayerUI* layer, int mode, int timeScale, IGroupDataPlayEvent* event)
{
    // The worker reads these; a run still going on ends before they change.
    endRun();
    m_pLayer = layer;
    m_nMode = mode;
    m_nTimeScale = timeScale;
    m_pEvent = event;
    // Stop is cleared, but the pause flag keeps its last value.
    m_bStop.store(false);
    return true;
}

void CMotionDataPlay::ReleaseConnection()
{
    StopPlay();
    // The object deletes itself after stopping; the caller's pointer is dangling afterwards.
    delete this;
}

void CMotionDataPlay::StartPlay(CActionBlockGroupManager* group, IVEXRobot3DView* view)
{
    endRun();
    m_pView = view;
    m_pGroup = group;
    startRun();
}

void CMotionDataPlay::StartBlockPlay(CActionBlockData* frame, IVEXRobot3DView* view)
{
    endRun();
    m_pView = view;
    m_pFrame = frame;
    startRun();
}

void CMotionDataPlay::PausePlay()
{
    // The status passed here and in StopPlay is what run reports through PlayEvent_OnDebugStop.
    finishRun(true, 2);
}

void CMotionDataPlay::StopPlay()
{
    finishRun(false, 3);
}

// The next whole-layer run starts at this group, frame and millisecond offset. OnAllDataPlaying
// resets all three to zero once the first frame has played.
void CMotionDataPlay::SetCurrentPos(int group, int frame, int offsetMs)
{
    m_nStartGroup.store(group);
    m_nStartFrame.store(frame);
    m_nStartOffset.store(offsetMs);
}

void CMotionDataPlay::requestEnd(bool stop, bool pause)
{
    // Under the mutex: the worker tests the flags under it before it waits, so the wake-up
    // cannot fall between its test and its wait.
    QMutexLocker lock(&m_mutex);
    m_bStop.store(stop);
    m_bPause.store(pause);
    m_condition.wakeAll();
}

void CMotionDataPlay::endRun()
{
    if (isRunning())
        requestEnd(true, m_bPause.load());
    wait();
    (void)m_nRunsEnded.load(std::memory_order_acquire);
}

// Pause sets pause and clears stop; stop does the reverse. After the thread ends, the debug type
// is reset and the group and frame pointers are cleared, so the next run must be given its source
// again.
void CMotionDataPlay::finishRun(bool pause, int status)
{
    {
        QMutexLocker lock(&m_mutex);
        m_bPause.store(pause);
        m_bStop.store(!pause);
        m_nStatus.store(status);
        m_condition.wakeAll();
    }
    wait();
    (void)m_nRunsEnded.load(std::memory_order_acquire);
    if (m_pEvent)
        m_pEvent->PlayEvent_SetDebugType(1);
    m_pGroup = nullptr;
    m_pFrame = nullptr;
}

void CMotionDataPlay::startRun()
{
    m_bStop.store(false);
    m_bPause.store(false);
    // Status 4 is what run reports if no pause or stop overwrites it.
    m_nStatus.store(4);
    start(QThread::InheritPriority);
}

// No segment exceeds MaxSegmentMs, and the last two share the remainder so neither is a sliver.
// With a limit of 1000, a total of 2500 gives 1000, 750, 750 and a total of 1500 gives 750, 750.
std::vector<int> CMotionDataPlay::cutIntoSegments(int totalMs)
{
    if (totalMs <= 0)
        return {};
    if (totalMs <= MaxSegmentMs)
        return {totalMs};
    const qint64 count = (qint64(totalMs) + MaxSegmentMs - 1) / MaxSegmentMs;
    // Here totalMs exceeds the limit, so count is at least 2; qint64 keeps the rounding sum from
    // overflowing near INT_MAX.
    std::vector<int> segments(size_t(count - 2), MaxSegmentMs);
    const int rest = totalMs - int((count - 2) * MaxSegmentMs);
    segments.push_back(rest / 2);
    segments.push_back(rest - rest / 2);
    return segments;
}

int CMotionDataPlay::toMs(float units) const
{
    // Units times the time scale, rounded up: 0.25 units at scale 10 gives 2.5, so 3 ms.
    return clampToInt(std::ceil(units * float(m_nTimeScale)));
}

CActionBlockData* CMotionDataPlay::newStepFrame() const
{
    auto* step = new CActionBlockData;
    step->SetID(-1);
    ushort description[CActionBlockData::DescriptionBytes / 2] = {};
    QStringToWCHAR(description, QStringLiteral("Action"));
    step->SetDescription(description);
    return step;
}

// Linear interpolation with ratio elapsed over the target's run time, capped at 1; a zero run time
// jumps straight to the target. The previous pose buffer is copied and only the motor angles are
// overwritten. For example, a=100, b=200, 250 of 1000 ms gives 125.5, stored as 125. Returns a new
// frame, or null on bad input.
CActionBlockData* CMotionDataPlay::CaculateActionData(const CActionBlockData* previous,
                                                      const CActionBlockData* target,
                                                      int elapsedMs) const
{
    if (!previous || !target || elapsedMs < 0)
        return nullptr;
    const int targetMs = toMs(target->GetRunTime());
    const float ratio = targetMs > 0 ? std::min(1.0f, float(elapsedMs) / float(targetMs)) : 1.0f;

    CActionBlockData* step = newStepFrame();
    char* pose = nullptr;
    int length = 0;
    previous->GetExtBlockData(&pose, length);
    if (pose && length > 0) {
        // Entries are counted from the bytes actually there, whatever the buffer claims.
        const int entries = length >= PoseHeadBytes ? (length - PoseHeadBytes) / PoseEntryBytes : 0;
        for (int i = 0; i < m_nMotorCount && i < entries; ++i) {
            const float a = float(previous->GetMotorAngle(i + 1));
            const float b = float(target->GetMotorAngle(i + 1));
            const int angle = clampToInt((b - a) * ratio + a + 0.5f);
            qToLittleEndian<qint32>(angle, reinterpret_cast<uchar*>(pose) + PoseHeadBytes
                                               + i * PoseEntryBytes + 4);
        }
        step->SetExtBlockData(pose, length);
    }
    delete[] pose;
    return step;
}

void CMotionDataPlay::SplitActionData(const CActionBlockData* previous,
                                      const CActionBlockData* target, int offsetMs,
                                      const StepSink& play) const
{
    if (!target)
        return;
    const float remainingMs = float(toMs(target->GetRunTime())) - float(offsetMs);
    if (previous && remainingMs > float(MaxSegmentMs)) {
        // Steps are made one at a time: a damaged frame may last for days, i.e. hundreds
        // of thousands of segments.
        const std::vector<int> segments = cutIntoSegments(std::max(0, clampToInt(remainingMs)));
        // Poses follow the frame's whole run, so a start inside the frame still ends on
        // the target pose.
        qint64 reached = offsetMs;
        // reached starts at the offset, so each ratio measures progress through the whole frame,
        // not through the remaining part.
        for (size_t i = 0; i < segments.size() && !flagged(); ++i) {
            reached += segments[i];
            std::unique_ptr<CActionBlockData> step(
                CaculateActionData(previous, target, clampToInt(double(reached))));
            if (!step)
                continue;
            const float units = float(segments[i]) / float(m_nTimeScale);
            step->SetRunTime(units);
            step->SetAllTime(units);
            // Only the last segment carries the frame's hold time, its all-time minus its run
            // time.
            if (i + 1 == segments.size())
                step->SetAllTime(target->GetAllTime() - target->GetRunTime() + units);
            play(step.get());
        }
        return;
    }
    char* pose = nullptr;
    int length = 0;
    target->GetExtBlockData(&pose, length);
    if (!pose || flagged()) {
        delete[] pose;
        return;
    }
    std::unique_ptr<CActionBlockData> step(newStepFrame());
    step->SetExtBlockData(pose, length);
    delete[] pose;
    // Without a previous pose, or for a short remainder, the target pose plays as one step. Both
    // its times are shortened by the offset and floored at zero.
    const float offsetUnits = float(offsetMs) / float(m_nTimeScale);
    step->SetRunTime(std::max(0.0f, target->GetRunTime() - offsetUnits));
    step->SetAllTime(std::max(0.0f, target->GetAllTime() - offsetUnits));
    play(step.get());
}

void CMotionDataPlay::OnPlaying(const CActionBlockData* step)
{
    if (!step || !m_pView)
        return;
    const int runMs = toMs(step->GetRunTime());
    const int allMs = toMs(step->GetAllTime());
    // Very short steps are not worth a move of their own; their time is still waited.
    if (double(runMs) * m_nTimeScale <= 200.0)
        return;
    char* pose = nullptr;
    int length = 0;
    step->GetExtBlockData(&pose, length);
    if (pose) {
        m_pView->MoveToPoseTimed(pose, length, runMs, allMs);
        m_pView->MoveToPose(pose, length, runMs);
    }
    delete[] pose;
}

void CMotionDataPlay::waitUntil(qint64 deadlineMs)
{
    QMutexLocker lock(&m_mutex);
    // A loop, not one wait: an early wake-up must not shorten the step.
    while (!flagged()) {
        const qint64 left = deadlineMs - m_clock->elapsedMs();
        if (left <= 0)
            break;
        // requestEnd and finishRun take the same mutex and wake this condition, so a pause or stop
        // cuts the wait short.
        m_clock->waitFor(m_condition, m_mutex, left);
    }
}

void CMotionDataPlay::run()
{
    // View and event are read once, so the calls at the end go to the same objects as those at the
    // start.
    IVEXRobot3DView* view = m_pView;
    IGroupDataPlayEvent* event = m_pEvent;
    const bool controlsLocked = m_nMode == ModeGroup || m_nMode == ModeFrame;

    if (view) {
        view->EnableInteraction(false);
        view->SetPlayingState(true);
    }
    if (controlsLocked && event)
        event->PlayEvent_OnEnableCtrl(ActionLayerMotion, false);

    // Without a positive time scale no step has a length (and frame mode would divide
    // by zero): nothing plays.
    if (view && m_nTimeScale > 0) {
        char* pose = nullptr;
        int length = 0;
        view->GetCurrentPose(&pose, &length);
        if (pose && length > 0) {
            // The view's current pose serves as the previous frame for the first interpolation.
            CActionBlockData* startFrame = newStepFrame();
            startFrame->SetExtBlockData(pose, length);
            switch (m_nMode) {
            case ModeLayer: OnAllDataPlaying(startFrame); break;
            case ModeGroup: OnGroupDataPlaying(startFrame); break;
            case ModeFrame: OnSingleDataPLaying(startFrame, m_pFrame); break;
            default: break;
            }
            delete startFrame;
        }
        delete[] pose;
    }

    if (controlsLocked && event)
        event->PlayEvent_OnEnableCtrl(ActionLayerMotion, true);
    if (event)
        event->PlayEvent_SetDebugType(1);
    if (view) {
        view->SetPlayingState(false);
        view->EnableInteraction(true);
    }
    if (event)
        event->PlayEvent_OnDebugStop(ActionLayerMotion, m_nStatus.load());
    // Counted after the last event, so the acquire loads after wait() see everything the run
    // wrote.
    m_nRunsEnded.fetch_add(1, std::memory_order_release);
}

void CMotionDataPlay::OnAllDataPlaying(const CActionBlockData* startFrame)
{
    // plan sums the all-time of every step played, and each step waits until the clock reaches
    // that sum, so late wake-ups do not add up. Positions are plan in units plus firstColumn,
    // minus 1 on the very last frame and plus 1 otherwise: 500 ms at scale 10 with firstColumn 40
    // gives 91.
    m_clock->restart();
    double plan = 0;
    double firstColumn = 0;
    const int startGroup = m_nStartGroup.load();
    const int startFrameIndex = m_nStartFrame.load();
    const int startOffset = m_nStartOffset.load();
    CActionBlockDataManager* model = m_pLayer ? m_pLayer->GetActionBlockDataManager() : nullptr;
    if (!model || startGroup < 0 || startFrameIndex < 0 || startGroup >= model->GetCount())
        return;

    const CActionBlockData* previous = startFrame;
    const int groupCount = model->GetCount();
    bool atStart = true;
    for (int g = startGroup; g < groupCount && !flagged(); ++g) {
        const CActionBlockGroupManager* group = model->GetAt(g);
        if (!group)
            continue;
        const int frameCount = group->GetActionCount();
        for (int f = atStart ? startFrameIndex : 0; f < frameCount && !flagged(); ++f) {
            const CActionBlockData* frame = group->GetAt(f);
            if (!frame) {
                qDebug() << QObject::tr("Error:ActionData is empty！");
                // A missing frame ends its group; playback moves on to the next group.
                break;
            }
            const int offset = atStart ? startOffset : 0;
            if (atStart)
                firstColumn = double(group->GetActionStartTimeByIndex(f))
                              + double(startOffset) / m_nTimeScale;

            SplitActionData(previous, frame, offset, [&](const CActionBlockData* step) {
                const int allMs = toMs(step->GetAllTime());
                OnPlaying(step);
                plan += allMs;
                waitUntil(qint64(plan));
            });
            if (atStart) {
                atStart = false;
                m_nStartGroup.store(0);
                m_nStartFrame.store(0);
                m_nStartOffset.store(0);
            }
            if (m_pEvent) {
                const bool last = g == groupCount - 1 && f == frameCount - 1;
                m_pEvent->PlayEvent_OnSetPos(clampToInt(plan / m_nTimeScale + firstColumn + (last ? -1 : 1)));
            }
            previous = frame;
        }
        // Later groups begin with their first frame.
        atStart = false;
    }
}

void CMotionDataPlay::OnGroupDataPlaying(const CActionBlockData* startFrame)
{
    m_clock->restart();
    const CActionBlockGroupManager* group = m_pGroup;
    if (!group)
        return;
    // plan starts at the group's start time, but the wait subtracts it, so deadlines count from
    // the run's start while reported positions stay absolute.
    const int groupMs = toMs(group->GetStartTime());
    float plan = float(groupMs);
    const CActionBlockData* previous = startFrame;
    const int frameCount = group->GetActionCount();
    for (int i = 0; i < frameCount && !flagged(); ++i) {
        const CActionBlockData* frame = group->GetAt(i);
        if (!frame)
            break;
        SplitActionData(previous, frame, 0, [&](const CActionBlockData* step) {
            const int allMs = toMs(step->GetAllTime());
            OnPlaying(step);
            plan += float(allMs);
            waitUntil(qint64(double(plan)) - groupMs);
        });
        // Positions are reported only while the debug type is 1.
        if (m_pEvent && m_pEvent->PlayEvent_GetDebugType() == 1) {
            const bool last = i == frameCount - 1;
            m_pEvent->PlayEvent_OnSetPos(clampToInt(plan / float(m_nTimeScale) + (last ? -1.0f : 1.0f)));
        }
        previous = frame;
    }
}

void CMotionDataPlay::OnSingleDataPLaying(const CActionBlockData* startFrame,
                                          const CActionBlockData* frame)
{
    m_clock->restart();
    if (!frame)
        return;
    const int total = toMs(frame->GetRunTime());
    if (total <= 0 || flagged())
        return;
    const std::vector<int> segments = cutIntoSegments(total);
    qint64 reached = 0;
    for (size_t i = 0; i < segments.size() && !flagged(); ++i) {
        reached += segments[i];
        CActionBlockData* step = CaculateActionData(startFrame, frame, clampToInt(double(reached)));
        if (!step)
            continue;
        // Whole units here: the remainder of the division is dropped.
        const float units = float(segments[i] / m_nTimeScale);
        step->SetRunTime(units);
        step->SetAllTime(units);
        if (i + 1 == segments.size())
            step->SetAllTime(frame->GetAllTime() - frame->GetRunTime() + units);
        OnPlaying(step);
        // Each segment's own length: frame mode does not correct against the run's clock.
        waitUntil(m_clock->elapsedMs() + segments[i]);
        // Each step is freed after its wait, before the next one is made.
        delete step;
    }
}
