/*
 * Two observer schemes share one per-observer ObserverSlot. wqObserverBaseEx objects join a
 * never-destroyed global bus when they are constructed. They subscribe to message ids and are
 * reached by the free NotifyObservers. wqObserverBase objects register with a
 * wqObserverSubjectBase, and that subject's NotifyObservers reaches them. Both lists copy the
 * matching slots under their mutex and call each one outside it, under the slot's call mutex, and
 * only while the slot is alive and enabled. A destroyed observer marks its slot dead. The bus
 * removes the slot at once; a subject drops it at its next message.
 */
#include "wqObserver.h"

#include "wqEvent.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace wqLib {

// Delivery state of one observer, shared between the observer and every list it is on, so
// a list can still look at it after the observer is gone. The call mutex is held while
// the observer is being called: switching an observer off takes it too, and so waits
// until calls running on other threads have returned. It is recursive, so an observer may
// notify or switch itself off from inside its own OnNotify.
struct ObserverSlot
{
    std::recursive_mutex callMutex;
    // Starts false: an observer gets nothing until notifications are enabled.
    std::atomic<bool> enabled{false};
    std::atomic<bool> alive{true};
    wqObserverBaseEx* ex = nullptr;
    // Only one of ex and base is set, by the constructor of the class that made the slot.
    wqObserverBase* base = nullptr;
    std::set<int> ids; // guarded by the owning list's mutex
    // Set by registering with message id 0; it matches every message.
    bool allIds = false;

    void switchOff(bool forGood)
    {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        enabled = false;
        if (forGood)
            alive = false;
    }

    template <typename Call>
    void deliver(Call&& call)
    {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        if (alive && enabled)
            call();
    }
};

namespace {

struct Bus
{
    std::mutex mutex;
    std::vector<std::shared_ptr<ObserverSlot>> entries;

    // Matching slots are copied out so that calls run without the bus mutex. An observer may then
    // subscribe, or construct and destroy other observers, from inside OnNotify.
    std::vector<std::shared_ptr<ObserverSlot>> receiversOf(int msg)
    {
        std::vector<std::shared_ptr<ObserverSlot>> out;
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& slot : entries) {
            if (slot->alive && (slot->allIds || slot->ids.count(msg)))
                out.push_back(slot);
        }
        return out;
    }

    void remove(const std::shared_ptr<ObserverSlot>& slot)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.erase(std::remove(entries.begin(), entries.end(), slot), entries.end());
    }
};

// Never destroyed: observers that are static objects may still unsubscribe at exit.
Bus& bus()
{
    static Bus* instance = new Bus;
    return *instance;
}

} // namespace

void NotifyObservers(int msg, uint context, uint wParam, long lParam)
{
    // Each copied shared_ptr keeps its slot alive even if the observer dies mid-loop; deliver then
    // finds it dead and skips it.
    for (const auto& slot : bus().receiversOf(msg)) {
        slot->deliver([&] {
            // When OnPreNotify returns false, the message is dropped for this observer.
            if (slot->ex->OnPreNotify(msg, context, wParam, lParam))
                slot->ex->OnNotify(msg, context, wParam, lParam);
        });
    }
}

// --- wqObserverBaseEx --------------------------------------------------------------------

wqObserverBaseEx::wqObserverBaseEx() : m_slot(std::make_shared<ObserverSlot>())
{
    m_slot->ex = this;
    // Joining the bus here does not yet deliver anything: the id set is empty and enabled is
    // false.
    std::lock_guard<std::mutex> lock(bus().mutex);
    bus().entries.push_back(m_slot);
}

wqObserverBaseEx::~wqObserverBaseEx()
{
    // Switching off first waits for any call in progress, then removes the slot so no later
    // snapshot finds it.
    m_slot->switchOff(true);
    bus().remove(m_slot);
}

void wqObserverBaseEx::AddSubscribe(const std::set<int>& msgIds)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    // The ids form a set, so subscribing to an id twice has no further effect.
    m_slot->ids.insert(msgIds.begin(), msgIds.end());
}

void wqObserverBaseEx::RemoveSubscribe(const std::set<int>& msgIds)
{
    std::lock_guard<std::mutex> lock(bus().mutex);
    for (int id : msgIds)
        m_slot->ids.erase(id);
}

void wqObserverBaseEx::EnableRecvNotify(int enable)
{
    // Enabling needs no wait; disabling takes the call mutex and so returns only after calls
    // running on other threads have finished.
    if (enable)
        m_slot->enabled = true;
    else
        m_slot->switchOff(false);
}

bool wqObserverBaseEx::OnPreNotify(int, uint, uint, long)
{
    return true;
}

void wqObserverBaseEx::OnNotify(int, uint, uint, long)
{
}

// --- wqObserverSubjectBase ---------------------------------------------------------------

struct wqObserverSubjectBase::Registry
{
    std::mutex mutex;
    std::vector<std::shared_ptr<ObserverSlot>> entries;

