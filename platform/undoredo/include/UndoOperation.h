#pragma once
// The undo manager's own step and state records (see IOperation.h for what each code
// copies).
#include "IOperation.h"

#include <QByteArray>

#include <memory>
#include <vector>

class VEXUndoRedoManager;

// One recorded state; lParam() is what the undo message carries.
class CUndoState
{
public:
    virtual ~CUndoState() = default;
    // What the undo message carries; may build what it points to on first use.
    virtual long lParam() = 0;
    // Frees what lParam built, once the messages that carried it have been handled.
    virtual void releaseTransient() {}
    // Takes over other's copy when it records the same state, so that the two share one
    // copy (consecutive steps record the state between them twice). False when not.
    virtual bool adoptSnapshotOf(const CUndoState& other) { (void)other; return false; }
    // The recorded copy as bytes, for states kept that way (shared, not copied); empty
    // for the others.
    virtual QByteArray snapshot() const { return QByteArray(); }

    // The copy of payload for that code, or null when the payload is unusable.
    static std::unique_ptr<CUndoState> make(Constants::emOperateCode code,
                                            const void* payload, int param);
};

class CUndoOperation : public IOperation
{
public:
    CUndoOperation(VEXUndoRedoManager* manager, Constants::emOperateCode code);
    ~CUndoOperation() override;

    Constants::emOperateCode getOperateCode() const override { return m_code; }
    bool cloneDataBeforeChanged(const void* payload, int param) override;
    bool cloneDataAfterChanged(const void* payload, int param) override;

    bool isComplete() const { return m_before && m_after; }
    CUndoState* beforeState() const { return m_before.get(); }
    CUndoState* afterState() const { return m_after.get(); }
    long beforeParam() const { return m_before ? m_before->lParam() : 0; }
    long afterParam() const { return m_after ? m_after->lParam() : 0; }

private:
    bool replace(std::unique_ptr<CUndoState>& slot, const void* payload, int param,
                 const std::vector<const CUndoState*>& shareable);

    VEXUndoRedoManager* m_manager;
    Constants::emOperateCode m_code;
    std::unique_ptr<CUndoState> m_before;
    std::unique_ptr<CUndoState> m_after;
};
