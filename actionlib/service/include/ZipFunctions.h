#pragma once
// Packing and unpacking of action packages (flat zip archives).
//
// UnZipFile writes every entry directly into one folder. An entry's name comes from the
// Info-ZIP Unicode Path extra field when it has one (archives made by other tools keep
// their legacy names in some code page), else from the archive. Names are outside input:
// an entry whose name is not one plain file name, or whose target would not lie inside the
// folder, is refused and logged; the other entries still unpack.
//
// Sizes are outside input too: a package whose entries declare more than the unpack limit
// in all is refused before anything is written, and an entry that holds more than it
// declared, or that fails its checksum, or that cannot be written (a full disk) ends the
// run. A run that ends so answers false and removes every file it wrote.

#include "VEXActionLibGlobal.h"

#include <QString>

#include <vector>

// The setting that holds the most one package may unpack to, in MiB, and its default (well
// above any real action package: a robot file and its music).
VEXACTIONLIB_EXPORT extern const char* const UNPACK_LIMIT_SETTING;
VEXACTIONLIB_EXPORT extern const qint64 UNPACK_LIMIT_DEFAULT_MIB;

// The largest package file, in bytes, that could still unpack within the unpack limit of
// the settings: a download that grows past it can never be kept. A package that is not an
// archive is kept as it is and held to the same bound.
VEXACTIONLIB_EXPORT qint64 largestKeepablePackage();

// Unpacks the archive into destination (a UTF-8 folder path) or, when destination is null,
// into the folder that holds the archive; the folder is made when missing. True when the
// archive could be opened and unpacked within the limit; a file that is not an archive, or
// a package declaring more than the limit, gives false and makes no folder.
VEXACTIONLIB_EXPORT bool UnZipFile(const QString& zipPath, const char* destination);

// Creates the archive at zipPath (replacing a file of that name) with the listed files in
// their order, each named by its file name alone and deflated at the default level. A
// source that cannot be read leaves an empty entry. False when the archive could not be
// created or written completely; a file already at zipPath then stays as it was.
VEXACTIONLIB_EXPORT bool ZipFile(const std::vector<QString>& files, const QString& zipPath);
