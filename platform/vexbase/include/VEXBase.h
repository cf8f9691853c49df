#pragma once
// Playback messages of the observer bus and the critical section used by the playback
// thread. Message ids are event types in Qt's custom range (they travel as wqLib::wqEvent).

#include <QEvent>
#include <mutex>

enum VEXBaseMessageId {
    NOTIFY_MSG_PLAY_MOTION = QEvent::User + 1001, // lParam: emPlayStatus
    NOTIFY_MSG_PLAY_MUSIC  = QEvent::User + 1002, // lParam: emPlayStatus
    NOTIFY_MSG_UNITED_PLAY = QEvent::User + 1003, // lParam: emPlayStatus
    NOTIFY_MSG_STOP_PLAY   = QEvent::User + 1004, // lParam: emPlayType that must stop
};

// State carried by the playback messages.
enum emPlayStatus {
    ePlayStatusNone = 0,
    ePlayStatusPlaying = 1,
    ePlayStatusPause = 2,
    ePlayStatusStop = 3,
    ePlayStatusFinished = 4, // a motion-only run that ended by itself
};

// Kind of playback.
enum emPlayType {
    ePlayTypeNone = 0,
    ePlayTypeMusic = 1,
    ePlayTypeMotion = 2,
    ePlayTypeUnited = 3,
};

// A recursive critical section with the Lock / Unlock names the playback code uses.
class VEXCritSec
{
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    // BasicLockable, so std::lock_guard / std::unique_lock work with it.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Scoped lock of a VEXCritSec.
class VEXAutoLock
{
public:
    explicit VEXAutoLock(VEXCritSec& cs) : m_cs(cs) { m_cs.Lock(); }
    ~VEXAutoLock() { m_cs.Unlock(); }
    VEXAutoLock(const VEXAutoLock&) = delete;
    VEXAutoLock& operator=(const VEXAutoLock&) = delete;

private:
    VEXCritSec& m_cs;
};
