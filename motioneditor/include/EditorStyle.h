#pragma once
// The motion editor's resource file and style sheets.
#include <QString>

namespace EditorStyle {

// Resource of the editor's own style sheet.
inline QString motionStyleSheetPath() { return QStringLiteral(":/res/qss/motiondefault.qss"); }

// Registers "<executable folder>/../res/VEXMotionEditor.rcc" once per process; false while
// the file cannot be registered.
bool registerEditorResources();

// The style sheet at path: its bytes up to the first NUL byte, as Latin-1 text. False (and
// sheet untouched) when the file does not open.
bool readStyleSheet(const QString& path, QString& sheet);

} // namespace EditorStyle
