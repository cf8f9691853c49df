#pragma once
// Folders of downloaded action packages inside the action folder. The downloader makes
// each package folder with createPackageFolder, which leaves a mark in it; the start-up
// clean-up removes only marked folders, so that nothing else in a user-chosen action
// folder is ever deleted.

#include "VEXActionLibGlobal.h"

#include <QString>

// The name of the mark file inside a package folder.
VEXACTIONLIB_EXPORT extern const char* const PACKAGE_FOLDER_MARK;

// Makes the folder (with its parents) when missing and marks it as a package folder.
// True when the folder exists and carries the mark afterwards.
VEXACTIONLIB_EXPORT bool createPackageFolder(const QString& folder);
// Whether the folder carries the mark.
VEXACTIONLIB_EXPORT bool isPackageFolder(const QString& folder);
// Removes a package folder that holds nothing but its mark; true when it is gone. A folder
// holding anything else, or without the mark, stays as it is.
VEXACTIONLIB_EXPORT bool removeEmptyPackageFolder(const QString& folder);
// Removes a package folder with everything in it; true when it is gone. A folder without
// the mark stays as it is.
VEXACTIONLIB_EXPORT bool removePackageFolder(const QString& folder);
