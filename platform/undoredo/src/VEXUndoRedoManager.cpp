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

bool VEXUndoRedoManager::executeUndoOperation()
{
    if (m_undo.empty())
        return false;
    CUndoOperation* operation = m_undo.back().get();
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    emitSizes();
    wqLib::NotifyObservers(WM_MSG_EXECUTE_UNDO, uint(operation->getOperateCode()), 0,
                           operation->beforeParam());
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
    wqLib::NotifyObservers(WM_MSG_EXECUTE_REDO, uint(operation->getOperateCode()), 0,
                           operation->afterParam());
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
    scheduleReclaim();
}

void VEXUndoRedoManager::retire(std::unique_ptr<CUndoState> state)
{
    if (!state)
        return;
    m_retiredStates.push_back(std::move(state));
    scheduleReclaim();
}

void VEXUndoRedoManager::scheduleReclaim()
{
    if (m_reclaimPosted)
        return;
    m_reclaimPosted = true;
    // The lowest priority puts the reclaim behind every event already posted on this
    // thread, among them the undo messages that receivers posted to themselves.
    QCoreApplication::postEvent(this, new QEvent(reclaimEventType()), INT_MIN);
}

void VEXUndoRedoManager::customEvent(QEvent* event)
{
    if (event->type() != reclaimEventType()) {
        QObject::customEvent(event);
        return;
    }
    m_reclaimPosted = false;
    m_retiredOperations.clear();
    m_retiredStates.clear();
}
