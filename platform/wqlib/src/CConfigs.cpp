#include "CConfigs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString ensured(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    return QDir::cleanPath(path);
}

QString dataSubDir(const QString& name)
{
    return ensured(CConfigs::getLocalBaseDir() + QLatin1Char('/') + name);
}

QString joined(const QString& dir, const QString& name)
{
    return CConfigs::getFilePath(dir, name);
}

} // namespace

CConfigs::CConfigs()
{
    // Make the writable folders now, so that a first start finds them all.
    getLocalActLibDir();
    getLocalMusicDir();
    getLocalWaveDir();
    getLocalTempDir();
    getLocalCusTemplateDir();
    getLocalDownloadDir();
    getLocalPreviewImgDir();
    getLocalRecommendImgDir();
    getLocalDetailedImageDir();
    getLocalLogDir();
    getLocalConfigDir();

    // The robot model description is the user's to change: seed it from the shipped one.
    const QString model = getLocalRobotPath(QStringLiteral("Nelvix.xml"));
    const QString shipped = getResDir() + QStringLiteral("/Robot/Nelvix.xml");
    if (!QFileInfo::exists(model) && QFileInfo::exists(shipped))
        QFile::copy(shipped, model);
}

CConfigs* CConfigs::instance()
{
    static CConfigs configs;
    return &configs;
}

QString CConfigs::getLocalBaseDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.nelvotron");
    return ensured(base);
}

QString CConfigs::getResDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../res"));
}

QString CConfigs::getLocalActLibDir() { return dataSubDir(QStringLiteral("actlib")); }
QString CConfigs::getLocalMusicDir() { return dataSubDir(QStringLiteral("Music")); }
QString CConfigs::getLocalWaveDir() { return dataSubDir(QStringLiteral("Wave")); }
QString CConfigs::getLocalTempDir() { return dataSubDir(QStringLiteral("Temp")); }
QString CConfigs::getLocalCusTemplateDir() { return dataSubDir(QStringLiteral("CusTemplate")); }
QString CConfigs::getLocalDownloadDir() { return dataSubDir(QStringLiteral("Download")); }
QString CConfigs::getLocalPreviewImgDir() { return dataSubDir(QStringLiteral("PreviewImage")); }
QString CConfigs::getLocalRecommendImgDir() { return dataSubDir(QStringLiteral("RecommendImage")); }
QString CConfigs::getLocalDetailedImageDir() { return dataSubDir(QStringLiteral("DetailedImage")); }
QString CConfigs::getLocalLogDir() { return dataSubDir(QStringLiteral("Log")); }
QString CConfigs::getLocalConfigDir() { return dataSubDir(QStringLiteral("Config")); }
QString CConfigs::getLocalRobotDir() { return dataSubDir(QStringLiteral("Robot")); }
QString CConfigs::getRobotDirAction() { return dataSubDir(QStringLiteral("Robot/action")); }
QString CConfigs::getRobotDirMyDownload() { return dataSubDir(QStringLiteral("Robot/my download")); }

QString CConfigs::getLocalDefaultTemplateDir()
{
    return getResDir() + QStringLiteral("/defaultTemplate");
}

QString CConfigs::getLocalLanguageDir()
{
    return getResDir() + QStringLiteral("/languages");
}

QString CConfigs::getLocalRobotPath(const QString& name) { return joined(getLocalRobotDir(), name); }
QString CConfigs::getLocalResPath(const QString& name) { return joined(getResDir(), name); }
QString CConfigs::getLocalUserConfigPath(const QString& name) { return joined(getLocalConfigDir(), name); }
QString CConfigs::getLocalTempPath(const QString& name) { return joined(getLocalTempDir(), name); }
QString CConfigs::getLocalPreviewImgPath(const QString& name) { return joined(getLocalPreviewImgDir(), name); }

QString CConfigs::getFilePath(const QString& dir, const QString& name)
{
    if (dir.endsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}
