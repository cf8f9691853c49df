#pragma once
// Names of local files made from addresses that the web service hands out. An address
// comes from outside, so its last segment is used as a file name only when it is one
// plain name; otherwise the name is a hash of the address (plus its suffix when that is
// plain), which can never leave the folder it is joined to.

#include "VEXActionLibGlobal.h"

#include <QString>
#include <QUrl>

// The local file name of url: its last path segment (as QFileInfo reads it) when that is
// a usable name, else a hash of the whole url followed by "." and its suffix (when the
// suffix is plain). Never empty; never holds a separator.
VEXACTIONLIB_EXPORT QString localFileNameForUrl(const QString& url);

// Whether the last segment is usable as a file name as it stands: not empty, not "." or
// "..", no leading dot, no separator or control character, at most 128 characters.
VEXACTIONLIB_EXPORT bool isPlainFileName(const QString& name);

// Whether the address may be fetched: an http or https URL with a host. Others (file:,
// data:, relative texts) are never fetched, so a reply cannot make the client copy a
// local file.
VEXACTIONLIB_EXPORT bool isFetchableUrl(const QUrl& url);
