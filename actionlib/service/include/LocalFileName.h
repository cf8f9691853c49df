#pragma once
// Names of local files made from addresses that the web service hands out. Each address
// has a name of its own (different addresses never share a file), made of a hash of the
// whole address and its last segment; an address comes from outside, so that segment is
// used only when it is one plain name (else only its plain suffix), and the name can never
// leave the folder it is joined to.

#include "VEXActionLibGlobal.h"

#include <QString>
#include <QUrl>

// The local file name of url: the hex SHA-1 of the whole url, then "-" and its last path
// segment when that is a usable name, else "." and the segment's suffix (when the suffix
// is plain). Never empty; never holds a separator; the same for the same url only.
VEXACTIONLIB_EXPORT QString localFileNameForUrl(const QString& url);

// Whether the last segment is usable as a file name as it stands: not empty, not "." or
// "..", no leading dot, no separator or control character, at most 128 characters.
VEXACTIONLIB_EXPORT bool isPlainFileName(const QString& name);

// Whether the address may be fetched: an http or https URL with a host. Others (file:,
// data:, relative texts) are never fetched, so a reply cannot make the client copy a
// local file.
VEXACTIONLIB_EXPORT bool isFetchableUrl(const QUrl& url);
