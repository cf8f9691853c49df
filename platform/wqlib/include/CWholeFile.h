#pragma once
#include "wqlib_global.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The one way the program writes a whole file. The bytes go to a temporary file beside the
// target, which takes the target's place only when every byte was written: a failed write
// never destroys what the file held before. Unbuffered, so that every failed write is seen:
// a buffered file would fail only at its final flush, which Qt's commit does not notice, and
// an empty or cut file would take the target's place.
//
// There is no fallback to writing in place where no temporary file can be made (a folder
// that may not be written, holding a file that may): a full disk would then cut the file.
class WQLIB_EXPORT CWholeFile
{
public:
    // True only when all len bytes reached the file (an empty file for len 0). The target's
    // folder must exist. On failure error (when given) receives the system's reason.
    static bool save(const QString& path, const char* data, qint64 len, QString* error = nullptr);
    static bool save(const QString& path, const QByteArray& data, QString* error = nullptr);
    // The same with the bytes of the file source (a copy), read a piece at a time.
    static bool copy(const QString& source, const QString& path, QString* error = nullptr);
};
