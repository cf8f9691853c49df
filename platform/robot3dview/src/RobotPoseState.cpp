/*
 * Keeps the shown pose as a linear move from m_from to m_to that starts at m_moveStart and lasts
 * m_moveMs, and works out the pose of any moment from the clock. Every public call takes the one
 * mutex once, and the *Locked helpers assume it is held. A settled pose is a move whose two ends
 * are equal and whose length is 0. Moves start from the interpolated pose of the moment, so a new
 * target given mid-move carries on without a jump.
 */
#include "RobotPoseState.h"

#include <QElapsedTimer>

#include <cmath>
#include <memory>

namespace {
double clampAngle(int angle)
{
    return double(qBound(0, angle, 180));
}

int roundAngle(double angle)
{
    return int(std::lround(angle));
}
} // namespace

CRobotPoseState::CRobotPoseState(const CRobotModelInfo& model, Clock clock)
    : m_model(model), m_clock(std::move(clock))
{
    // The timer is shared into the lambda so that it lives as long as any copy of the clock; time
    // zero is construction.
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer]() { return timer->elapsed(); };
    }
    QVector<double> initial;
    for (int angle : m_model.initAngles)
        initial.append(clampAngle(angle));
    // Called without the lock, which holds only while the object is not yet shared with another
    // thread.
    showAtOnceLocked(initial);
}

QVector<double> CRobotPoseState::anglesAtLocked(qint64 now) const
{
    const qint64 passed = now - m_moveStart;
    if (m_moveMs <= 0 || passed >= m_moveMs)
        return m_to;
    // E.g. from 90 to 120 over 300 ms, 100 ms in gives ratio 1/3 and 100 degrees; a clock reading
    // before the start gives the start pose.
    const double ratio = passed <= 0 ? 0.0 : double(passed) / double(m_moveMs);
    QVector<double> angles(m_to.size());
    for (int i = 0; i < m_to.size(); ++i)
        angles[i] = m_from[i] + (m_to[i] - m_from[i]) * ratio;
    return angles;
}

void CRobotPoseState::showAtOnceLocked(const QVector<double>& angles)
{
    m_from = angles;
    m_to = angles;
    m_moveMs = 0;
}

QVector<int> CRobotPoseState::currentAngles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QVector<double> angles = anglesAtLocked(m_clock());
    QVector<int> result(angles.size());
    for (int i = 0; i < angles.size(); ++i)
        result[i] = roundAngle(angles[i]);
    return result;
}

bool CRobotPoseState::isMoving() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_moveMs > 0 && m_clock() - m_moveStart < m_moveMs;
}

void CRobotPoseState::moveTo(const RobotPosePairs& pairs, int durationMs, bool keepSameTargetMove)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = m_clock();
    const QVector<double> shown = anglesAtLocked(now);
    const bool moving = m_moveMs > 0 && now - m_moveStart < m_moveMs;

    // Motors the buffer leaves out keep heading where they were going.
    QVector<double> target = m_to;
    for (const auto& pair : pairs) {
        const int index = m_model.motorIds.indexOf(pair.first);
        if (index >= 0)
            target[index] = clampAngle(pair.second);
    }
    // The check comes before m_moveStart is reset, so a repeated call leaves a running move's
    // timing untouched; the comparison is exact on the clamped values.
    if (keepSameTargetMove && moving && target == m_to)
        return;
    if (durationMs <= 0) {
        showAtOnceLocked(target);
        return;
    }
    // E.g. retargeting 50 ms into a 100 ms move from 0 to 100 starts the new move at 50.
    m_from = shown;
    m_to = target;
    m_moveStart = now;
    m_moveMs = durationMs;
}

bool CRobotPoseState::setAngleByHand(int index, int angle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // index is a position in model order, not a motor id.
    if (!m_interaction || index < 0 || index >= m_to.size())
        return false;
    // A hand edit settles any move where it stands and changes one servo.
    QVector<double> angles = anglesAtLocked(m_clock());
    angles[index] = clampAngle(angle);
    showAtOnceLocked(angles);
    return true;
}

bool CRobotPoseState::resetByHand()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_interaction)
        return false;
    // Like a hand edit, a reset ends any running move at once.
    QVector<double> initial;
    for (int angle : m_model.initAngles)
        initial.append(clampAngle(angle));
    showAtOnceLocked(initial);
    return true;
}

void CRobotPoseState::setInteractionEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the hand edits check this flag; moveTo ignores it, so playback can move the pose while
    // editing is blocked.
    m_interaction = enabled;
}

bool CRobotPoseState::interactionEnabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interaction;
}

void CRobotPoseState::setPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Nothing in this class acts on this flag; it is only reported through isPlaying.
    m_playing = playing;
}

bool CRobotPoseState::isPlaying() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playing;
}
