#pragma once
// The robot file of the project in the editor, as Export and the upload write it.
#include <QString>

class IVEXMotionEditor;

// Writes the editor's project as a ".hts" robot file at path (its folder made, an existing
// file replaced). False, with nothing written, when there is no editor, the editor gives no
// data, the project makes no robot file (no frame, say) or the file cannot be written.
bool writeEditorHts(IVEXMotionEditor* editor, const QString& path);

// The file an export writes for the name the user typed: a name without a suffix gets
// ".hts" (the robot file must carry it for the upload to find it); a typed suffix is kept.
QString htsExportPath(const QString& typed);
