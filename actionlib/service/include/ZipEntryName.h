#pragma once
// Names of the entries of an action package. A package comes from the web service, so an
// entry's name is outside input: it is used as a file name only when it is one plain name
// that cannot leave the folder the package is unpacked into.

#include "VEXActionLibGlobal.h"

#include <QByteArray>
#include <QString>

// The Info-ZIP Unicode Path extra field (id 0x7075, "up").
const unsigned short ZIP_UNICODE_PATH_FIELD_ID = 0x7075;

// Walks an entry's extra data record by record (id, size, data; little-endian). When a
// Unicode Path record is found, returns true and sets utf8Name to its name: the data after
// the version byte and the CRC (5 bytes), up to the end of the record or the first zero
// byte (empty when the record is shorter than that prefix). The CRC is not compared. A record that claims more bytes than are left ends the
// walk; so does a truncated header.
VEXACTIONLIB_EXPORT bool findUnicodePathName(const QByteArray& extra, QByteArray& utf8Name);

// Whether name may be written directly inside the unpack folder: not empty, not "." or
// "..", no "/" or "\" anywhere, not absolute, no drive ("C:..."), no NUL.
VEXACTIONLIB_EXPORT bool isSafeZipEntryName(const QString& name);
