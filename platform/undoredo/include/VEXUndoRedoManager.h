#pragma once
// The undo manager: keeps the undo and redo lists of every module's undo steps and sends
// a step's recorded state back on the observer bus (wqLib::NotifyObservers) when the user
// undoes or redoes it.
#include "IOperation.h"
#include "UndoRedoConstants.h"

#include <QEvent>
#include <QObject>

#include <memory>
#include <unordered_map>
#include <vector>

class CActionBlockDataManager;
class CUndoOperation;
class CUndoState;

// Observer-bus ids of the undo messages (context: the step's code; lParam: the state).
enum VEXUndoRedoMessageId {
    WM_MSG_EXECUTE_UNDO = QEvent::User + 1101,
    WM_MSG_EXECUTE_REDO = QEvent::User + 1102,
};

// What lParam points to for code 0 (motion data).
struct STMotionData
{
    int nColumn = 0;
    CActionBlockDataManager* pDataManager = nullptr;
};

class VEXUndoRedoManager : public QObject
{
    Q_OBJECT
public:
    // The process-wide manager, made on first use (on the GUI thread).
    static VEXUndoRedoManager* getInstance();

    // A new step of that code, kept by the manager; null for an unknown code. The step
    // joins the undo list once both its states are copied, and that empties the redo list.
    IOperation* createOperation(Constants::emOperateCode code);
    bool executeUndoOperation();
    bool executeRedoOperation();
    void clearAllList();

    int getUndoListSize() const { return int(m_undo.size()); }
    int getRedoListSize() const { return int(m_redo.size()); }

signals:
    void sigUndoListSizeChanged(int size);
    void sigRedoListSizeChanged(int size);

protected:
    void customEvent(QEvent* event) override;

private:
    friend class CUndoOperation;

    VEXUndoRedoManager();
    ~VEXUndoRedoManager() override;

    void operationCompleted(CUndoOperation* operation);
    // The recorded states a new step of that code most likely starts from: the state after
    // the newest done step of the code, and the state before the next step to redo.
    std::vector<const CUndoState*> statesToShare(Constants::emOperateCode code) const;
    // Steps and states that leave the lists may still be pointed to by undo messages that
    // receivers posted to themselves; they are freed only after those events are handled.
    void retire(std::unique_ptr<CUndoOperation> operation);
    void retire(std::unique_ptr<CUndoState> state);
    // Sends a state on the bus; what its lParam points to stays until the receivers have
    // handled the message.
    void send(int message, CUndoOperation* operation, CUndoState* state);
    // Posts a reclaim behind every event posted so far on this thread.
    void scheduleReclaim();
    bool isInFlight(const CUndoState* state) const;
    void emitSizes();

    std::vector<std::unique_ptr<CUndoOperation>> m_pending;
    std::vector<std::unique_ptr<CUndoOperation>> m_undo;
    std::vector<std::unique_ptr<CUndoOperation>> m_redo;
    std::vector<std::unique_ptr<CUndoOperation>> m_retiredOperations;
    std::vector<std::unique_ptr<CUndoState>> m_retiredStates;
    // States sent in an undo or redo message, with the number of their sending.
    std::unordered_map<const CUndoState*, quint64> m_inFlight;
    quint64 m_sendCount = 0;
    int m_reclaimsPosted = 0;
};
