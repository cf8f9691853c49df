#pragma once
// The library's style sheets and pictures (":/res/qss/...", ":/res/images/...") live in a
// resource compiled into the pages module. The module is a static library, whose linker
// may leave an unreferenced resource out, so every page registers it before it reads a
// style sheet; registering more than once does nothing.
#include "VEXActionLibGlobal.h"

#include <QString>

VEXACTIONLIB_EXPORT void initActionLibResources();

namespace ActionLibStyle {
// The library style sheet of the pages and the download window.
inline QString pagesStyleSheet() { return QStringLiteral(":/res/qss/vexactionlib.qss"); }
// The style sheet of the upload dialogs.
inline QString uploadStyleSheet() { return QStringLiteral(":/res/qss/vexactionupload.qss"); }
} // namespace ActionLibStyle
