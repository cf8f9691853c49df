/*
 * An undo step records the state before and after one change as CUndoState objects, built by
 * CUndoState::make according to the operation code. Each state turns what it holds into the long
 * parameter sent with undo and redo messages: a pointer to a copy, a string or the integer itself.
 * Replacing a state hands the old one to the manager instead of deleting it. Setting the
 * after-state tells the manager the step is complete.
 */
#include "UndoOperation.h"

#include "ActionBlockDataManager.h"
#include "MarkLine.h"
#include "StringListContainer.h"
#include "VEXUndoRedoManager.h"

#include <QByteArray>

namespace {

// The data model as its project records: a step keeps the bytes (far smaller than the
// model itself, and shared with the neighbouring step that records the same state), and
// builds the model an undo message points to only when it is sent.
class CMotionDataState : public CUndoState
{
public:
    // The buffer from GetData is copied into the QByteArray and freed here.
    CMotionDataState(const CActionBlockDataManager& source, int column)
    {
        char* bytes = nullptr;
        int length = 0;
        source.GetData(&bytes, length);
        m_bytes = QByteArray(bytes, length);
        delete[] bytes;
        m_record.nColumn = column;
    }
    long lParam() override
    {
        // The model is rebuilt from the bytes on first use and kept until releaseTransient. The
        // returned pointer stays valid until then.
        if (!m_copy) {
            m_copy = std::make_unique<CActionBlockDataManager>();
            m_copy->SetData(m_bytes.constData(), m_bytes.size());
        }
        m_record.pDataManager = m_copy.get();
        return long(reinterpret_cast<intptr_t>(&m_record));
    }
    void releaseTransient() override
    {
        m_copy.reset();
        m_record.pDataManager = nullptr;
    }
    bool adoptSnapshotOf(const CUndoState& other) override
    {
        const auto* same = dynamic_cast<const CMotionDataState*>(&other);
        // Only a state of the same class with equal bytes is shared.
        if (!same || same->m_bytes != m_bytes)
            return false;
        m_bytes = same->m_bytes; // implicitly shared from now on
        return true;
    }
    QByteArray snapshot() const override { return m_bytes; }

private:
    QByteArray m_bytes;
    std::unique_ptr<CActionBlockDataManager> m_copy;
    STMotionData m_record;
};

class CMarkLineState : public CUndoState
{
public:
    // The lines are cloned into this state's own container, and lParam points to that container.
    explicit CMarkLineState(const CMarkLineContainer& source) { m_copy.cloneLines(&source); }
    long lParam() override { return long(reinterpret_cast<intptr_t>(&m_copy)); }

private:
    CMarkLineContainer m_copy;
};

class CIntState : public CUndoState
{
public:
    explicit CIntState(int value) : m_value(value) {}
    long lParam() override { return m_value; }

private:
    int m_value;
};

class CPathState : public CUndoState
{
public:
    explicit CPathState(const char* utf8) : m_path(utf8) {}
    // QByteArray keeps a terminating zero after its data.
    long lParam() override { return long(reinterpret_cast<intptr_t>(m_path.constData())); }

private:
    QByteArray m_path;
};

class CStringListState : public CUndoState
{
public:
    explicit CStringListState(const CStringListContainer& source) : m_copy(source) {}
    long lParam() override { return long(reinterpret_cast<intptr_t>(&m_copy)); }

private:
    CStringListContainer m_copy;
};

} // namespace

// For frame time, the payload is the integer itself cast to a pointer, and a null music path
// becomes an empty one. A null payload for any other code, or an unknown code, gives null.
std::unique_ptr<CUndoState> CUndoState::make(Constants::emOperateCode code,
                                             const void* payload, int param)
{
    switch (code) {
    case Constants::eOperateMotionData:
        if (!payload)
            return nullptr;
        return std::make_unique<CMotionDataState>(
            *static_cast<const CActionBlockDataManager*>(payload), param);
    case Constants::eOperateMarkLine:
        if (!payload)
            return nullptr;
        return std::make_unique<CMarkLineState>(*static_cast<const CMarkLineContainer*>(payload));
    case Constants::eOperateFrameTime:
        return std::make_unique<CIntState>(int(reinterpret_cast<intptr_t>(payload)));
    case Constants::eOperateMusicFile:
        return std::make_unique<CPathState>(payload ? static_cast<const char*>(payload) : "");
    case Constants::eOperateTemplateList:
        if (!payload)
            return nullptr;
        return std::make_unique<CStringListState>(
            *static_cast<const CStringListContainer*>(payload));
    }
    return nullptr;
}

CUndoOperation::CUndoOperation(VEXUndoRedoManager* manager, Constants::emOperateCode code)
    : m_manager(manager), m_code(code)
{
}

CUndoOperation::~CUndoOperation() = default;

bool CUndoOperation::replace(std::unique_ptr<CUndoState>& slot, const void* payload,
                             int param, const std::vector<const CUndoState*>& shareable)
{
    std::unique_ptr<CUndoState> state = CUndoState::make(m_code, payload, param);
    if (!state)
        return false;
    // At most one shareable state is adopted: the first one that matches.
    for (const CUndoState* other : shareable) {
        if (other && state->adoptSnapshotOf(*other))
            break;
    }
    // A state already sent in an undo message stays alive until that message is handled.
    if (slot)
        m_manager->retire(std::move(slot));
    slot = std::move(state);
    return true;
}

bool CUndoOperation::cloneDataBeforeChanged(const void* payload, int param)
{
    // The state before this change is usually the state after the previous one.
    return replace(m_before, payload, param, m_manager->statesToShare(m_code));
}

bool CUndoOperation::cloneDataAfterChanged(const void* payload, int param)
{
    // This fails without a before-state. The after-state is matched only against the before-state,
    // and the manager is told only on success.
    if (!m_before || !replace(m_after, payload, param, {m_before.get()}))
        return false;
    m_manager->operationCompleted(this);
    return true;
}
