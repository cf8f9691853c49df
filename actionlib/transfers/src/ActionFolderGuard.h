#pragma once
// The download window deletes and opens package folders named by download records. A
// record's path is only as trustworthy as the record file, so a folder qualifies only when
// it lies strictly inside the action folder (never the action folder itself, never outside
// it) and is reached without passing through a link.

#include <QString>

// Whether folder is such a package folder of actionFolder. When it is not, why (if given)
// tells the reason in a few words, for a log line.
bool isFolderInsideActionFolder(const QString& actionFolder, const QString& folder, QString* why = nullptr);
