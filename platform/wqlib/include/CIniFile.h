#pragma once
#include "wqlib_global.h"

#include <QMap>
#include <QString>

// Stores values in an INI settings file without ever leaving it cut. QSettings writes its
// file through a buffered file whose last write fails unseen on a full disk, replacing the
// settings with an empty or cut file. Here QSettings only produces the new file's bytes, in
// a scratch folder, and the bytes reach the settings file through the program's one whole-
// file write (CWholeFile): the file keeps its format and keys exactly as QSettings writes
// them, and on any failure it stays as it was.
class WQLIB_EXPORT CIniFile
{
public:
    // Sets each key (as QSettings names it: "group/key") to its text, keeping every other
    // key of the file. False, with the file unchanged and error (when given) telling why,
    // when the new file could not be produced or written.
    static bool storeValues(const QString& path, const QMap<QString, QString>& values,
                            QString* error = nullptr);
};
