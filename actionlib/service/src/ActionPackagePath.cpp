#include "ActionPackagePath.h"

#include "LocalFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The last element of the URL's path: the text read as a path, without query or fragment.
QString lastElement(const QString& url)
{
    QString path = url;
    for (int i = 0; i < path.size(); ++i) {
        if (path[i] == QLatin1Char('?') || path[i] == QLatin1Char('#')) {
            path.truncate(i);
            break;
        }
    }
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

ActionPackagePath actionPackagePath(const QString& actionFolder, const QString& packageUrl, int actionId)
{
    ActionPackagePath result;
    if (actionFolder.isEmpty() || !isFetchableUrl(QUrl(packageUrl, QUrl::TolerantMode)))
        return result;
    const QString fallback = QString::number(actionId);
    QString fileName = lastElement(packageUrl);
    QString baseName = fileName.left(fileName.indexOf(QLatin1Char('.')));
    if (!isPlainFileName(baseName))
        baseName = fallback;
    // ".zip" is an odd but harmless name inside the package's own folder; "..", "." and
    // names with separators are not.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || !isPlainFileName(fileName.startsWith(QLatin1Char('.')) ? fileName.mid(1) : fileName))
        fileName = isZipPackage(fileName) ? fallback + QStringLiteral(".zip") : fallback;
    result.folder = QDir::toNativeSeparators(actionFolder + QLatin1Char('/') + baseName);
    result.file = QDir::toNativeSeparators(actionFolder + QLatin1Char('/') + baseName + QLatin1Char('/') + fileName);
    result.valid = true;
    return result;
}

bool isZipPackage(const QString& packageFile)
{
    const QString name = QFileInfo(packageFile).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).compare(QLatin1String(".zip"), Qt::CaseInsensitive) == 0;
}
