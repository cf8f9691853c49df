#pragma once
// The undo manager's own step and state records (see IOperation.h for what each code
// copies).
#include "IOperation.h"

#include <memory>

class VEXUndoRedoManager;

// One recorded state; lParam() is what the undo message carries.
class CUndoState
{
public:
    virtual ~CUndoState() = default;
    virtual long lParam() = 0;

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
    long beforeParam() const { return m_before ? m_before->lParam() : 0; }
    long afterParam() const { return m_after ? m_after->lParam() : 0; }

private:
    bool replace(std::unique_ptr<CUndoState>& slot, const void* payload, int param);

    VEXUndoRedoManager* m_manager;
    Constants::emOperateCode m_code;
    std::unique_ptr<CUndoState> m_before;
    std::unique_ptr<CUndoState> m_after;
};
