#pragma once
#include "wqlib_global.h"

#include <QtGlobal>
#include <memory>
#include <set>

class QObject;

namespace wqLib {

class wqObserverSubjectBase;
struct ObserverSlot; // shared delivery state of one observer (see wqObserver.cpp)

// Sends a message to every wqObserverBaseEx that subscribed to msg and enabled receiving.
// Delivery happens on the sender's thread, in subscription order.
WQLIB_EXPORT void NotifyObservers(int msg, uint context, uint wParam, long lParam);

// A receiver of the process-wide observer bus.
//
// OnNotify may run on any thread. An observer that is being destroyed is never called:
// the destructor (and EnableRecvNotify(0)) waits for calls in progress on other threads.
// A subclass whose OnNotify uses its own members calls EnableRecvNotify(0) first thing in
// its destructor, so that no call can reach a half-destroyed object.
class WQLIB_EXPORT wqObserverBaseEx
{
public:
    wqObserverBaseEx();
    virtual ~wqObserverBaseEx();

    void AddSubscribe(const std::set<int>& msgIds);
    void RemoveSubscribe(const std::set<int>& msgIds);
    void EnableRecvNotify(int enable);

    // Called before OnNotify; returning false drops the message for this observer.
    virtual bool OnPreNotify(int msg, uint context, uint wParam, long lParam);
    virtual void OnNotify(int msg, uint context, uint wParam, long lParam);

private:
    friend struct ObserverSlot;
    std::shared_ptr<ObserverSlot> m_slot;
};

// A receiver that follows one subject.
class WQLIB_EXPORT wqObserverBase
{
public:
    wqObserverBase();
    virtual ~wqObserverBase();

    // Follows subject; msgId 0 subscribes to every message of the subject.
    void AddSubscribe(wqObserverSubjectBase* subject, int msgId = 0, int enable = 1);
    void RemoveSubscribe();
    void EnableRecvNotify(int enable);

    virtual bool OnPreNotify(wqObserverSubjectBase* subject, int msg, uint context, uint wParam, long lParam);
    virtual void OnNotify(wqObserverSubjectBase* subject, int msg, uint context, uint wParam, long lParam);

    // Posts a wqLib::wqEvent carrying the message to receiver (delivered on its thread).
    static void OnNotify(QObject* receiver, wqObserverSubjectBase* subject, int flag,
                         int msg, uint context, uint wParam, long lParam);

private:
    friend class wqObserverSubjectBase;
    std::shared_ptr<ObserverSlot> m_slot;
    wqObserverSubjectBase* m_subject = nullptr;
};

// A source of messages for wqObserverBase receivers. Thread-safe.
class WQLIB_EXPORT wqObserverSubjectBase
{
public:
    wqObserverSubjectBase();
    virtual ~wqObserverSubjectBase();

    virtual void RegisterObserver(wqObserverBase* observer, int msgId = 0);
    virtual void RegisterObserver(wqObserverBase* observer, const std::set<int>& msgIds);
    virtual void UnregisterObserver(wqObserverBase* observer, int msgId = 0);
    virtual void UnregisterObserver(wqObserverBase* observer, const std::set<int>& msgIds);
    virtual void NotifyObservers(int msg, uint context, uint wParam, long lParam);

private:
    struct Registry;
    std::unique_ptr<Registry> m_registry;
};

} // namespace wqLib
