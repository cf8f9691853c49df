#pragma once
// Doubles for the playback tests: a robot view and a playback receiver that record every
// call with the thread it came from, a virtual clock, and builders of frames and groups.
// Records are kept under std::mutex, so that the thread sanitizer sees their ordering.
#include "ActionBlockData.h"
#include "ActionBlockGroupManager.h"
#include "IGroupDataPlay.h"
#include "IVEXRobot3DView.h"
#include "PlaybackClock.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWaitCondition>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace PlaybackDoubles {

using Angles = QVector<int>; // angle of motor 1, 2, ...

inline QByteArray poseBytes(const Angles& angles)
{
    QByteArray b(4 + 8 * angles.size(), '\0');
    auto* p = reinterpret_cast<uchar*>(b.data());
    qToLittleEndian<qint32>(b.size(), p);
    for (int i = 0; i < angles.size(); ++i) {
        qToLittleEndian<qint32>(i + 1, p + 4 + 8 * i);
        qToLittleEndian<qint32>(angles[i], p + 8 + 8 * i);
    }
    return b;
}

// The angles of a pose buffer, checked to hold motor ids 1, 2, ... in order; an empty
// list and ok = false for anything else.
inline Angles anglesOf(const QByteArray& pose, bool* ok = nullptr)
{
    Angles out;
    const auto* p = reinterpret_cast<const uchar*>(pose.constData());
    bool good = pose.size() >= 4 && (pose.size() - 4) % 8 == 0
                && qFromLittleEndian<qint32>(p) == pose.size();
    for (int i = 0; good && 4 + 8 * i < pose.size(); ++i) {
        good = qFromLittleEndian<qint32>(p + 4 + 8 * i) == i + 1;
        out << qFromLittleEndian<qint32>(p + 8 + 8 * i);
    }
    if (ok)
        *ok = good;
    return good ? out : Angles();
}

inline CActionBlockData* newFrame(float run, float all, const Angles& angles)
{
    auto* frame = new CActionBlockData;
    frame->SetRunTime(run);
    frame->SetAllTime(all);
    if (!angles.isEmpty()) {
        const QByteArray pose = poseBytes(angles);
        frame->SetExtBlockData(pose.constData(), pose.size());
    }
    return frame;
}

struct FrameData
{
    float run;
    float all;
    Angles angles;
};

inline CActionBlockGroupManager* newGroup(int id, float start, const QVector<FrameData>& frames)
{
    auto* group = new CActionBlockGroupManager;
    group->SetID(id);
    group->SetStartTime(start);
    for (const FrameData& f : frames)
        group->AddBlockData(newFrame(f.run, f.all, f.angles));
    group->RecalculateTime();
    return group;
}

// A virtual clock. Advancing (the default): every wait moves the time on by its length and
// returns at once. Holding: a wait blocks on the playback condition until it is woken
// (by a pause, stop or start), so a test can act while the worker is mid-step.
class FakeClock : public IPlaybackClock
{
public:
    void restart() override { m_base.store(m_now.load()); }
    qint64 elapsedMs() override { return m_now.load() - m_base.load(); }
    void waitFor(QWaitCondition& condition, QMutex& mutex, qint64 ms) override
    {
        {
            std::lock_guard<std::mutex> lock(m_recordMutex);
            m_waits.push_back(ms);
        }
        if (!m_hold.load()) {
            m_now.fetch_add(ms);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_recordMutex);
            ++m_heldWaits;
        }
        m_held.notify_all();
        condition.wait(&mutex);
    }

    // Time passing outside the waits (e.g. inside the view).
    void advance(qint64 ms) { m_now.fetch_add(ms); }
    void setHold(bool hold) { m_hold.store(hold); }
    std::vector<qint64> waits()
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_waits;
    }
    void clearWaits()
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_waits.clear();
    }
    int heldWaits()
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        return m_heldWaits;
    }
    // Blocks until the worker has entered `count` holding waits in all; false after 60 s
    // (a hung worker, reported as a failure instead of a hung test).
    bool awaitHeldWaits(int count)
    {
        std::unique_lock<std::mutex> lock(m_recordMutex);
        return m_held.wait_for(lock, std::chrono::seconds(60),
                               [&] { return m_heldWaits >= count; });
    }

