#include "UndoOperation.h"

#include "ActionBlockDataManager.h"
#include "MarkLine.h"
#include "StringListContainer.h"
#include "VEXUndoRedoManager.h"

#include <QByteArray>

namespace {

class CMotionDataState : public CUndoState
{
public:
    CMotionDataState(const CActionBlockDataManager& source, int column)
    {
        // A byte-exact copy through the model's own project records.
        char* bytes = nullptr;
        int length = 0;
        source.GetData(&bytes, length);
        m_copy.SetData(bytes, length);
        delete[] bytes;
        m_record.nColumn = column;
        m_record.pDataManager = &m_copy;
    }
    long lParam() override { return long(reinterpret_cast<intptr_t>(&m_record)); }

private:
    CActionBlockDataManager m_copy;
    STMotionData m_record;
};

class CMarkLineState : public CUndoState
{
public:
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
                             int param)
{
    std::unique_ptr<CUndoState> state = CUndoState::make(m_code, payload, param);
    if (!state)
        return false;
    // A state already sent in an undo message stays alive until that message is handled.
    if (slot)
        m_manager->retire(std::move(slot));
    slot = std::move(state);
    return true;
}

bool CUndoOperation::cloneDataBeforeChanged(const void* payload, int param)
{
    return replace(m_before, payload, param);
}

bool CUndoOperation::cloneDataAfterChanged(const void* payload, int param)
{
    if (!m_before || !replace(m_after, payload, param))
        return false;
    m_manager->operationCompleted(this);
    return true;
}