    std::shared_ptr<ObserverSlot> find(wqObserverBase* observer)
    {
        for (const auto& slot : entries)
            if (slot->alive && slot->base == observer)
                return slot;
        return nullptr;
    }
};

wqObserverSubjectBase::wqObserverSubjectBase() : m_registry(std::make_unique<Registry>())
{
}

wqObserverSubjectBase::~wqObserverSubjectBase() = default;

void wqObserverSubjectBase::RegisterObserver(wqObserverBase* observer, int msgId)
{
    if (!observer)
        return;
    std::lock_guard<std::mutex> lock(m_registry->mutex);
    const auto& slot = observer->m_slot;
    // One entry per observer per subject; further registrations only add ids.
    if (std::find(m_registry->entries.begin(), m_registry->entries.end(), slot) == m_registry->entries.end())
        m_registry->entries.push_back(slot);
    // The ids and the all-ids flag live in the observer's slot, so every subject the observer is
    // registered with sees the same set.
    if (msgId == 0)
        slot->allIds = true;
    else
        slot->ids.insert(msgId);
}

void wqObserverSubjectBase::RegisterObserver(wqObserverBase* observer, const std::set<int>& msgIds)
{
    // A 0 in the set switches the observer to all messages, as with the single-id form.
    for (int id : msgIds)
        RegisterObserver(observer, id);
}

void wqObserverSubjectBase::UnregisterObserver(wqObserverBase* observer, int msgId)
{
    std::lock_guard<std::mutex> lock(m_registry->mutex);
    auto slot = m_registry->find(observer);
    if (!slot)
        return;
    // Id 0 clears the ids and the all-ids flag and takes the observer off this subject's list. Any
    // other id removes just that id, and leaves all-ids on if it was set.
    if (msgId == 0) {
        slot->ids.clear();
        slot->allIds = false;
        m_registry->entries.erase(std::remove(m_registry->entries.begin(), m_registry->entries.end(), slot),
                                m_registry->entries.end());
    } else {
        slot->ids.erase(msgId);
    }
}

void wqObserverSubjectBase::UnregisterObserver(wqObserverBase* observer, const std::set<int>& msgIds)
{
    for (int id : msgIds)
        UnregisterObserver(observer, id);
}

void wqObserverSubjectBase::NotifyObservers(int msg, uint context, uint wParam, long lParam)
{
    std::vector<std::shared_ptr<ObserverSlot>> receivers;
    {
        std::lock_guard<std::mutex> lock(m_registry->mutex);
        // Observers that died since the last message are dropped here.
        m_registry->entries.erase(std::remove_if(m_registry->entries.begin(), m_registry->entries.end(),
                                               [](const auto& s) { return !s->alive; }),
                                m_registry->entries.end());
        for (const auto& slot : m_registry->entries)
            if (slot->allIds || slot->ids.count(msg))
                receivers.push_back(slot);
    }
    // Delivery happens outside the registry mutex, so an observer may register or unregister from
    // its own OnNotify.
    for (const auto& slot : receivers) {
        slot->deliver([&] {
            if (slot->base->OnPreNotify(this, msg, context, wParam, lParam))
                slot->base->OnNotify(this, msg, context, wParam, lParam);
        });
    }
}

// --- wqObserverBase ----------------------------------------------------------------------

wqObserverBase::wqObserverBase() : m_slot(std::make_shared<ObserverSlot>())
{
    m_slot->base = this;
}

wqObserverBase::~wqObserverBase()
{
    // The subject drops the dead slot at its next message; the subject may already be gone.
    m_slot->switchOff(true);
}

void wqObserverBase::AddSubscribe(wqObserverSubjectBase* subject, int msgId, int enable)
{
    if (!subject)
        return;
    // Only the last subject is remembered, and RemoveSubscribe unregisters from that one alone.
    m_subject = subject;
    subject->RegisterObserver(this, msgId);
    EnableRecvNotify(enable);
}

void wqObserverBase::RemoveSubscribe()
{
    // Id 0 takes the observer off the subject's list completely.
    if (m_subject)
        m_subject->UnregisterObserver(this, 0);
    m_subject = nullptr;
}

void wqObserverBase::EnableRecvNotify(int enable)
{
    if (enable)
        m_slot->enabled = true;
    else
        m_slot->switchOff(false);
}

bool wqObserverBase::OnPreNotify(wqObserverSubjectBase*, int, uint, uint, long)
{
    return true;
}

void wqObserverBase::OnNotify(wqObserverSubjectBase*, int, uint, uint, long)
{
}

// Turns a notification into a wqEvent posted to receiver. The receiver's event loop handles it on
// receiver's thread, and Qt takes ownership of the posted event.
void wqObserverBase::OnNotify(QObject* receiver, wqObserverSubjectBase*, int flag, int msg,
                              uint context, uint wParam, long lParam)
{
    if (!receiver)
        return;
    auto* event = new wqEvent(msg);
    event->flag = flag;
    event->receiver = receiver;
    event->msgId = msg;
    event->context = context;
    event->wParam = wParam;
    event->lParam = lParam;
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}

} // namespace wqLib
