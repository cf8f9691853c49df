#pragma once
// Wakes the thread of a QObject from any other thread without handing it a Qt event: one
// byte on a pipe whose read end that thread's event loop watches. The work itself travels
// in the caller's own queue under its own lock; the waker only says "look at it".
#include <functional>

class QObject;
class QSocketNotifier;

class CThreadWaker
{
public:
    CThreadWaker() = default;
    ~CThreadWaker();
    CThreadWaker(const CThreadWaker&) = delete;
    CThreadWaker& operator=(const CThreadWaker&) = delete;

    // On owner's thread: after each wake, onWake runs there (several wakes may come as one
    // call). False when no pipe could be made; wake then does nothing.
    bool start(QObject* owner, std::function<void()> onWake);
    // Any thread; never blocks.
    void wake();
    // On owner's thread: takes the pending wakes, before the queued work is looked at.
    void clear();

private:
    int m_read = -1;
    int m_write = -1;
    QSocketNotifier* m_notifier = nullptr; // a child of the owner
};
