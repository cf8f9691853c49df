#pragma once
// One undo step, handed out by VEXUndoRedoManager::createOperation. The caller copies the
// state into it before and after its change; the manager keeps the copies and sends them
// back with WM_MSG_EXECUTE_UNDO (the state before) or WM_MSG_EXECUTE_REDO (the state
// after), with the step's code as context.
//
// What the payload is, by code (Constants::emOperateCode), and what lParam then carries:
//   0 motion data   payload: CActionBlockDataManager*, param: the selected column;
//                   lParam: STMotionData* {column; copy of the data model}
//   1 mark lines    payload: CMarkLineContainer*;          lParam: a copy of it
//   2 frame time    payload: the int itself (intPayload);  lParam: the int
//   3 music file    payload: NUL-terminated UTF-8 path ("" = none); lParam: a copy of it
//   4 template list payload: CStringListContainer*;        lParam: a copy of it
// The copies belong to the manager; receivers read them and neither keep nor free them.
#include "UndoRedoConstants.h"

#include <cstdint>

class IOperation
{
public:
    virtual ~IOperation() = default;

    virtual Constants::emOperateCode getOperateCode() const = 0;
    // Copy the state at once; false when the payload is unusable (a null pointer for a
    // code that needs one), and then nothing is recorded.
    virtual bool cloneDataBeforeChanged(const void* payload, int param) = 0;
    virtual bool cloneDataAfterChanged(const void* payload, int param) = 0;

    // The payload form of an int value (code 2).
    static const void* intPayload(int value)
    {
        return reinterpret_cast<const void*>(static_cast<intptr_t>(value));
    }
};
