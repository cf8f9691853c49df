#include "VEXUndoRedoManager.h"

#include "UndoOperation.h"
#include "wqObserver.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace {

// Steps opened but never completed (a drop that inserted nothing) are kept up to this
// number; older ones are dropped.
constexpr size_t MaxPendingOperations = 16;

QEvent::Type reclaimEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Frees what no message sent up to its posting still points to.
class CReclaimEvent : public QEvent
{
public:
    explicit CReclaimEvent(quint64 sentUpTo) : QEvent(reclaimEventType()), sentUpTo(sentUpTo) {}
    const quint64 sentUpTo;
};

} // namespace

VEXUndoRedoManager* VEXUndoRedoManager::getInstance()
{
    static VEXUndoRedoManager* instance = new VEXUndoRedoManager;
    return instance;
}

VEXUndoRedoManager::VEXUndoRedoManager() = default;

VEXUndoRedoManager::~VEXUndoRedoManager() = default;

IOperation* VEXUndoRedoManager::createOperation(Constants::emOperateCode code)
{
    if (code < Constants::eOperateMotionData || code > Constants::eOperateTemplateList)
        return nullptr;
    if (m_pending.size() >= MaxPendingOperations) {
        retire(std::move(m_pending.front()));
        m_pending.erase(m_pending.begin());
    }
    m_pending.push_back(std::make_unique<CUndoOperation>(this, code));
    return m_pending.back().get();
}

void VEXUndoRedoManager::operationCompleted(CUndoOperation* operation)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
        [operation](const std::unique_ptr<CUndoOperation>& p) { return p.get() == operation; });
    if (it == m_pending.end())
        return; // already in a list: only its after-state was refreshed
    m_undo.push_back(std::move(*it));
    m_pending.erase(it);
    for (auto& redone : m_redo)
        retire(std::move(redone));
    m_redo.clear();
    emitSizes();
}

std::vector<const CUndoState*> VEXUndoRedoManager::statesToShare(Constants::emOperateCode code) const
{
    std::vector<const CUndoState*> states;
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        if ((*it)->getOperateCode() == code) {
            states.push_back((*it)->afterState());
            break;
        }
    }
    if (!m_redo.empty() && m_redo.back()->getOperateCode() == code)
        states.push_back(m_redo.back()->beforeState());
    return states;
}

bool VEXUndoRedoManager::executeUndoOperation()
{
    if (m_undo.empty())
        return false;
    CUndoOperation* operation = m_undo.back().get();
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    emitSizes();
    send(WM_MSG_EXECUTE_UNDO, operation, operation->beforeState());
    return true;
}

bool VEXUndoRedoManager::executeRedoOperation()
{
    if (m_redo.empty())
        return false;
    CUndoOperation* operation = m_redo.back().get();
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    emitSizes();
    send(WM_MSG_EXECUTE_REDO, operation, operation->afterState());
    return true;
}

void VEXUndoRedoManager::clearAllList()
{
    for (auto& operation : m_undo)
        retire(std::move(operation));
    for (auto& operation : m_redo)
        retire(std::move(operation));
    m_undo.clear();
    m_redo.clear();
    emitSizes();
}

void VEXUndoRedoManager::emitSizes()
{
    emit sigUndoListSizeChanged(int(m_undo.size()));
    emit sigRedoListSizeChanged(int(m_redo.size()));
}

void VEXUndoRedoManager::retire(std::unique_ptr<CUndoOperation> operation)
{
    if (!operation)
        return;
    m_retiredOperations.push_back(std::move(operation));
    if (m_reclaimsPosted == 0)
        scheduleReclaim();
}

void VEXUndoRedoManager::retire(std::unique_ptr<CUndoState> state)
{
    if (!state)
        return;
    m_retiredStates.push_back(std::move(state));
    if (m_reclaimsPosted == 0)
        scheduleReclaim();
}

void VEXUndoRedoManager::send(int message, CUndoOperation* operation, CUndoState* state)
{
    // Counted before the message goes out: a reclaim handled while the receivers are being
    // told (an observer may run the event loop) was posted earlier and leaves this alone.
    m_inFlight[state] = ++m_sendCount;
    wqLib::NotifyObservers(message, uint(operation->getOperateCode()), 0,
                           state ? state->lParam() : 0);
    scheduleReclaim();
}

bool VEXUndoRedoManager::isInFlight(const CUndoState* state) const
{
    return state && m_inFlight.count(state) > 0;
}

void VEXUndoRedoManager::scheduleReclaim()
{
    ++m_reclaimsPosted;
    // The lowest priority puts the reclaim behind every event already posted on this
    // thread, among them the undo messages that receivers posted to themselves.
    QCoreApplication::postEvent(this, new CReclaimEvent(m_sendCount), INT_MIN);
}

void VEXUndoRedoManager::customEvent(QEvent* event)
{
    if (event->type() != reclaimEventType()) {
        QObject::customEvent(event);
        return;
    }
    --m_reclaimsPosted;
    const quint64 sentUpTo = static_cast<CReclaimEvent*>(event)->sentUpTo;
    // The messages sent before this reclaim was posted have been handled: what their
    // states built for them goes.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (it->second <= sentUpTo) {
            if (it->first)
                const_cast<CUndoState*>(it->first)->releaseTransient();
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    // Retired steps and states go, unless a message sent since still points to them (a
    // later reclaim, posted with that message, takes them).
    m_retiredOperations.erase(
        std::remove_if(m_retiredOperations.begin(), m_retiredOperations.end(),
                       [this](const std::unique_ptr<CUndoOperation>& operation) {
                           return !isInFlight(operation->beforeState()) && !isInFlight(operation->afterState());
                       }),
        m_retiredOperations.end());
    m_retiredStates.erase(std::remove_if(m_retiredStates.begin(), m_retiredStates.end(),
                                         [this](const std::unique_ptr<CUndoState>& state) {
                                             return !isInFlight(state.get());
                                         }),
                          m_retiredStates.end());
}
