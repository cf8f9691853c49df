/*
 * Finds template files in one folder, derives their display names, and checks that a path sits
 * directly in a given folder.
 */
#include "TemplateFolder.h"

#include "TemplateFile.h"

#include <QDir>
#include <QFileInfo>

QStringList CTemplateFolder::listTemplateFiles(const QString& folder)
{
    QStringList paths;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return paths;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Size | QDir::Reversed);
    for (const QFileInfo& entry : entries) {
        const QString ext = QLatin1Char('.') + entry.suffix();
        if (ext.compare(CTemplateFile::suffix(), Qt::CaseInsensitive) == 0)
            paths.append(QDir::toNativeSeparators(entry.filePath()));
    }
    return paths;
}

QString CTemplateFolder::displayName(const QString& path)
{
    // baseName stops at the first dot, so "a.b.tpl" shows as "a".
    return QFileInfo(path).baseName();
}

bool CTemplateFolder::isDirectlyInside(const QString& path, const QString& folder)
{
    const QFileInfo file(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    // Only the file's own parent counts: a path in a subfolder of folder compares false.
    return QDir::cleanPath(file.absolutePath())
        == QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath());
}
