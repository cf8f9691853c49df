#pragma once
// Where an action package is stored: a folder of its own directly inside the action folder,
// named by the base name of the package URL's last element (up to its first "."), holding
// the package under that element's name. A URL whose last element is a1b2.zip gives
// <action folder>/a1b2/a1b2.zip; the unpacked entries land beside it.
//
// The URL is outside input. Only http and https URLs are packages; a base name or file
// name that is not one plain name (".zip", "..", empty) gives way to the action id, so
// that the package folder is never the action folder itself nor anything outside it.

#include "VEXActionLibGlobal.h"

#include <QString>

struct ActionPackagePath
{
    bool valid = false; // false: not an http(s) URL, nothing may be fetched or stored
    QString folder;     // native separators
    QString file;       // native separators
};

VEXACTIONLIB_EXPORT ActionPackagePath actionPackagePath(const QString& actionFolder, const QString& packageUrl,
                                                        int actionId);

// Whether the package file's name ends in ".zip", ignoring case.
VEXACTIONLIB_EXPORT bool isZipPackage(const QString& packageFile);
