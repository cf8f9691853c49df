#pragma once
// Codes shared by the undo manager and the modules that record undo steps.

namespace Constants {

// What an undo step holds; travels as the context of WM_MSG_EXECUTE_UNDO / _REDO.
enum emOperateCode : int {
    eOperateMotionData = 0,   // motion layer data model and the selected column
    eOperateMarkLine = 1,     // the music timeline's mark lines
    eOperateFrameTime = 2,    // the motion panel's frame-time field (an int)
    eOperateMusicFile = 3,    // the loaded music file (UTF-8 path, "" = none)
    eOperateTemplateList = 4, // the custom template list
};

// Kinds of mark lines on the music timeline.
enum emMarkLineType : int {
    eMarkLineFrame = 1,
    eMarkLineGroup = 2,
};

} // namespace Constants
