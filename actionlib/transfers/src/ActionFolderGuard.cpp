#include "ActionFolderGuard.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

// The part of path below folder, or an empty text when path is not below it.
QString below(const QString& folder, const QString& path)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

} // namespace

bool isFolderInsideActionFolder(const QString& actionFolder, const QString& folder, QString* why)
{
    if (actionFolder.isEmpty())
        return refuse(why, QStringLiteral("no action folder is set"));
    const QString actionCanonical = QFileInfo(actionFolder).canonicalFilePath();
    if (actionCanonical.isEmpty())
        return refuse(why, QStringLiteral("the action folder does not exist"));
    if (folder.isEmpty())
        return refuse(why, QStringLiteral("there is no package path"));

    const QString actionClean = QDir::cleanPath(QFileInfo(actionFolder).absoluteFilePath());
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The folder may be spelled under the action folder as configured or as resolved.
    QString relative = below(actionClean, clean);
    if (relative.isEmpty())
        relative = below(actionCanonical, clean);
    if (relative.isEmpty()) {
        return refuse(why, clean == actionClean || clean == actionCanonical
                               ? QStringLiteral("is the action folder itself")
                               : QStringLiteral("lies outside the action folder"));
    }
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (canonical.isEmpty())
        return refuse(why, QStringLiteral("does not exist"));
    // Resolving the links of the part below the action folder must change nothing.
    if (canonical != QDir::cleanPath(actionCanonical + QLatin1Char('/') + relative))
        return refuse(why, QStringLiteral("is reached through a link"));
    return true;
}
