#pragma once
// The template files of one folder and the names the trees show for them.
#include <QString>
#include <QStringList>

class CTemplateFolder
{
public:
    // Paths (native separators) of the ".tpl" files (suffix in any case) directly in the
    // folder, hidden ones included, symbolic links left out: the smallest file first,
    // files of equal size in reverse name order. Empty for a missing folder.
    static QStringList listTemplateFiles(const QString& folder);

    // What a tree shows for a path: its file name up to the first ".".
    static QString displayName(const QString& path);

    // Whether path names a file directly inside folder (no "..", no sub-folder).
    static bool isDirectlyInside(const QString& path, const QString& folder);
};