private:
    std::atomic<qint64> m_now{1000000};
    std::atomic<qint64> m_base{0};
    std::atomic<bool> m_hold{false};
    std::mutex m_recordMutex;
    std::condition_variable m_held;
    std::vector<qint64> m_waits;
    int m_heldWaits = 0;
};

// One recorded call: its name, its arguments and the thread it came on.
struct Call
{
    QString name;
    QVector<int> args;
    QByteArray pose;
    QThread* thread = nullptr;
};

class CallLog
{
public:
    void add(const QString& name, QVector<int> args = {}, QByteArray pose = {})
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({name, std::move(args), std::move(pose), QThread::currentThread()});
    }
    std::vector<Call> calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<Call> named(const QString& name)
    {
        std::vector<Call> out;
        for (const Call& c : calls())
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    QStringList names()
    {
        QStringList out;
        for (const Call& c : calls())
            out << c.name;
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// The robot view: shows `currentPose` (none when empty) and records what it is sent.
class RecordingView : public IVEXRobot3DView
{
public:
    bool Connect(QWidget*, IVEXRobot3DViewEvent*) override { return true; }
    void ReleaseConnection() override {}
    VEXRobot3DContainerWidget* GetContainerWidget() override { return nullptr; }
    void GetCurrentPose(char** pose, int* len) override
    {
        log.add("GetCurrentPose");
        if (!pose || !len)
            return;
        std::lock_guard<std::mutex> lock(m_poseMutex);
        *len = currentPose.size();
        *pose = nullptr;
        if (!currentPose.isEmpty() || giveEmptyBuffer) {
            *pose = new char[size_t(currentPose.size()) + 1];
            std::copy(currentPose.begin(), currentPose.end(), *pose);
        }
    }
    void ShowPose(const char*, int, int) override { log.add("ShowPose"); }
    int GetModelMotorCount() override { return 0; }
    void MoveToPoseTimed(const char* pose, int len, int runMs, int allMs) override
    {
        log.add("MoveToPoseTimed", {runMs, allMs}, QByteArray(pose, len));
        if (clock && msPerMove > 0)
            clock->advance(msPerMove);
    }
    void MoveToPose(const char* pose, int len, int runMs) override
    {
        log.add("MoveToPose", {runMs}, QByteArray(pose, len));
    }
    void SetPlayingState(bool playing) override { log.add("SetPlayingState", {int(playing)}); }
    void EnableInteraction(bool enable) override { log.add("EnableInteraction", {int(enable)}); }

    void setPose(const QByteArray& pose)
    {
        std::lock_guard<std::mutex> lock(m_poseMutex);
        currentPose = pose;
    }

    CallLog log;
    // When set, every timed move takes this long on the clock.
    FakeClock* clock = nullptr;
    int msPerMove = 0;
    bool giveEmptyBuffer = false;

private:
    std::mutex m_poseMutex;
    QByteArray currentPose = poseBytes({0});
};

// A receiver that keeps the interface's defaults except the end of a run.
class DefaultReceiver : public IGroupDataPlayEvent
{
public:
    void PlayEvent_OnDebugStop(int layerType, int status) override
    {
        log.add("OnDebugStop", {layerType, status});
    }
    CallLog log;
};

// A receiver that records everything and answers debug type `debugType`.
class RecordingReceiver : public IGroupDataPlayEvent
{
public:
    void PlayEvent_OnDebugStop(int layerType, int status) override
    {
        log.add("OnDebugStop", {layerType, status});
    }
    void PlayEvent_OnSetPos(int column) override { log.add("OnSetPos", {column}); }
    void PlayEvent_OnEnableCtrl(int type, bool enable) override
    {
        log.add("OnEnableCtrl", {type, int(enable)});
    }
    void PlayEvent_SetDebugType(int type) override { log.add("SetDebugType", {type}); }
    int PlayEvent_GetDebugType() override { return debugType.load(); }

    QVector<int> positions()
    {
        QVector<int> out;
        for (const Call& c : log.named("OnSetPos"))
            out << c.args.value(0);
        return out;
    }

    CallLog log;
    std::atomic<int> debugType{1};
};

} // namespace PlaybackDoubles
