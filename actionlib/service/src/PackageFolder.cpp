/*
 * Marks a directory as a package folder with a marker file inside it, and removes only directories
 * that carry the marker. removeEmptyPackageFolder removes one only when the marker is its sole
 * entry; removePackageFolder clears all of it.
 */
#include "PackageFolder.h"

#include "FileDirHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char* const PACKAGE_FOLDER_MARK = ".nelvo-package";

bool createPackageFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString mark = QDir(folder).filePath(QLatin1String(PACKAGE_FOLDER_MARK));
    // An existing marker is kept, so calling this again on the same folder succeeds.
    if (QFileInfo::exists(mark))
        return true;
    QFile file(mark);
    return file.open(QIODevice::WriteOnly);
}

bool isPackageFolder(const QString& folder)
{
    return !folder.isEmpty()
        && QFileInfo(QDir(folder).filePath(QLatin1String(PACKAGE_FOLDER_MARK))).isFile();
}

bool removeEmptyPackageFolder(const QString& folder)
{
    if (!isPackageFolder(folder))
        return false;
    QDir dir(folder);
    const QString mark = QLatin1String(PACKAGE_FOLDER_MARK);
    // Hidden and system entries are listed too, so any file besides the marker, even a dotfile,
    // keeps the folder.
    if (dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) != QStringList{mark})
        return false;
    return dir.remove(mark) && QDir().rmdir(folder);
}

bool removePackageFolder(const QString& folder)
{
    if (!isPackageFolder(folder))
        return false;
    CFileDirHandle::clearDir(folder, true);
    // Success is judged by the folder no longer existing.
    return !QFileInfo::exists(folder);
}
