#pragma once
// The pose the view shows, shared by the GUI thread (painting, hand edits) and the
// playback thread (timed moves). A move is kept as its start pose, target pose, start time
// and length, so any thread can read the interpolated pose of the moment without the GUI
// thread having to step it.
#include "RobotModelInfo.h"
#include "RobotPoseBuffer.h"

#include <mutex>
#include <QVector>
#include <functional>

class CRobotPoseState
{
public:
    using Clock = std::function<qint64()>; // monotonic milliseconds

    // Starts at the model's initial pose. Without a clock a monotonic timer is used.
    explicit CRobotPoseState(const CRobotModelInfo& model, Clock clock = Clock());

    // The model never changes after construction; these need no lock.
    int motorCount() const { return m_model.motorIds.size(); }
    const QVector<int>& motorIds() const { return m_model.motorIds; }
    const QVector<int>& initAngles() const { return m_model.initAngles; }

    // The angles shown now, one per motor in model order.
    QVector<int> currentAngles() const;
    bool isMoving() const;

    // Moves the given motors (unknown ids ignored, angles clamped to 0..180) from the shown
    // pose over durationMs; 0 or less shows them at once. With keepSameTargetMove, a move
    // already heading for the resulting pose goes on instead of starting anew.
    void moveTo(const RobotPosePairs& pairs, int durationMs, bool keepSameTargetMove = false);

    // Hand edits: refused (false) while interaction is disabled.
    bool setAngleByHand(int index, int angle);
    bool resetByHand();

    void setInteractionEnabled(bool enabled);
    bool interactionEnabled() const;
    void setPlaying(bool playing);
    bool isPlaying() const;

private:
    QVector<double> anglesAtLocked(qint64 now) const;
    void showAtOnceLocked(const QVector<double>& angles);

    const CRobotModelInfo m_model;
    Clock m_clock;
    mutable std::mutex m_mutex;
    QVector<double> m_from;  // pose at the start of the move
    QVector<double> m_to;    // target of the move (the shown pose when not moving)
    qint64 m_moveStart = 0;
    int m_moveMs = 0;
    bool m_interaction = true;
    bool m_playing = false;
};
